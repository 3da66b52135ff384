#pragma once
// TS_AirExportForm ("Air Export"): the job screen of the air export family (job types AE, A3, A4,
// A7, A8): the master air waybill with its three-leg route and the carrier's and agent's other
// charges, the houses and their charges; the master number from the air waybill stock, the
// numbered check of the mandatory fields before saving, and the master and house air waybills.
#include "shipping/jobs/AirJobForm.h"

class TS_AirExportForm : public TS_AirJobForm
{
    Q_OBJECT

public:
    explicit TS_AirExportForm(QWidget* parent = nullptr);

    QPushButton* btnAWBSearch = nullptr;  // "..." beside the master number: the stock picker
    QPushButton *btnPrintManifest, *btnPrintPreAlert, *btnPrintMAWB, *btnPrintHAWB, *btnPrintJobCard,
        *btnPrintQuotation, *btnProformaInvoice;
    QAction *PlainPaper1, *PreprintedPaper1, *CBV1;

    // The numbered list of what is missing on the header and the current house; true when nothing
    // is. The list is shown in an error box and nothing is saved.
    bool ValidateMandatoryFields();
    bool CheckBeforeSave() override;
    void FormShow() override;
    void ActiveSourceStateChange() override;
    void btnAWBSearchClick();
    // The master air waybill by the report module: format 1 on pre-printed paper; a stock number
    // not yet issued is marked issued to the job after "Update Airwaybill Stock?".
    void PrintMAWB(int formatIndex);
    void PlainPaper1Click();
    void CBV1Click();
};
