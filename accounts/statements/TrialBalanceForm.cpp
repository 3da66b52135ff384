/*
 * Runs the trial balance screen, from choosing a period to handing over the finished report. The
 * constructor builds the controls, then calls FormShow, which loads the periods of the active year
 * and the first dates. The period and type handlers only adjust other controls; nothing is read
 * for the report until btnExecuteClick, which refills cdsTB, builds a layout for the current
 * choices and sends the report to its output. The pipeline stands over the same cdsTB for the life
 * of the form, so each run replaces the rows of the last.
 */
#include "accounts/statements/TrialBalanceForm.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/AccountProcs.h"
#include "app/shared/FormHost.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace statement_screens;

TTrialBalanceForm::TTrialBalanceForm(QWidget* parent)
    : QWidget(parent), rptTrialBalance(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Trial Balance"));
    // The fields come first: the pipeline is built over this data set, and Fill later sets its
    // values by field name.
    TrialBalance::DefineRows(cdsTB);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsTB);

    auto* page = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    deFrom = dateEditor(this);
    deTo = dateEditor(this);
    cxLkpPeriod = new QComboBox(this);
    chkUpto = new QCheckBox(QStringLiteral("Upto"), this);
    chkUpto->setChecked(true);
    auto* period = new QHBoxLayout;
    period->addWidget(cxLkpPeriod, 1);
    period->addWidget(chkUpto);
    dates->addRow(QStringLiteral("Period"), period);
    dates->addRow(QStringLiteral("From"), deFrom);
    dates->addRow(QStringLiteral("To"), deTo);
    page->addLayout(dates);
    chkSuppressZero = new QCheckBox(QStringLiteral("Suppress Zero Accounts"), this);
    chkSuppressZero->setChecked(true);
    chkSuppressRP = new QCheckBox(QStringLiteral("Suppress Receivables && Payables"), this);
    page->addWidget(chkSuppressZero);
    page->addWidget(chkSuppressRP);
    auto* choices = new QHBoxLayout;
    choices->addWidget(choiceBox(this, QStringLiteral("Type"), {QStringLiteral("Detailed"), QStringLiteral("Summary")}, rgType));
    // The order of these captions is a rule: shape() casts the position of the chosen button to
    // TrialBalanceShow, so a new or moved choice must be matched in that enum.
    choices->addWidget(choiceBox(this, QStringLiteral("Show"),
                                 {QStringLiteral("All Columns"), QStringLiteral("Opening Balance Column"),
                                  QStringLiteral("Current Period Column"), QStringLiteral("Closing Balance Column")},
                                 rgShow));
    choices->addWidget(choiceBox(this, QStringLiteral("Output Report to"),
                                 {QStringLiteral("Screen"), QStringLiteral("Printer"), QStringLiteral("Excel")}, rgOutput));
    page->addLayout(choices);
    chkSaveReport = new QCheckBox(QStringLiteral("Save Report"), this);
    chkSaveReport->setToolTip(QStringLiteral("Save Report in PDF Format"));
    page->addWidget(chkSaveReport);
    btnExecute = new QPushButton(QStringLiteral("Preview"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnOpenReport = new QPushButton(QStringLiteral("Open Saved Report"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnExecute, btnOpenReport, btnClose})
        buttons->addWidget(b);
    page->addLayout(buttons);
    page->addStretch();

    connect(btnExecute, &QPushButton::clicked, this, &TTrialBalanceForm::btnExecuteClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnOpenReport, &QPushButton::clicked, this, &TTrialBalanceForm::btnOpenReportClick);
    // Neither activated nor clicked is emitted for a change made in code, so FormShow can
    // preselect a period without PeriodChosen overwriting the dates it sets.
    connect(cxLkpPeriod, &QComboBox::activated, this, &TTrialBalanceForm::PeriodChosen);
    connect(chkUpto, &QCheckBox::clicked, this, &TTrialBalanceForm::PeriodChosen);
    connect(deFrom, &QDateEdit::editingFinished, this, &TTrialBalanceForm::FromChanged);
    for (QRadioButton* r : rgType)
        connect(r, &QRadioButton::clicked, this, &TTrialBalanceForm::TypeChanged);
    for (QRadioButton* r : rgOutput)
        connect(r, &QRadioButton::toggled, this, &TTrialBalanceForm::OutputChanged);
    // Comes last because it fills controls created above, and runs once: it appends to the combo
    // box and to the period vectors, so a second call would list every period twice.
    FormShow();
}

// Defined here, where Report and ClientDataSetPipeline are complete types; the header only
// declares them, and unique_ptr needs the full type to delete its object.
TTrialBalanceForm::~TTrialBalanceForm() = default;

void TTrialBalanceForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    for (QSqlQuery q = platform::db::execute(AccountsConnection(),
                                             QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) "
                                                            "FROM PERIODS WHERE FIN_YR_CODE = ? ORDER BY PERIOD"),
                                             {dm.AC_ActiveFinYrCode()});
         q.next();) {
        // The two vectors and the combo box grow together, so an index in the list is also the
        // index of that period's start and end.
        periodStarts_.push_back(q.value(0).toDate());
        periodEnds_.push_back(q.value(1).toDate());
        cxLkpPeriod->addItem(periodStarts_.back().toString(QStringLiteral("MMMM yyyy")));
    }
    cxLkpPeriod->setCurrentIndex(CurrentMonthPeriod(periodStarts_, QDate::currentDate(), dm.AC_TrStDate()));
    deFrom->setDate(dm.AC_TrStDate());
    deTo->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));
}

// With "Upto" ticked the range runs from the start of the year to the end of the chosen period,
// otherwise over that period alone. In a year starting 1 April, June gives 1 April to 30 June, or
// 1 to 30 June.
void TTrialBalanceForm::PeriodChosen()
{
    const int index = cxLkpPeriod->currentIndex();
    // The index is -1 when the year has no periods; the dates then stay as they are.
    if (index < 0 || size_t(index) >= periodStarts_.size())
        return;
    deFrom->setDate(chkUpto->isChecked() ? dmAccounts().AC_TrStDate() : periodStarts_[size_t(index)]);
    deTo->setDate(periodEnds_[size_t(index)]);
}

// Keeps "From" inside the open year. Fill takes every voucher dated from "From" on as movement of
// the period, while the balances already bring in the earlier years, so an earlier date would
// count those vouchers twice.
void TTrialBalanceForm::FromChanged()
{
    const QDate start = dmAccounts().AC_TrStDate();
    if (deFrom->date() >= start)
        return;
    // Corrected before the message shows: if the box takes the focus and editingFinished fires
    // again, the second pass finds a valid date and returns.
    deFrom->setDate(start);
    ui::ShowInformation(QStringLiteral("Date cannot be less than financial year start date!"));
}

void TTrialBalanceForm::TypeChanged()
{
    const bool detailed = rgType[0]->isChecked();
    chkSuppressRP->setEnabled(detailed);
    chkSuppressRP->setChecked(false);
    chkSuppressZero->setChecked(true);
}

// toggled fires for the button switched off as well as the one switched on, so the caption is
// taken from whichever is checked now, not from the sender.
void TTrialBalanceForm::OutputChanged()
{
    const char* captions[] = {"Preview", "Print", "Generate"};
    for (size_t i = 0; i < rgOutput.size(); ++i)
        if (rgOutput[i]->isChecked())
            btnExecute->setText(QLatin1String(captions[i]));
}

TrialBalanceShape TTrialBalanceForm::shape() const
{
    TrialBalanceShape s;
    s.detailed = rgType[0]->isChecked();
    s.show = TrialBalanceShow(Chosen(rgShow));
    // A summary prints no account lines to hide, and the opening and current columns have their
    // own filter in the layout, so the choice counts only for a detailed report with all columns
    // or the closing one.
    s.suppressReceivablesPayables = s.detailed && chkSuppressRP->isChecked() &&
                                    (s.show == TrialBalanceShow::AllColumns || s.show == TrialBalanceShow::Closing);
    return s;
}

void TTrialBalanceForm::btnExecuteClick()
{
    const ButtonsOff off({btnExecute});
    // Fill moves the opening amounts of profit-and-loss accounts to the retained-earnings account;
    // without its code they would reach no row and the opening columns would not balance.
    if (!HasDefaultAccounts()) {
        ui::ShowInformation(QStringLiteral("Retained Earnings account or Sales Discount account or Purchase Discount "
                                           "account not set in the Accounts Setup."));
        return;
    }
    TdmAccounts& dm = dmAccounts();
    {
        const Hourglass busy;
        TrialBalanceRange range;
        range.from = deFrom->date();
        // Inclusive: Fill reads up to the start of the next day, so 30 June takes in vouchers of
        // any time that day.
        range.to = deTo->date();
        range.finYrCode = dm.AC_ActiveFinYrCode();
        range.decimals = dm.AC_BaseCurrencyDecimals();
        range.suppressZero = chkSuppressZero->isChecked();
        totals = TrialBalance::Fill(AccountsConnection(), range, cdsTB);
    }
    // Happens when zero accounts are suppressed and every account is zero; unsuppressed, each
    // account of the chart has a row.
    if (cdsTB.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report::Report& report = *rptTrialBalance;
    // Built anew for each run, since type and columns change its bands. It must precede the next
    // steps, because LblFromTo is a component of this layout and starts out empty.
    report.setLayout(TrialBalanceLayout(shape()));
    report.setPipeline(TrialBalancePipeline, pipeline_.get());
    report.documentName = QStringLiteral("Trial Balance");
    SetReportComponentText(QStringLiteral("LblFromTo"), shortDates(deFrom->date(), deTo->date()), report);
    SetReportDrCrFormats(dm.AC_BaseCurrency(), report);
    const int output = Chosen(rgOutput);
    report.device = output == 2 ? report::devices::Xlsx : output == 1 ? report::devices::Printer : report::devices::Screen;
    // Saving replaces the chosen output: only without it does EmailReport get the report, for
    // screen, printer and workbook alike, with the device telling them apart.
    if (chkSaveReport->isChecked())
        SaveReportPdf(report, QStringLiteral("Trial Balance"), savedReport);
    else
        EmailReport(report, QStringLiteral("TRIAL BALANCE"), QString(), QString(), false);
}

void TTrialBalanceForm::btnOpenReportClick()
{
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(btnOpenReport->text(), 417));
}
