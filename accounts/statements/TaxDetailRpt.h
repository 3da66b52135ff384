#pragma once
// TTaxDetailRptForm: the tax transaction list. Formats 1 to 3 print the vouchers on the tax
// accounts as input tax, output tax or both; format 4 prints the tax lines of each voucher with a
// summary of amounts by transaction type and tax code; the export hands the tax lines to the
// spreadsheet exchange (TaxDetailData.h holds the rows).
#include "accounts/statements/TaxDetailData.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class ReportPeriodBox;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TTaxDetailRptForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTaxDetailRptForm(QWidget* parent = nullptr);
    ~TTaxDetailRptForm() override;

    QGroupBox* rgType;
    std::array<QRadioButton*, 4> rgTypeItems;  // "Tax Report - Format 1" .. "Format 4"
    QGroupBox* rgReportType;
    std::array<QRadioButton*, 3> rgReportTypeItems;  // "Input", "Output", "Both"
    QComboBox* lkpTax;  // "<All>" first, then the codes by code, listed by name
    QCheckBox* cbHideZero;
    QCheckBox* cbHideNA;
    QCheckBox* cbHideZVAT;
    QGroupBox* gbGrouping;
    QRadioButton* gbNone;
    QRadioButton* gbByTax;
    QRadioButton* gbByType;
    ReportPeriodBox* gbPeriod;
    QPushButton* btnExecute;
    QPushButton* btnExport;
    QPushButton* btnClose;

    platform::db::ClientDataSet fdqTaxDetailRpt;
    platform::db::ClientDataSet fdqTaxRpt;
    platform::db::ClientDataSet qrySummary;
    QString fmt;

    void btnExecuteClick();
    void btnExportClick();
    TaxListOptions Options() const;

private:
    void formatChanged();
    int format() const;
    void openLines();
    void printVoucherList();
    void printFormat4();

    std::unique_ptr<report::Report> report_;
    std::vector<std::unique_ptr<report::ClientDataSetPipeline>> pipelines_;
};
