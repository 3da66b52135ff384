#pragma once
// TBalanceSheetForm: the balance sheet as on a date, laid out by a balance-sheet schedule
// (BalanceSheetData.h), printed with its accounts as drill-downs to the screen, the printer, a
// workbook or, with "Save Report", a PDF file in the user's output folder. It writes nothing to
// the database.
#include "accounts/statements/StatementScreenParts.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QWidget>

#include <memory>

struct BalanceSheet;
class QComboBox;
class QDateEdit;
class QPushButton;

class TBalanceSheetForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBalanceSheetForm(QWidget* parent = nullptr);
    ~TBalanceSheetForm() override;

    QDateEdit* deAsOn;
    QComboBox* cmbSchedule;
    QComboBox* cxLkpPeriod;
    StatementOutputBox* gbOutput;
    QPushButton* btnPreview;  // "Preview", "Print" or "Generate"
    QPushButton* btnClose;
    QPushButton* btnOpenReport;

    platform::db::ClientDataSet cdsPLBS;
    platform::db::ClientDataSet cdsDetails;
    report::Report BalanceSheetRpt;

    void btnPreviewClick();
    // The figures of the last press of the action button.
    const BalanceSheet& LastSheet() const;

private:

    std::vector<FinSchedule> schedules_;
    std::vector<StatementPeriod> periods_;
    std::unique_ptr<BalanceSheet> sheet_;
    std::unique_ptr<StatementPipelines> pipelines_;
};
