#pragma once
// "Day Book": every ledger line of a date range, by date and voucher, with debit and credit
// totals, printed or exported to a workbook, text, HTML or XML file.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;
class ReportPeriodBox;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DataGrid;
}

class TDayBookForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDayBookForm(QWidget* parent = nullptr);
    ~TDayBookForm() override;

    // "For", "Upto", the period lookup and the From and To editors.
    ReportPeriodBox* gbPeriod;
    QCheckBox* cxcbToday;
    QPushButton* cxbtnExecute;
    QPushButton* btnExport;
    QPushButton* cxbtnCancel;
    // Holds the lines only while they are exported; never shown.
    ui::DataGrid* cxExportGrid;

    platform::db::ClientDataSet fdqDaybook;
    std::unique_ptr<report::Report> rptDayBook;
    // A preview of this many lines or more shows one page at a time.
    static constexpr int SinglePageLines = 1501;

    void FormShow();
    void cxbtnExecuteClick();
    void btnExportClick();
    void cxcbTodayClick();
    void cxCbForClick();
    void cxCbUptoClick();
    // The file of the last export.
    QString exportedFile;

private:
    void openLines();
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
