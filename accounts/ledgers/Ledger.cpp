/*
 * Lets the user pick ledger accounts and report options, and turns them into a request for the
 * ledger runs. The constructor builds and connects the controls, then FormShow loads the periods,
 * lookups, group tree and account list under the user's filter rule. Clicking a group narrows the
 * list, and the rows ticked there are the accounts reported. Request reads the whole screen when
 * the run button is pressed, so handlers only keep the controls consistent. Closing the form
 * clears the data sets it shares with the runs through dmFinRpt.
 */
#include "accounts/ledgers/Ledger.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/LedgerRuns.h"
#include "accounts/statements/StatementScreens.h"
#include "accounts/statements/WorkbookView.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// An "All"/"Selected" choice with its lookup beside it.
QWidget* choiceWithLookup(QWidget* parent, const QString& caption, std::vector<QRadioButton*>& choice, QComboBox*& lookup)
{
    auto* box = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(box);
    // The order matters: chosenKey reads button 1 as "Selected", and Request switches back to
    // button 0 for "All".
    for (const char* text : {"All", "Selected"}) {
        choice.push_back(new QRadioButton(QLatin1String(text), box));
        row->addWidget(choice.back());
    }
    choice.front()->setChecked(true);
    lookup = new QComboBox(box);
    // Starts off because "All" is checked; LookupChoicesChanged turns it on when "Selected" is.
    lookup->setEnabled(false);
    row->addWidget(lookup, 1);
    return box;
}

// The lookup's key when its choice is "Selected" and it holds one.
QString chosenKey(const std::vector<QRadioButton*>& choice, const QComboBox& lookup)
{
    // Row 0 is the blank entry FormShow puts first and -1 means no row, so only indexes above 0
    // carry a key. An empty result means no filter.
    return choice[1]->isChecked() && lookup.currentIndex() > 0 ? lookup.currentData().toString() : QString();
}

} // namespace

TLedgerForm::TLedgerForm(QWidget* parent) : TAcBaseRptDlgForm(parent), runs_(std::make_unique<TLedgerRuns>(dmFinRpt()))
{
    setWindowTitle(QStringLiteral("Ledger"));
    HideTabs();
    // The base form's close button gives way to btnCloseSel, which sits in the row under the grid.
    btnClose->hide();
    DefineAcGroupTree(cdsAcGroup);
    DefineAcList(cdsAcList);

    auto* columns = new QHBoxLayout;
    // The date panel leaves the base form's page layout here and joins the options column further
    // down. If it were not added there, no layout would place it.
    pageLayout->removeWidget(pnlDates);
    pageLayout->addLayout(columns, 1);

    cxDBTreeAcGroup = new QTreeView(cxtbsGen);
    cxDBTreeAcGroup->setHeaderHidden(true);
    cxDBTreeAcGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeAcGroup->setMaximumWidth(260);
    treeModel = new QStandardItemModel(this);
    cxDBTreeAcGroup->setModel(treeModel);
    columns->addWidget(cxDBTreeAcGroup);

    auto* middle = new QVBoxLayout;
    cxgrdLedgerAcDBTableView = new ui::DataGrid(cxtbsGen);
    cxgrdLedgerAcDBTableView->setDataSet(&cdsAcList);
    // Both formats take their decimals from the base currency, so the amounts and the totals below
    // them agree in places.
    const QString neg = GetNegFormat(dmAccounts().AC_BaseCurrencyDecimals());
    const QString plain = GetPlainFormat(dmAccounts().AC_BaseCurrencyDecimals());
    cxgrdLedgerAcDBTableView->setColumns(
        {{.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")},
         {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("A/c Name")},
         {.field = QStringLiteral("L3_NAME"), .caption = QStringLiteral("Group Name")},
         {.field = QStringLiteral("type"), .caption = QStringLiteral("Type")},
         {.field = QStringLiteral("DEBIT"), .caption = QStringLiteral("Debit"), .displayFormat = neg,
          .summary = ui::SummaryKind::Sum, .summaryFormat = plain},
         {.field = QStringLiteral("CREDIT"), .caption = QStringLiteral("Credit"), .displayFormat = neg,
          .summary = ui::SummaryKind::Sum, .summaryFormat = plain}});
    cxgrdLedgerAcDBTableView->setEditingAllowed(false);
    cxgrdLedgerAcDBTableView->setMultiSelect(true);
    cxgrdLedgerAcDBTableView->setCheckBoxSelection(true);
    cxgrdLedgerAcDBTableView->setFindPanelVisible(true);
    middle->addWidget(cxgrdLedgerAcDBTableView, 1);
    auto* listButtons = new QHBoxLayout;
    cxBtnRefresh = new QPushButton(QStringLiteral("Refresh"), cxtbsGen);
    cxBtnPrintList = new QPushButton(QStringLiteral("Print List"), cxtbsGen);
    btnExport = new QPushButton(QStringLiteral("Export List"), cxtbsGen);
    btnOpenReport = new QPushButton(QStringLiteral("Open Saved Report"), cxtbsGen);
    btnCloseSel = new QPushButton(QStringLiteral("Close"), cxtbsGen);
    for (QPushButton* b : {cxBtnRefresh, cxBtnPrintList, btnExport, btnOpenReport})
        listButtons->addWidget(b);
    listButtons->addStretch();
    listButtons->addWidget(btnCloseSel);
    middle->addLayout(listButtons);
    columns->addLayout(middle, 1);

    auto* options = new QVBoxLayout;
    auto* period = new QHBoxLayout;
    cxLkpPeriod = new QComboBox(cxtbsGen);
    cxLkpPeriod->setMaxVisibleItems(12);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), cxtbsGen);
    period->addWidget(cxLkpPeriod, 1);
    period->addWidget(cxCbUpto);
    auto* periodForm = new QFormLayout;
    periodForm->addRow(QStringLiteral("Period"), period);
    options->addLayout(periodForm);
    options->addWidget(pnlDates);
    pnlBranch = choiceWithLookup(cxtbsGen, QStringLiteral("Branch"), cxRgBranchAll, cxLkpBranch);
    options->addWidget(pnlBranch);
    pnlDeptJob = new QWidget(cxtbsGen);
    auto* deptJob = new QVBoxLayout(pnlDeptJob);
    deptJob->setContentsMargins(0, 0, 0, 0);
    deptJob->addWidget(choiceWithLookup(pnlDeptJob, QStringLiteral("Department"), cxRgDeptAll, cxLkpDept));
    deptJob->addWidget(choiceWithLookup(pnlDeptJob, QStringLiteral("Job"), cxRgJobAll, cxLkpJob));
    options->addWidget(pnlDeptJob);
    options->addWidget(choiceBox(cxtbsGen, QStringLiteral("Report Type"),
                                 {QStringLiteral("Portrait"), QStringLiteral("Landscape - Format 1"),
                                  QStringLiteral("Landscape - Format 2"), QStringLiteral("Summary Report")},
                                 rgOrientation));
    options->addWidget(choiceBox(cxtbsGen, QStringLiteral("Output Report to"),
                                 {QStringLiteral("Screen"), QStringLiteral("Printer"), QStringLiteral("Excel")},
                                 cxrgbPrintOption));
    cbHideZero = new QCheckBox(QStringLiteral("Hide Zero Values"), cxtbsGen);
    cbHideZero->setChecked(true);
    cbFCAmount = new QCheckBox(QStringLiteral("Show FC Amount"), cxtbsGen);
    cxCbExpanded = new QCheckBox(QStringLiteral("Expanded"), cxtbsGen);
    cxCbSaveReport = new QCheckBox(QStringLiteral("Save Report"), cxtbsGen);
    cxCbSaveReport->setToolTip(QStringLiteral("Save Report in PDF Format"));
    for (QCheckBox* box : {cbHideZero, cbFCAmount, cxCbExpanded, cxCbSaveReport})
        options->addWidget(box);
    options->addStretch();
    // A layout has no maximum width of its own, so the options go into a widget that does.
    // setLayout also makes that widget the parent of the controls in the layout.
    auto* optionsPanel = new QWidget(cxtbsGen);
    optionsPanel->setLayout(options);
    optionsPanel->setMaximumWidth(340);
    columns->addWidget(optionsPanel);
    cxbtnExecute->setText(QStringLiteral("Preview"));

    connect(cxDBTreeAcGroup, &QTreeView::clicked, this, &TLedgerForm::cxDBTreeAcGroupClick);
    connect(cxBtnRefresh, &QPushButton::clicked, this, &TLedgerForm::cxBtnRefreshClick);
    connect(cxBtnPrintList, &QPushButton::clicked, this, &TLedgerForm::cxBtnPrintListClick);
    connect(btnExport, &QPushButton::clicked, this, &TLedgerForm::btnExportClick);
    connect(btnOpenReport, &QPushButton::clicked, this, &TLedgerForm::btnOpenReportClick);
    connect(btnCloseSel, &QPushButton::clicked, this, &QWidget::close);
    connect(cxbtnExecute, &QPushButton::clicked, this, &TLedgerForm::cxbtnExecuteClick);
    // activated fires only when the user picks an entry. FormShow can therefore set the current
    // period without the handler overwriting the dates it has just chosen.
    connect(cxLkpPeriod, &QComboBox::activated, this, &TLedgerForm::cxLkpPeriodPropertiesChange);
    connect(cxCbUpto, &QCheckBox::toggled, this, &TLedgerForm::cxCbUptoPropertiesChange);
    connect(cxdeToDate, &QDateEdit::editingFinished, this, &TLedgerForm::cxdeToDatePropertiesValidate);
    // A change of choice toggles two buttons, one off and one on, so these handlers may run twice.
    // They read the state of the whole group and not the sender, which makes the repeat give the
    // same result.
    for (QRadioButton* r : cxrgbPrintOption)
        connect(r, &QRadioButton::toggled, this, &TLedgerForm::cxrgbPrintOptionClick);
    for (QRadioButton* r : rgOrientation)
        connect(r, &QRadioButton::toggled, this, &TLedgerForm::rgOrientationClick);
    for (auto* choice : {&cxRgBranchAll, &cxRgDeptAll, &cxRgJobAll})
        for (QRadioButton* r : *choice)
            connect(r, &QRadioButton::toggled, this, &TLedgerForm::LookupChoicesChanged);
    // Comes last because it sets controls created above and relies on their signals being
    // connected.
    FormShow();
}

// Placed here since TLedgerRuns is only forward-declared in the header and must be complete for
// unique_ptr to delete it.
TLedgerForm::~TLedgerForm() = default;

void TLedgerForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    // The buttons are already connected, so choosing "Printer" here also changes the run button's
    // caption to "Print".
    if (gvWebMode)
        cxrgbPrintOption[1]->setChecked(true);
    pnlBranch->setVisible(gvBranchEnabled);
    const QDate to = QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate;
    cxdeToDate->setDate(to);
    lastValidTo_ = to;
    // The range opens on the month of the To date: with 17 May it runs from 1 May to 17 May.
    cxdeFrmDate->setDate(QDate(to.year(), to.month(), 1));

    // Periods of the open year, departments, branches and the open and closed jobs.
    cxLkpPeriod->clear();
    periodStarts_.clear();
    periodEnds_.clear();
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(),
                                         QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) "
                                                        "FROM PERIODS WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY PERIOD"),
                                         {{QStringLiteral("FIN_YR_CODE"), gvFinYrCode}});
         q.next();) {
        periodStarts_.push_back(q.value(0).toDate());
        periodEnds_.push_back(q.value(1).toDate());
        cxLkpPeriod->addItem(periodStarts_.back().toString(QStringLiteral("MMMM yyyy")));
    }
    // The box shows the period that starts exactly on the From date, or nothing when no period
    // starts on the first of that month.
    const auto shown = std::find(periodStarts_.begin(), periodStarts_.end(), cxdeFrmDate->date());
    cxLkpPeriod->setCurrentIndex(shown == periodStarts_.end() ? -1 : int(shown - periodStarts_.begin()));
    // Column 0 of the query becomes the key and column 1 the text shown. The blank row added first
    // has an empty key and is what chosenKey skips.
    auto fill = [](QComboBox& lookup, const QString& sql) {
        lookup.clear();
        lookup.addItem(QString(), QString());
        for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql); q.next();)
            lookup.addItem(q.value(1).toString(), q.value(0).toString());
    };
    fill(*cxLkpDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    fill(*cxLkpBranch, QStringLiteral("SELECT BRANCH_CODE, BRANCH_NAME FROM BRANCH ORDER BY BRANCH_NAME"));
    // The job number is selected twice because fill expects a key and a text, and here they are
    // the same.
    fill(*cxLkpJob, QStringLiteral("SELECT J.JOB_NO, J.JOB_NO AS JOB_TEXT FROM JOB_DEPT J WHERE J.STATUS IN ('O', 'C') ORDER BY 1"));

    // The rule has to be read before the tree and the list are loaded, since both are opened with
    // it.
    rule_ = UserLedgerFilter(AccountsConnection(), gvUserID);
    LoadAcGroupTree();
    LoadAcList();
    // The profit-and-loss account shows the retained earnings brought into the year.
    QSqlQuery pl = ExecuteWithParams(AccountsConnection(), QStringLiteral("SELECT FIRST 1 PL_ACCODE FROM DEFA_AC"));
    // Done after the list is loaded and before filterAccounts below narrows it to one group, which
    // could leave this account out. If no default account is set, or the list lacks it, the
    // balances stay as loaded.
    if (pl.next() && cdsAcList.Locate(QStringLiteral("AC_CODE"), pl.value(0).toString().trimmed())) {
        const DebitCredit earnings = GetRetainedEarnings(dm.AC_TrStDate());
        cdsAcList.Edit();
        cdsAcList.FieldByName(QStringLiteral("DEBIT")).SetAsFloat(earnings.debit);
        cdsAcList.FieldByName(QStringLiteral("CREDIT")).SetAsFloat(earnings.credit);
        cdsAcList.Post();
    }
    // LoadAcGroupTree leaves its set on the first record, so the list opens on the first group.
    // With no groups the empty prefix applies.
    filterAccounts(cdsAcGroup.IsEmpty() ? QString() : cdsAcGroup.FieldByName(QStringLiteral("CODE")).AsString());
    cxDBTreeAcGroup->expandToDepth(0);
    cdsAcList.First();
    pnlDeptJob->setVisible(gvJobAllocation);
    // Brings visibility and enabling into line with the report type, and through
    // LookupChoicesChanged the lookups too.
    rgOrientationClick();
}

void TLedgerForm::LoadAcGroupTree()
{
    OpenAcGroupTree(cdsAcGroup, rule_);
    treeModel->clear();
    QHash<int, QStandardItem*> items;
    struct Node {
        int id, parent;
        QStandardItem* item;
    };
    // Items are created in a first pass and linked in a second, because a child's record may come
    // before its parent's.
    std::vector<Node> nodes;
    for (cdsAcGroup.First(); !cdsAcGroup.Eof(); cdsAcGroup.Next()) {
        auto* item = new QStandardItem(cdsAcGroup.FieldByName(QStringLiteral("ACNAME")).AsString());
        // The code travels with the item, and cxDBTreeAcGroupClick reads it back to filter the
        // accounts.
        item->setData(cdsAcGroup.FieldByName(QStringLiteral("CODE")).AsString().trimmed(), Qt::UserRole);
        const int id = cdsAcGroup.FieldByName(QStringLiteral("ID")).AsInteger();
        nodes.push_back({id, cdsAcGroup.FieldByName(QStringLiteral("PARENTID")).AsInteger(), item});
        items.insert(id, item);
    }
    // Root value -1: a node whose parent is -1, or is not listed, stands at the top.
    for (const Node& node : nodes) {
        // value() gives null for an id that is not in the hash. If group 5 names parent 2 and 2
        // was not loaded, 5 moves to the top instead of vanishing. A node naming itself is treated
        // as a root as well, so it is never appended to itself.
        QStandardItem* parent = node.parent == -1 || node.parent == node.id ? nullptr : items.value(node.parent);
        (parent ? parent : treeModel->invisibleRootItem())->appendRow(node.item);
    }
    // FormShow takes the first group's code from the current record, so the set must not be left
    // at its end.
    cdsAcGroup.First();
}

// Works with the rule_ that FormShow read, so FormShow has to come first. Refresh comes here too
// and uses the same rule again.
void TLedgerForm::LoadAcList()
{
    TdmAccounts& dm = dmAccounts();
    OpenAcList(cdsAcList, rule_, dm.AC_ActiveFinYrCode(), dm.AC_BaseCurrencyDecimals());
}

DebitCredit TLedgerForm::GetRetainedEarnings(const QDate& asOnDate) const
{
    TdmAccounts& dm = dmAccounts();
    QSqlQuery pl = ExecuteWithParams(AccountsConnection(), QStringLiteral("SELECT FIRST 1 PL_ACCODE FROM DEFA_AC"));
    // With no default profit-and-loss account the result is an empty DebitCredit.
    if (!pl.next())
        return {};
    // The leading :: reaches the free function; without it the name would find this method.
    return ::GetRetainedEarnings(AccountsConnection(), pl.value(0).toString().trimmed(), dm.AC_ActiveFinYrCode(),
                                 asOnDate, dm.AC_BaseCurrencyDecimals());
}

void TLedgerForm::filterAccounts(const QString& codePrefix)
{
    QString pattern = codePrefix.trimmed();
    // A quote in the code would end the filter's string early, so it is doubled: A'B becomes A''B.
    pattern.replace(u'\'', QStringLiteral("''"));
    // Only %1 is replaced and the last % stays as the wildcard. Code 0102 gives LIKE '0102%',
    // which takes in that group and those whose codes begin with it; an empty code gives '%',
    // which any code matches.
    cdsAcList.SetFilter(QStringLiteral("L3_CODE LIKE '%1%'").arg(pattern));
    cdsAcList.SetFiltered(true);
    // Ticks do not carry over from one group to the next, so a run covers only accounts ticked
    // since the last change of group.
    cxgrdLedgerAcDBTableView->clearSelection();
}

void TLedgerForm::cxDBTreeAcGroupClick(const QModelIndex& index)
{
    filterAccounts(index.data(Qt::UserRole).toString());
}

void TLedgerForm::cxBtnRefreshClick()
{
    LoadAcList();
}

// Sets both dates from the chosen period. For the third period of a year starting in January, the
// range is 1 to 31 March, or 1 January to 31 March with "Upto" ticked. With no period chosen the
// dates stay as they are.
void TLedgerForm::cxLkpPeriodPropertiesChange()
{
    const int index = cxLkpPeriod->currentIndex();
    if (periodStarts_.empty() || index < 0 || size_t(index) >= periodStarts_.size())
        return;
    cxdeFrmDate->setDate(periodStarts_.front());
    if (!cxCbUpto->isChecked())
        cxdeFrmDate->setDate(periodStarts_[size_t(index)]);
    cxdeToDate->setDate(periodEnds_[size_t(index)]);
    // Setting the date from code does not emit editingFinished, so the fallback date for the check
    // is updated here. It is read back from the editor to hold what the editor accepted.
    lastValidTo_ = cxdeToDate->date();
}

void TLedgerForm::cxCbUptoPropertiesChange()
{
    cxLkpPeriodPropertiesChange();
}

// Both ends of the year are allowed. A date that passes becomes the one to return to after a later
// bad entry.
bool TLedgerForm::cxdeToDatePropertiesValidate()
{
    const TdmAccounts& dm = dmAccounts();
    const QDate to = cxdeToDate->date();
    if (to >= dm.AC_TrStDate() && to <= dm.AC_TrEnDate()) {
        lastValidTo_ = to;
        return true;
    }
    // The good date goes back before the message appears, so if the editor reports again on losing
    // focus, it is checked with a valid date.
    cxdeToDate->setDate(lastValidTo_);
    ui::ShowError(QStringLiteral("Invalid Date!  Please select the date within active financial year"));
    return false;
}

void TLedgerForm::cxrgbPrintOptionClick()
{
    // The captions follow the order of the output choices: Screen, Printer, Excel.
    const char* captions[] = {"Preview", "Print", "Generate"};
    cxbtnExecute->setText(QLatin1String(captions[Chosen(cxrgbPrintOption)]));
}

void TLedgerForm::rgOrientationClick()
{
    const int type = Chosen(rgOrientation);
    // Types 1 and 2 are the two landscape formats and 3 is the summary. The summary takes no
    // branch, department or job, so those choices are switched off for it.
    const bool landscape = type == 1 || type == 2;
    cxCbExpanded->setVisible(landscape);
    cbFCAmount->setVisible(landscape);
    for (auto* choice : {&cxRgBranchAll, &cxRgDeptAll, &cxRgJobAll})
        for (QRadioButton* r : *choice)
            r->setEnabled(type != 3);
    LookupChoicesChanged();
}

// Works out all three lookups afresh from the report type and the "Selected" buttons, so it can be
// called after a change to either.
void TLedgerForm::LookupChoicesChanged()
{
    const bool summary = Chosen(rgOrientation) == 3;
    cxLkpBranch->setEnabled(!summary && cxRgBranchAll[1]->isChecked());
    cxLkpDept->setEnabled(!summary && cxRgDeptAll[1]->isChecked());
    cxLkpJob->setEnabled(!summary && cxRgJobAll[1]->isChecked());
}

LedgerRequest TLedgerForm::Request()
{
    LedgerRequest request;
    const platform::db::Field& code = cdsAcList.FieldByName(QStringLiteral("AC_CODE"));
    const platform::db::Field& name = cdsAcList.FieldByName(QStringLiteral("AC_NAME"));
    // Only ticked rows become accounts, in the order the grid gives them. With none ticked the
    // request still goes out, with an empty account list.
    for (int row : cxgrdLedgerAcDBTableView->selectedDataRows())
        request.accounts.push_back({cdsAcList.ValueAt(row, code).toString(), cdsAcList.ValueAt(row, name).toString()});
    request.from = cxdeFrmDate->date();
    request.to = cxdeToDate->date();
    // The button index is cast straight to the enum, so the order of the buttons and of the enum
    // values must change together. The output choice below depends on the same match.
    request.type = LedgerReportType(Chosen(rgOrientation));
    // A summary leaves the branch, department and job at their defaults, even if "Selected" was
    // checked before the type was changed.
    if (request.type != LedgerReportType::Summary) {
        request.branchCode = chosenKey(cxRgBranchAll, *cxLkpBranch);
        // The text is copied even when the key is empty, so it is the key that tells whether the
        // filter applies.
        request.branchText = cxLkpBranch->currentText();
        request.jobNo = chosenKey(cxRgJobAll, *cxLkpJob);
        request.jobText = cxLkpJob->currentText();
        // A job and a department never filter together.
        if (!request.jobNo.isEmpty())
            cxRgDeptAll[0]->setChecked(true);
        // Must be read after the job, which may just have set the department back to "All". With
        // job 1001 and department 05 both selected, jobNo is 1001 and deptCode is empty, and the
        // screen shows the change.
        request.deptCode = chosenKey(cxRgDeptAll, *cxLkpDept);
        request.deptText = cxLkpDept->currentText();
    }
    request.output = LedgerOutput(Chosen(cxrgbPrintOption));
    request.hideZero = cbHideZero->isChecked();
    const bool landscape =
        request.type == LedgerReportType::LandscapeFormat1 || request.type == LedgerReportType::LandscapeFormat2;
    // The box is hidden for other types but keeps its tick, so the type is tested again here.
    request.fcAmount = landscape && cbFCAmount->isChecked();
    request.expanded = cxCbExpanded->isChecked();
    request.saveReport = cxCbSaveReport->isChecked();
    return request;
}

void TLedgerForm::cxbtnExecuteClick()
{
    // A named object lasts until the method returns and so spans the whole run; an unnamed one
    // would be gone before Run starts.
    const ButtonsOff off({cxbtnExecute});
    runs_->Run(Request());
}

void TLedgerForm::cxBtnPrintListClick()
{
    const QString format = platform::db::DateDisplayFormat();
    // The heading takes its dates from the editors as they stand now, not from the moment the list
    // was loaded.
    PreviewGrid(*cxgrdLedgerAcDBTableView, QStringLiteral("Ledger List Preview"),
                QStringLiteral("Ledger List\n\rFROM ") + cxdeFrmDate->date().toString(format) + QStringLiteral(" TO ")
                    + cxdeToDate->date().toString(format),
                true, true);
}

void TLedgerForm::btnExportClick()
{
    ui::GridRowsOptions rows;
    // Limits the export to the ticked rows, the same ones a run would use.
    rows.selectedOnly = true;
    const QString file = ExportGridAs(this, *cxgrdLedgerAcDBTableView, windowTitle(), QStringLiteral("Ledger List"), rows);
    // An empty name means there is no new file, so the path of the previous export is kept.
    if (!file.isEmpty())
        exportedFile = file;
}

void TLedgerForm::btnOpenReportClick()
{
    // Does nothing when the form has no host to create the viewer.
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(btnOpenReport->text(), 417));
}

void TLedgerForm::FormClose()
{
    // The same data module was given to TLedgerRuns, and what a run leaves in it would outlast
    // this form. The account filter is removed as well as the set closed, so it is not still in
    // force at the next opening.
    TdmFinRpt& finRpt = dmFinRpt();
    finRpt.cdsLedgerDet.Close();
    finRpt.cdsLedgMas.EmptyDataSet();
    finRpt.SelectedList.EmptyDataSet();
    finRpt.cdsLedgAcL.SetFilter(QString());
    finRpt.cdsLedgAcL.SetFiltered(false);
    finRpt.cdsLedgAcL.Close();
    cdsAcGroup.Close();
}

void TLedgerForm::closeEvent(QCloseEvent* event)
{
    // The clean-up hangs on the close event because btnCloseSel and the window frame both pass
    // through it.
    FormClose();
    QWidget::closeEvent(event);
}
