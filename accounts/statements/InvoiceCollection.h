#pragma once
// TInvoiceCollectionForm: per salesman, the customer invoices up to a date and how they were
// collected, the receipts allocated to each spread into five buckets of days (the limits typed
// in "Collected in"), printed as the invoice collection report. It only reads.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportPeriodBox;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TInvoiceCollectionForm : public QWidget
{
    Q_OBJECT
public:
    explicit TInvoiceCollectionForm(QWidget* parent = nullptr);
    ~TInvoiceCollectionForm() override;

    ReportPeriodBox* gbPeriod;  // cxLkpPeriod, "Upto" (cxCbUpto), From and To
    QCheckBox* cbSalesman;
    QComboBox* cxLkpCbSman;
    QCheckBox* cbHideNoReceipts;
    QLineEdit* edtAg1;
    QLineEdit* edtAg2;
    QLineEdit* edtAg3;
    QLineEdit* edtAg4;
    QLineEdit* edtAg5;  // repeats the fourth limit
    std::array<QLabel*, 5> lblAg;  // the captions in front of the five boxes
    QPushButton* btnPrint;
    QPushButton* btnClose;

    platform::db::ClientDataSet cdsInvColl;

    void btnPrintClick();

private:
    void FormShow();
    void limitChanged(int index);
    // The four limits; false after telling the user which box is empty.
    bool readLimits(std::array<int, 4>& limits);

    std::unique_ptr<report::Report> rptInvColl;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
