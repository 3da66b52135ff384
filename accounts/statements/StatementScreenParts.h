#pragma once
// What the balance sheet and profit and loss screens share: the schedules of a kind, the open
// year's period list, the
// output choice ("Output Report to" with "Save Report" and "Expanded"), the routing of a print to
// its device, and "Open Saved Report", which lists the user's saved reports in the PDF viewer.
#include <QDate>
#include <QGroupBox>
#include <QSqlDatabase>

#include <memory>
#include <vector>

class QCheckBox;
namespace platform::db {
class ClientDataSet;
}
class QComboBox;
class QPushButton;
class QRadioButton;
namespace report {
class Report;
class ClientDataSetPipeline;
class DetailPipeline;
}

struct FinSchedule {
    int key = 0;
    QString name;
};

// The schedules of the kind ("B" or "P"), by key.
std::vector<FinSchedule> LoadFinSchedules(const QSqlDatabase& db, const QString& plBs);
// The schedules of the kind into the list; with none the screen shows the message and closes as
// soon as it is open.
std::vector<FinSchedule> OfferSchedules(QComboBox& list, QWidget& screen, const QSqlDatabase& db, const QString& plBs,
                                        const QString& noneMessage);
// "Close" closes the screen, "Open Saved Report" lists the saved reports.
void ConnectStatementButtons(QWidget& screen, QPushButton& close, QPushButton& openReport);

// What the statement layouts print: the lines ("PLBSPipeline") and, linked by PARENT_CODE, their
// accounts ("DetailsPipeline").
class StatementPipelines
{
public:
    StatementPipelines(platform::db::ClientDataSet& lines, platform::db::ClientDataSet& accounts);
    ~StatementPipelines();
    void bind(report::Report& report) const;

private:
    std::unique_ptr<report::ClientDataSetPipeline> lines_;
    std::unique_ptr<report::ClientDataSetPipeline> accounts_;
    std::unique_ptr<report::DetailPipeline> details_;
};

struct StatementPeriod {
    QDate start;
    QDate end;
};

// The year's periods into the list ("mmmm yyyy"), the one starting on the first of today's month
// selected; when none, the last if that day is on or after the year start, else the first.
std::vector<StatementPeriod> LoadStatementPeriods(QComboBox& list, const QSqlDatabase& db, int finYrCode,
                                                  const QDate& today, const QDate& yearStart);

class StatementOutputBox : public QGroupBox
{
    Q_OBJECT
public:
    // The action button's caption follows the device: "Preview", "Print" or "Generate".
    StatementOutputBox(QPushButton& action, QWidget* parent = nullptr);

    QRadioButton* rbScreen;
    QRadioButton* rbPrinter;
    QRadioButton* rbExcel;
    QCheckBox* chkExpanded;
    QCheckBox* chkSaveReport;

    QString device() const;
    // The report's device and drill-downs as chosen; "Save Report" makes it a PDF file.
    void prepare(report::Report& report) const;
    bool saving() const;

private:
    void deviceChosen();
    QPushButton& action_;
};

// The PDF viewer in a tab, listing the reports saved in the user's output folder.
void OpenSavedReports();
