/*
 * Lets the user choose a voucher type, a range of dates or voucher numbers and some filters, and
 * prints the matching vouchers as a summary or a detailed report. The constructor builds the
 * controls and then fills them through FormCreate and FormShow. A click on the execute button
 * checks the range, gathers the controls into a tran_list::Request and has tran_list turn it into
 * queries, which print runs before it sets up and prints the report. The reports and their
 * datasets belong to dmFinRpt, so settings and rows outlast a single run: each run sets them anew
 * and closing the form closes the datasets.
 */
#include "accounts/ledgers/TranListPrnDlg.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserRights.h"
#include "platform/db/DateFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>

using namespace statement_screens;
using platform::db::ClientDataSet;

namespace {

// The query must give the code first and the name second: the name is shown and the code kept as
// item data, which request reads back. The list starts disabled until its check box is ticked.
QComboBox* lookupOf(QWidget* parent, const QString& sql)
{
    auto* lookup = new QComboBox(parent);
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql); q.next();)
        lookup->addItem(q.value(1).toString(), q.value(0).toString());
    lookup->setEnabled(false);
    return lookup;
}

// The upper limit fits an int, so the toInt calls in request cannot overflow on typed numbers. The
// starting "0" stands for a number not yet entered, and CheckSelection refuses it.
QLineEdit* numberEditor(QWidget* parent)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setValidator(new QIntValidator(0, 999999999, edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TTranListPrnDlgForm::TTranListPrnDlgForm(QWidget* parent) : TAcBaseRptDlgForm(parent)
{
    setWindowTitle(QStringLiteral("Transaction List"));
    // The base form's date panel gives way to the date group built below.
    pnlDates->hide();
    auto* columns = new QHBoxLayout;
    // The query is empty at first; LoadTranTypes supplies its text and parameters.
    UseAccountsConnection(qryTranCtrl, QString());
    qryTranCtrl.SetReadOnly(true);
    cxgrdTransListDBTableView = new ui::DataGrid(cxtbsGen);
    cxgrdTransListDBTableView->setDataSet(&qryTranCtrl);
    cxgrdTransListDBTableView->setColumns({{.field = QStringLiteral("TRAN_ABBREV"), .caption = QStringLiteral(" ")},
                                           {.field = QStringLiteral("TRAN_NAME_AC"),
                                            .caption = QStringLiteral("Transaction")}});
    cxgrdTransListDBTableView->setEditingAllowed(false);
    columns->addWidget(cxgrdTransListDBTableView, 1);

    auto* choices = new QVBoxLayout;
    // The place of a caption is the number Chosen gives: 0 for the date, 1 for the number. The
    // other methods test these numbers, so the captions here and in the boxes below cannot be
    // reordered on their own.
    choices->addWidget(choiceBox(cxtbsGen, QStringLiteral("By"),
                                 {QStringLiteral("Voucher Date"), QStringLiteral("Voucher No")}, cxrgVch));
    pnlDateGroup = new QWidget(cxtbsGen);
    auto* dates = new QGridLayout(pnlDateGroup);
    cxdeTfrmDate = dateEditor(pnlDateGroup);
    cxdeTToDate = dateEditor(pnlDateGroup);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), pnlDateGroup);
    cxCbFor = new QCheckBox(QStringLiteral("For"), pnlDateGroup);
    // Setting the tick here runs no handler; the dates that belong to it are set by FormShow
    // through cxCbForClick.
    cxCbFor->setChecked(true);
    cxcbToday = new QCheckBox(QStringLiteral("Today"), pnlDateGroup);
    cxLkpPeriod = new QComboBox(pnlDateGroup);
    dates->addWidget(new QLabel(QStringLiteral("From"), pnlDateGroup), 0, 0);
    dates->addWidget(cxdeTfrmDate, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("To"), pnlDateGroup), 0, 2);
    dates->addWidget(cxdeTToDate, 0, 3);
    dates->addWidget(cxCbUpto, 1, 0);
    dates->addWidget(cxCbFor, 1, 1);
    dates->addWidget(cxcbToday, 1, 2);
    dates->addWidget(cxLkpPeriod, 1, 3);
    choices->addWidget(pnlDateGroup);
    pnlVchGroup = new QWidget(cxtbsGen);
    auto* numbers = new QFormLayout(pnlVchGroup);
    cxcalcTfrmVch = numberEditor(pnlVchGroup);
    cxcalcTToVch = numberEditor(pnlVchGroup);
    numbers->addRow(QStringLiteral("From"), cxcalcTfrmVch);
    numbers->addRow(QStringLiteral("To"), cxcalcTToVch);
    pnlVchGroup->hide();
    choices->addWidget(pnlVchGroup);
    auto* options = new QHBoxLayout;
    options->addWidget(choiceBox(cxtbsGen, QStringLiteral("Report Type"),
                                 {QStringLiteral("Summary"), QStringLiteral("Detail")}, cxrgRptType));
    // The position of the choice goes straight to tran_list::SortFields.
    options->addWidget(choiceBox(cxtbsGen, QStringLiteral("Sort By"),
                                 {QStringLiteral("Voucher No"), QStringLiteral("Voucher Date"), QStringLiteral("A/c Code"),
                                  QStringLiteral("A/c Name")},
                                 cxrgSortBy));
    // The position is cast to tran_list::Show in request, so the captions must follow the order of
    // that enum.
    options->addWidget(choiceBox(cxtbsGen, QStringLiteral("Show"),
                                 {QStringLiteral("Verified Vouchers"), QStringLiteral("Un-Verified Vouchers"),
                                  QStringLiteral("Printed"), QStringLiteral("Not Printed"), QStringLiteral("All Vouchers")},
                                 cxRgVerified));
    // Index 4 is "All Vouchers", so a first run leaves out nothing by its verified or printed
    // state.
    cxRgVerified[4]->setChecked(true);
    choices->addLayout(options);
    auto* filters = new QGridLayout;
    cxCbSalesman = new QCheckBox(QStringLiteral("Salesman"), cxtbsGen);
    cxLkpCbSman = lookupOf(cxtbsGen, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN ORDER BY SALESMAN_NAME"));
    cxCBDept = new QCheckBox(QStringLiteral("Department"), cxtbsGen);
    cxLkpDept = lookupOf(cxtbsGen, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    cxCBAccount = new QCheckBox(QStringLiteral("Account"), cxtbsGen);
    cxLkpAccount = lookupOf(cxtbsGen, QStringLiteral("SELECT AC_CODE, AC_NAME FROM ACMASTER ORDER BY AC_NAME"));
    int row = 0;
    // Each lookup follows its own check box, and the row number moves on once per pair, after the
    // second widget is placed.
    for (auto [box, lookup] : {std::pair{cxCbSalesman, cxLkpCbSman}, std::pair{cxCBDept, cxLkpDept},
                               std::pair{cxCBAccount, cxLkpAccount}}) {
        connect(box, &QCheckBox::toggled, lookup, &QWidget::setEnabled);
        filters->addWidget(box, row, 0);
        filters->addWidget(lookup, row++, 1);
    }
    choices->addLayout(filters);
    cxcbShowCanc = new QCheckBox(QStringLiteral("Show Cancelled Transactions"), cxtbsGen);
    cxcbDetAcSummary = new QCheckBox(QStringLiteral("Show Summary"), cxtbsGen);
    cxCBStretch = new QCheckBox(QStringLiteral("Stretch if column width does not fit"), cxtbsGen);
    cxCBStretch->setChecked(true);
    cbRefNo = new QCheckBox(QStringLiteral("Show Ref# as Voucher No"), cxtbsGen);
    for (QCheckBox* box : {cxcbShowCanc, cxcbDetAcSummary, cxCBStretch, cbRefNo})
        choices->addWidget(box);
    choices->addStretch();
    columns->addLayout(choices, 2);
    pageLayout->addLayout(columns, 1);

    for (QRadioButton* b : cxrgVch)
        connect(b, &QRadioButton::toggled, this, &TTranListPrnDlgForm::cxrgVchClick);
    // The reference number option is read by PrintTransSummary only, so it is hidden while the
    // detailed report is chosen.
    connect(cxrgRptType[0], &QRadioButton::toggled, cbRefNo, &QWidget::setVisible);
    // clicked comes from the user and not from setChecked, so the code can change these boxes
    // without running their handlers. The period list below is different: currentIndexChanged also
    // fires when code changes the index.
    connect(cxCbFor, &QCheckBox::clicked, this, &TTranListPrnDlgForm::cxCbForClick);
    connect(cxCbUpto, &QCheckBox::clicked, this, &TTranListPrnDlgForm::cxCbUptoClick);
    connect(cxcbToday, &QCheckBox::clicked, this, &TTranListPrnDlgForm::cxcbTodayClick);
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, &TTranListPrnDlgForm::cxLkpPeriodPropertiesChange);
    connect(cxbtnExecute, &QPushButton::clicked, this, &TTranListPrnDlgForm::cxbtnExecuteClick);
    // Both calls need all the controls and connections above. FormCreate sets starting dates from
    // the work date, and FormShow then replaces them with those of the current period if there is
    // one.
    FormCreate();
    FormShow();
}

// The work date held within the transaction dates of the year: one before the start gives the
// first day, one after the end the last. std::max keeps the upper bound from falling below the
// lower, which std::clamp does not allow; an end date before the start leaves the start date as
// the only result.
QDate TTranListPrnDlgForm::workDateInYear() const
{
    const TdmAccounts& dm = dmAccounts();
    return std::clamp(gvWorkDate, dm.AC_TrStDate(), std::max(dm.AC_TrStDate(), dm.AC_TrEnDate()));
}

void TTranListPrnDlgForm::FormCreate()
{
    // The To date is set first because the From date is copied from it, so both begin on the same
    // day.
    cxdeTToDate->setDate(workDateInYear());
    cxdeTfrmDate->setDate(cxdeTToDate->date());
    LoadTranTypes();
    if (cxLkpCbSman->count() > 0)
        cxLkpCbSman->setCurrentIndex(0);
    HideTabs();
}

// The types offered depend on the user's group in "AC". With none, the execute button stays
// disabled, as request needs a current row to read TRAN_CODE from.
void TTranListPrnDlgForm::LoadTranTypes()
{
    const tran_list::Statement types = tran_list::VoucherTypes(GetGroupID(QStringLiteral("AC"), gvUserID));
    CloseDataSet(qryTranCtrl);
    qryTranCtrl.SetCommandText(types.sql);
    for (auto it = types.params.begin(); it != types.params.end(); ++it)
        qryTranCtrl.SetParam(it.key(), it.value());
    qryTranCtrl.Open();
    qryTranCtrl.First();
    cxbtnExecute->setEnabled(!qryTranCtrl.IsEmpty());
}

void TTranListPrnDlgForm::FormShow()
{
    // The entries of periods_ and the items of the list are matched by index throughout this form,
    // so the two must be filled together and kept in the same order.
    periods_ = LoadPeriods(gvFinYrCode, *cxLkpPeriod);
    std::vector<QDate> starts;
    for (const ReportPeriod& p : periods_)
        starts.push_back(p.start);
    const int current = CurrentMonthPeriod(starts, QDate::currentDate(), dmAccounts().AC_TrStDate());
    {
        // The signal is held back so that the dates are set once, by cxCbForClick below. That call
        // is also needed when the index does not change, since there would be no signal then.
        const QSignalBlocker quiet(cxLkpPeriod);
        cxLkpPeriod->setCurrentIndex(current);
    }
    cxCbForClick();
}

// The hidden range keeps its values; request copies them as well, and byNumber tells which range
// counts.
void TTranListPrnDlgForm::cxrgVchClick()
{
    const bool byNumber = Chosen(cxrgVch) == 1;
    pnlDateGroup->setVisible(!byNumber);
    pnlVchGroup->setVisible(byNumber);
}

// Keeps at most one of For, Upto and Today ticked. Unticking the kept box leaves none, which is
// allowed.
void TTranListPrnDlgForm::clearOthers(QCheckBox* kept)
{
    for (QCheckBox* box : {cxCbFor, cxCbUpto, cxcbToday})
        if (box != kept) {
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
}

// Ticked, it takes both dates from the chosen period; unticked, it goes from the start of the year
// to the work date. If it is ticked while no period is chosen, the dates stay as they are.
void TTranListPrnDlgForm::cxCbForClick()
{
    clearOthers(cxCbFor);
    const int chosen = cxLkpPeriod->currentIndex();
    if (cxCbFor->isChecked() && chosen >= 0) {
        cxdeTfrmDate->setDate(periods_[size_t(chosen)].start);
        cxdeTToDate->setDate(periods_[size_t(chosen)].end);
    } else if (!cxCbFor->isChecked()) {
        cxdeTfrmDate->setDate(dmAccounts().AC_TrStDate());
        cxdeTToDate->setDate(workDateInYear());
    }
}

// The From date becomes the start of the year either way. Ticking keeps the To date already shown,
// and a period chosen afterwards moves it; unticking puts it back to the work date.
void TTranListPrnDlgForm::cxCbUptoClick()
{
    clearOthers(cxCbUpto);
    cxdeTfrmDate->setDate(dmAccounts().AC_TrStDate());
    if (!cxCbUpto->isChecked())
        cxdeTToDate->setDate(workDateInYear());
}

// Only ticking changes the dates; after unticking, today's date stays in both editors until
// something else sets them.
void TTranListPrnDlgForm::cxcbTodayClick()
{
    clearOthers(cxcbToday);
    if (cxcbToday->isChecked()) {
        cxdeTfrmDate->setDate(QDate::currentDate());
        cxdeTToDate->setDate(QDate::currentDate());
    }
}

void TTranListPrnDlgForm::cxLkpPeriodPropertiesChange()
{
    const int chosen = cxLkpPeriod->currentIndex();
    // periods_ is assigned only once LoadPeriods returns, so an index change sent while the list
    // is being filled may have no matching entry yet.
    if (chosen < 0 || size_t(chosen) >= periods_.size())
        return;
    // With Upto ticked, choosing the third period covers the start of the year to the end of that
    // period; otherwise it covers the third period alone. The choice sets the dates even when For
    // is not ticked.
    cxdeTfrmDate->setDate(cxCbUpto->isChecked() ? dmAccounts().AC_TrStDate() : periods_[size_t(chosen)].start);
    cxdeTToDate->setDate(periods_[size_t(chosen)].end);
}

// Only the range in use is checked, so empty voucher numbers do not stop a run by date.
bool TTranListPrnDlgForm::CheckSelection()
{
    if (Chosen(cxrgVch) == 0) {
        if (!cxdeTfrmDate->date().isValid() || !cxdeTToDate->date().isValid()) {
            ui::ShowInformation(QStringLiteral("Select both dates to continue."));
            return false;
        }
        return true;
    }
    // Both numbers are needed. An empty editor and the starting "0" count as not entered, and the
    // first such editor ends the check with a single message.
    for (const QLineEdit* number : {cxcalcTfrmVch, cxcalcTToVch})
        if (number->text().trimmed().isEmpty() || number->text().trimmed() == QLatin1String("0")) {
            ui::ShowInformation(QStringLiteral("Select both voucher numbers to continue."));
            return false;
        }
    return true;
}

void TTranListPrnDlgForm::cxbtnExecuteClick()
{
    // Both objects last until the click is done, through the early return as well as the whole of
    // the printing, so the button cannot start a second run meanwhile.
    const Hourglass busy;
    const ButtonsOff off({cxbtnExecute});
    if (!CheckSelection())
        return;
    if (Chosen(cxrgRptType) == 0)
        PrintTransSummary();
    else
        PrintTransDetail();
}

// Takes the state of the controls at the time of the call, with the voucher type from the grid's
// current row. It is called several times in one run, for the list, the heading and the details,
// and these agree because the controls are not changed in between.
tran_list::Request TTranListPrnDlgForm::request() const
{
    tran_list::Request r;
    r.tranCode = qryTranCtrl.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
    r.finYrCode = dmAccounts().AC_ActiveFinYrCode();
    r.byNumber = Chosen(cxrgVch) == 1;
    r.from = cxdeTfrmDate->date();
    r.to = cxdeTToDate->date();
    r.fromNo = cxcalcTfrmVch->text().trimmed().toInt();
    r.toNo = cxcalcTToVch->text().trimmed().toInt();
    // A filter counts only with its box ticked and an item chosen. Otherwise the code is empty,
    // which heading also takes as no filter, so a choice left in a disabled list has no effect.
    auto chosen = [](const QCheckBox* box, const QComboBox* lookup) {
        return box->isChecked() && lookup->currentIndex() >= 0 ? lookup->currentData().toString() : QString();
    };
    r.salesmanCode = chosen(cxCbSalesman, cxLkpCbSman);
    r.deptCode = chosen(cxCBDept, cxLkpDept);
    r.acCode = chosen(cxCBAccount, cxLkpAccount);
    r.cancelled = cxcbShowCanc->isChecked();
    r.show = tran_list::Show(Chosen(cxRgVerified));
    return r;
}

// Describes the range and the filters in the line printed on the report. lead is the gap before
// the salesman and department parts; the account part has a fixed single blank. Numbers 10 to 25
// with a lead of two blanks give "From 10 to 25  Salesman: " and then the name.
QString TTranListPrnDlgForm::heading(const QString& lead) const
{
    const tran_list::Request r = request();
    const QString format = platform::db::DateDisplayFormat();
    QString text = r.byNumber ? QStringLiteral("From %1 to %2").arg(r.fromNo).arg(r.toNo)
                              : QStringLiteral("From ") + r.from.toString(format) + QStringLiteral(" to ")
                                    + r.to.toString(format);
    if (!r.salesmanCode.isEmpty())
        text += lead + QStringLiteral("Salesman: ") + cxLkpCbSman->currentText();
    if (!r.deptCode.isEmpty())
        text += lead + QStringLiteral("Department: ") + cxLkpDept->currentText();
    if (!r.acCode.isEmpty())
        text += QStringLiteral(" Account: ") + cxLkpAccount->currentText();
    return text;
}

// For a type named "Receipt" the title is "Receipt List", or "Receipt (Cancelled) List" when
// cancelled vouchers are asked for.
QString TTranListPrnDlgForm::title() const
{
    const QString name = qryTranCtrl.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString();
    return cxcbShowCanc->isChecked() ? name + QStringLiteral(" (") + QStringLiteral("Cancelled) List")
                                     : name + QStringLiteral(" List");
}

// Shared by both report types, which differ in the report object, the voucher query and the
// heading label. The datasets are opened before the report is set up and printed, because the
// report draws its rows from them.
void TTranListPrnDlgForm::print(report::Report& report, const tran_list::Statement& list, const QString& headingLabel)
{
    TdmFinRpt& finRpt = dmFinRpt();
    const tran_list::Request r = request();
    ClientDataSet& vouchers = finRpt.cdsTransListVI;
    CloseDataSet(vouchers);
    vouchers.SetCommandText(list.sql);
    for (auto it = list.params.begin(); it != list.params.end(); ++it)
        vouchers.SetParam(it.key(), it.value());
    // The sort is set as index fields on the dataset, so the Sort By choice does not enter into
    // building the query.
    vouchers.SetIndexFieldNames(tran_list::SortFields(Chosen(cxrgSortBy)));
    vouchers.Open();
    // The details come from the same choices as the voucher list, so the two sets cover the same
    // vouchers.
    const tran_list::Statement lines = tran_list::DetailLines(r);
    ClientDataSet& details = finRpt.cdsTransDetailsL;
    CloseDataSet(details);
    details.SetCommandText(lines.sql);
    for (auto it = lines.params.begin(); it != lines.params.end(); ++it)
        details.SetParam(it.key(), it.value());
    details.Open();
    const bool summary = cxcbDetAcSummary->isChecked();
    if (summary)
        BuildAcSummary(r);
    // Visibility is set on every run, on or off, because the report object is kept between runs.
    // Without the off case, a summary shown once would appear again later with the rows of the
    // earlier run.
    SetReportComponentVisible(QStringLiteral("AcTransSummSubReport"), summary, report);
    SetReportComponentVisible(QStringLiteral("AcTransSummSubReportCaption"), summary, report);
    // The label decides the gap: "pplblTransListH2" of the summary ends in 2 and gets two blanks,
    // "pplblTransListH1" of the detailed report gets one.
    SetReportComponentText(headingLabel, heading(headingLabel.endsWith(u'2') ? QStringLiteral("  ")
                                                                              : QStringLiteral(" ")),
                           report);
    // Some voucher types print without a total; the caption and the amount are switched together
    // so that neither is left standing alone.
    const bool total = !tran_list::HidesTotal(r.tranCode);
    SetReportComponentVisible(QStringLiteral("TranTotalCaption"), total, report);
    SetReportComponentVisible(QStringLiteral("TranNetTotal"), total, report);
    SetReportCompanyHeader(report);
    SetReportListFormats(dmAccounts().AC_BaseCurrency(), false, report);
    // Emptiness is judged by the voucher list alone. Nothing is printed then, and the datasets
    // stay open until the next run or the closing of the form.
    if (vouchers.IsEmpty())
        ShowNoRecordsFound();
    else
        PrintReport(report, title(), true);
}

void TTranListPrnDlgForm::PrintTransSummary()
{
    report::Report& report = dmFinRpt().TransSummReport;
    // The two columns swap their fields, so the number that gives up its place is still printed in
    // the other. Both are set on each run, because a swap made earlier would otherwise stay in the
    // report.
    const bool refAsNumber = cbRefNo->isChecked();
    SetReportComponentDataField(QStringLiteral("VchNo"), refAsNumber ? QStringLiteral("REF_DOC_NO")
                                                                     : QStringLiteral("VOUCHER_NO"), report);
    SetReportComponentDataField(QStringLiteral("VchRefNo"), refAsNumber ? QStringLiteral("VOUCHER_NO")
                                                                        : QStringLiteral("REF_DOC_NO"), report);
    print(report, tran_list::SummaryList(request()), QStringLiteral("pplblTransListH2"));
}

void TTranListPrnDlgForm::PrintTransDetail()
{
    print(dmFinRpt().TransDetReport, tran_list::DetailList(request()), QStringLiteral("pplblTransListH1"));
}

// Fills the sub-report's own dataset. print calls it only when "Show Summary" is ticked, and in
// other runs the sub-report is hidden.
void TTranListPrnDlgForm::BuildAcSummary(const tran_list::Request& request)
{
    const tran_list::Statement s = tran_list::AccountSummary(request);
    ClientDataSet& summary = dmFinRpt().cdsAcTransSumm;
    CloseDataSet(summary);
    summary.SetCommandText(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        summary.SetParam(it.key(), it.value());
    summary.Open();
}

void TTranListPrnDlgForm::closeEvent(QCloseEvent* event)
{
    TdmFinRpt& finRpt = dmFinRpt();
    // These sets belong to dmFinRpt and would stay open after the form is gone. The voucher type
    // query is the form's own and is not closed here.
    for (ClientDataSet* set : {&finRpt.cdsTransListVI, &finRpt.cdsTransDetailsL, &finRpt.cdsAcTransSumm})
        CloseDataSet(*set);
    event->accept();
}
