#pragma once
// TS_SeaExportForm ("Sea Export"): the job screen of the sea export family (job types SE, SF,
// S3, S4, S7, S8): built as the sea import screen, with the export's booking, shipping status and
// documents, and the export documents (forwarder's cargo receipts, house and master bills of
// lading, pre-alert, manifest, job card, quotation, proforma invoice).
#include "shipping/jobs/SeaJobForm.h"

class TS_SeaExportForm : public TS_SeaJobForm
{
    Q_OBJECT

public:
    explicit TS_SeaExportForm(QWidget* parent = nullptr);

    QPushButton *btnPrintFCR, *btnPrintManifest, *btnPrintMasterBL, *btnPrintPreAlert, *btnPrintJobCard, *btnPrintHouseBL,
        *btnPrintQuotation, *btnProformaInvoice;
    QPushButton* cxButton1;  // "Also Notify"

    // Master bills of lading go to the master bill print, every other code to the job print.
    void PrintJobDocument(const QString& RptType, const QString& AddrTo);
    void ActiveSourceStateChange() override;
    // "Also Notify": a customer's address block replaces the house's further notify parties.
    void AlsoNotifyClick();
    // Refuses a master number that another sea job (not cancelled) has; an empty number is no
    // number yet and is never refused.
    void MasterBLValidate(const QString& value);
};
