#pragma once
// TS_SeaImportForm ("Sea Import"): the job screen of the sea import family (job types SI, SL,
// S1, S2, S5, S6): the master bill with vessel and ports, its house bills with their charges and
// containers, the import documents (arrival notice, delivery order, proof of delivery, manifest,
// job card, quotation, proforma invoice) and deliveries.
#include "shipping/jobs/SeaJobForm.h"

class QAction;

namespace ui {
class DbRadioGroup;
}

class TS_SeaImportForm : public TS_SeaJobForm
{
    Q_OBJECT

public:
    explicit TS_SeaImportForm(QWidget* parent = nullptr);

    ui::DbRadioGroup* cxRgDoFormat = nullptr;
    QPushButton *btnPrintCAN, *btnPrintManifest, *btnPrintDO, *btnPrintJobCard, *btnPrintQuotation, *btnPrintPOD,
        *btnProformaInvoice;

    // Prints the document of that code for the ticked houses through the shipping report module.
    void PrintJobDocument(const QString& RptType, const QString& AddrTo);
    // "DO-1" or "DO-2" by the DO format; a house without a DO number is offered one first.
    void PrintDeliveryOrder(const QString& AddrTo);
    // The master number is refused when the setup wants it unique and another open job has it.
    void MasterBLValidate(const QString& value);
    // While the house is edited, "PO: " or "BOE: " and the number go on a line of the goods.
    void AddToGoods(const QString& label, const QString& value);
    // The gross weight's caption names the house's weight unit.
    void ShowWeightUnit();

private:
    bool doFormat2_ = false;
};
