#pragma once
// "Accounts Posting": every active ledger line booked to one job, credits (sales) and debits
// (costs) in a grid each with its total, printed as one report. Lines marked reconciled "A" are
// left out.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

#include <memory>

class QPushButton;
namespace ui {
class DataGrid;
}
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TS_AccountsPostingForm : public QDialog
{
    Q_OBJECT

public:
    explicit TS_AccountsPostingForm(QWidget* parent = nullptr);
    ~TS_AccountsPostingForm() override;

    // Reads the job's lines into both grids; the caption names the job.
    void OpenJob(const QString& jobNo);
    // The report with the amount formats, the job number and the company header filled in.
    report::Report& PreparedReport();
    // Prints the report, preview first.
    void btnPrintClick();

    platform::db::ClientDataSet fdqSales, fdqCost;
    ui::DataGrid* grdSales;
    ui::DataGrid* grdCost;
    QPushButton* btnPrint;
    QPushButton* btnClose;

private:
    // Base-currency display formats on both amount fields and both footers.
    void ApplyPostingFormats();

    std::unique_ptr<report::ClientDataSetPipeline> salesPipeline_, costPipeline_;
    std::unique_ptr<report::Report> acPostReport_;
};

// Shows the posting view of the job modally.
void ShowAccountsPosting(const QString& jobNo);
