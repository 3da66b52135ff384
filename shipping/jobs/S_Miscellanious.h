#pragma once
// TS_MiscellaniousForm ("Miscellaneous", "Land", "Miscellaneous Job 1" to "4"): the job screen of
// the jobs that are neither sea nor air shipments. A job carries a master number, its houses the
// parties, goods, quantity lines, house ports, receipt place, bill of entry and the land
// transport on one page, with their charges and the job documents printed per house.
#include "shipping/jobs/SeaJobForm.h"

class TS_MiscellaniousForm : public TS_SeaJobForm
{
    Q_OBJECT

public:
    explicit TS_MiscellaniousForm(QWidget* parent = nullptr);

    QPushButton *btnPrintJobCard, *btnPrintCAN, *btnPrintQuotation, *btnPrintPOD, *btnProformaInvoice;

    void btnSearchClick() override;
    // Prints the document of that code for the ticked houses through the shipping report module.
    void PrintJobDocument(const QString& RptType, const QString& AddrTo);
    // The master number is refused when the setup wants it unique and another open job has it.
    void MasterNoValidate(const QString& value);
    // The buyer's and seller's amount columns in the job's currency.
    void ShowAmountCurrency();
};
