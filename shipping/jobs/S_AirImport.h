#pragma once
// TS_AirImportForm ("Air Import"): the job screen of the air import family (job types AI, A1, A2,
// A5, A6): the master air waybill, its houses with their arrival line, package details and
// charges, and the import documents (arrival notice, manifest, job card, quotation, proof of
// delivery, proforma invoice).
#include "shipping/jobs/AirJobForm.h"

class TS_AirImportForm : public TS_AirJobForm
{
    Q_OBJECT

public:
    explicit TS_AirImportForm(QWidget* parent = nullptr);

    QPushButton* btnAddArrival;  // "Previous Arrivals"
    QPushButton *btnPrintCAN, *btnPrintManifest, *btnPrintJobCard, *btnPrintQuotation, *btnPrintPOD, *btnProformaInvoice;

    // The house's arrival line from its airline, flight, date, pieces, weight and intimation date.
    void btnAddArrivalClick();
    // "Select any Department"; with the booking party mandatory the header's booking party.
    bool CheckBeforeSave() override;
};

// The arrival line's columns, each left-aligned and padded to 8, 14, 14, 22, 18 and 14 characters.
QString ArrivalLine(const QStringList& columns);
