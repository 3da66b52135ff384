/*
 * Prints a day-by-day summary of the accounts in one account group. The constructor builds the
 * form, binds both queries and calls FormCreate, which fills the group list and leaves that
 * dataset open, since the print step looks up the group's nature in it. Printing checks the
 * choice, reruns the ledger query with new parameters and hands the rows to the report through a
 * pipeline set up once over the same dataset.
 */
#include "accounts/statements/DailySummary.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/DayBookLayouts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// DR_CR comes from the top level, two steps above the group, and decides the sign of the printed
// sums. The inner joins leave out a group whose parent chain is broken, so it cannot be chosen.
const QString groups = QStringLiteral(
    "SELECT L3.L3_NAME AS LNAME, L3.L3_CODE AS LCODE, L1.DR_CR FROM ACLEVEL3 L3 "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "ORDER BY L3.L3_NAME");

// The ledger lines of the group's accounts summed per day and account; SIGN turns the sums of a
// group of credit nature so that its credits print positive.
const QString daily = QStringLiteral(
    "SELECT L.VOUCHER_DATE, L.AC_CODE, L.AC_NAME, CAST(SUM(L.NET_AMOUNT) * CAST(:SIGN AS INTEGER) AS DOUBLE PRECISION) AS AMOUNT "
    "FROM VI_LEDGER L WHERE L.PARENT_CODE = :parent_code AND L.VOUCHER_DATE BETWEEN :from_date AND :to_date "
    "GROUP BY L.VOUCHER_DATE, L.AC_CODE, L.AC_NAME ORDER BY L.VOUCHER_DATE, L.AC_CODE, L.AC_NAME");

} // namespace

TDailySummaryForm::TDailySummaryForm(QWidget* parent) : QWidget(parent), rptDaily(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Daily Summary"));
    auto* page = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cxCBLName = new QComboBox(this);
    cxdtFrom = dateEditor(this);
    cxdtTo = dateEditor(this);
    fields->addRow(QStringLiteral("Account Group"), cxCBLName);
    fields->addRow(QStringLiteral("From"), cxdtFrom);
    fields->addRow(QStringLiteral("To"), cxdtTo);
    page->addLayout(fields);
    cxBtnExecute = new QPushButton(QStringLiteral("Print"), this);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxBtnExecute);
    buttons->addWidget(cxBtnClose);
    page->addLayout(buttons);
    page->addStretch();

    cdsAcLevel.SetReadOnly(true);
    UseAccountsConnection(cdsAcLevel, groups);
    cdsDaily.SetReadOnly(true);
    UseAccountsConnection(cdsDaily, daily);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsDaily);
    connect(cxBtnExecute, &QPushButton::clicked, this, &TDailySummaryForm::cxBtnExecuteClick);
    connect(cxBtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Runs last because it opens cdsAcLevel and fills the combo box and date editors, which must
    // exist by then.
    FormCreate();
}

// Defined here, where the report and pipeline types are complete, as the unique_ptr members need
// that to destroy what they own.
TDailySummaryForm::~TDailySummaryForm() = default;

void TDailySummaryForm::FormCreate()
{
    cdsAcLevel.Open();
    for (cdsAcLevel.First(); !cdsAcLevel.Eof(); cdsAcLevel.Next())
        cxCBLName->addItem(cdsAcLevel.FieldByName(QStringLiteral("LNAME")).AsString(),
                           cdsAcLevel.FieldByName(QStringLiteral("LCODE")).AsString());
    // No group is preselected, so the user has to pick one before printing. Both dates start at
    // the work date, which makes the default a one-day report.
    cxCBLName->setCurrentIndex(-1);
    cxdtFrom->setDate(gvWorkDate);
    cxdtTo->setDate(gvWorkDate);
}

void TDailySummaryForm::cxBtnExecuteClick()
{
    const QString code = cxCBLName->currentData().toString();
    if (cxCBLName->currentIndex() < 0 || code.isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please select an account group"));
        return;
    }
    // Lives until the method returns and so spans the printing too, while the hourglass in the
    // inner block ends once the data is loaded.
    const ButtonsOff off({cxBtnExecute});
    {
        const Hourglass busy;
        // For a group of credit nature a day's sum of -250 is multiplied by -1 and prints as 250.
        // If Locate does not find the code, the sums keep their ledger sign.
        const bool creditNature = cdsAcLevel.Locate(QStringLiteral("LCODE"), code) &&
                                  cdsAcLevel.FieldByName(QStringLiteral("DR_CR")).AsString() == QLatin1String("C");
        // The dataset is closed first so that Open runs the query with the new parameters instead
        // of keeping the rows of the previous print.
        cdsDaily.Close();
        cdsDaily.SetParam(QStringLiteral("SIGN"), creditNature ? -1 : 1);
        cdsDaily.SetParam(QStringLiteral("parent_code"), code);
        cdsDaily.SetParam(QStringLiteral("from_date"), cxdtFrom->date());
        cdsDaily.SetParam(QStringLiteral("to_date"), cxdtTo->date());
        cdsDaily.Open();
        cdsDaily.First();
    }
    const QString format = platform::db::DateDisplayFormat();
    const QString title = QStringLiteral("DAILY ACCOUNTS SUMMARY FOR ") + cxCBLName->currentText() +
                          QStringLiteral(" FROM ") + cxdtFrom->date().toString(format) + QStringLiteral(" TO ") +
                          cxdtTo->date().toString(format);
    // The report object is reused, so layout, pipelines and formats are set again for each print.
    report::Report& report = *rptDaily;
    report.setLayout(DailySummaryLayout());
    report.setPipeline(DailyPipeline, pipeline_.get());
    report.setPipeline(CompanyPipeline, &LoginDataMod->plCompany);
    report.documentName = QStringLiteral("Daily Accounts Summary");
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    PrintReport(report, title, true);
}
