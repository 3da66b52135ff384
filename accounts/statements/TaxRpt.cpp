/*
 * Runs the tax report screen: it loads a register for a date range into a grid and fills a return
 * workbook from it. Generate picks the kind, opens cdsVatReport and has buildGrid lay out
 * columns_; where the kind has a workbook, the return tab then appears. That tab loads a stored
 * template into book_ and the viewer, Refresh fills book_ from the same cdsVatReport, and Export
 * writes its bytes to disk. The return therefore needs a generated register first, and a new
 * Generate drops the workbook. The viewer holds its own load of the bytes, so each change to book_
 * has to be loaded into it again.
 */
#include "accounts/statements/TaxRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TaxReturnFill.h"
#include "accounts/statements/TaxTemplates.h"
#include "accounts/statements/TradingTaxRegisters.h"
#include "accounts/statements/WorkbookView.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/ComboPopup.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/xlsx/WorkbookEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

// Restores the cursor and the buttons however a long step ends.
class BusyScreen
{
public:
    // The callback gets false here and true in the destructor, so whatever it captures must
    // outlive this object.
    explicit BusyScreen(std::function<void(bool)> buttons) : buttons_(std::move(buttons))
    {
        buttons_(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyScreen()
    {
        // Qt stacks override cursors, so each one set needs exactly one restore.
        QApplication::restoreOverrideCursor();
        buttons_(true);
    }
    BusyScreen(const BusyScreen&) = delete;
    BusyScreen& operator=(const BusyScreen&) = delete;

private:
    std::function<void(bool)> buttons_;
};

QString dateText(const QDate& date)
{
    return date.toString(QtDateFormat(gvDateFormat));
}

// Gives an empty string when there is no login data module, its company data set is closed or the
// field does not exist, so callers need no checks of their own.
QString companyValue(const char* field)
{
    if (!LoginDataMod || !LoginDataMod->cdsCompany.Active())
        return {};
    const platform::db::Field* f = LoginDataMod->cdsCompany.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

} // namespace

// Builds widgets and layouts first, connects signals next and loads data last. The tab signal is
// connected after the tabs are added, so pageChanged does not run, and does not read templates,
// during construction.
TTaxRptForm::TTaxRptForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tax Report"));
    TdmAccounts& dm = dmAccounts();
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    cxbtnExecute = new QPushButton(QStringLiteral("Generate"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    // There is nothing to print or export until a register has been generated; setButtons switches
    // both on afterwards.
    btnExport->setEnabled(false);
    btnPrint->setEnabled(false);

    gbBranch = new QGroupBox(QStringLiteral("Branch"), this);
    cmbBranch = new QComboBox(gbBranch);
    lblReg = new QLabel(gvReg1Caption.isEmpty() ? QStringLiteral("Reg#") : gvReg1Caption, gbBranch);
    lblRegNo = new QLabel(gbBranch);
    auto* branchLayout = new QHBoxLayout(gbBranch);
    branchLayout->addWidget(cmbBranch);
    branchLayout->addWidget(lblReg);
    branchLayout->addWidget(lblRegNo);

    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, true, this);
    cxcbItemDesc = new QCheckBox(QStringLiteral("Show Item details on Narration column"), this);
    // The choice feeds InventoryRegisterSql alone, so it is offered only where the packages
    // contain IV.
    cxcbItemDesc->setVisible(gvModules.contains(QLatin1String("IV"), Qt::CaseInsensitive));
    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);
    lblNote->hide();

    pcMain = new QTabWidget(this);
    tsReport = new QWidget(pcMain);
    cxGrid1DBTableView1 = new ui::DataGrid(tsReport);
    cxGrid1DBTableView1->setEditingAllowed(false);
    cxGrid1DBTableView1->setFindPanelVisible(true);
    cxGrid1DBTableView1->setGroupFooters(true);
    cxGrid1DBTableView1->setFooterCaption(QStringLiteral("    Total "));
    auto* reportLayout = new QVBoxLayout(tsReport);
    reportLayout->addWidget(cxGrid1DBTableView1);
    pcMain->addTab(tsReport, QStringLiteral("Report"));

    tsVATReturn = new QWidget(pcMain);
    cmbTemplate = new QComboBox(tsVATReturn);
    cmbTemplate->setMinimumWidth(250);
    ui::setContainsSearch(*cmbTemplate);
    btnAdd = new QPushButton(QStringLiteral("Add"), tsVATReturn);
    cxButton1 = new QPushButton(QStringLiteral("Delete"), tsVATReturn);
    btnOpen = new QPushButton(QStringLiteral("Refresh"), tsVATReturn);
    btnSave = new QPushButton(QStringLiteral("Export"), tsVATReturn);
    sp = new WorkbookView(tsVATReturn);
    auto* templateBar = new QHBoxLayout;
    templateBar->addWidget(cmbTemplate);
    for (QPushButton* b : {btnAdd, cxButton1, btnOpen, btnSave})
        templateBar->addWidget(b);
    templateBar->addStretch();
    auto* returnLayout = new QVBoxLayout(tsVATReturn);
    returnLayout->addLayout(templateBar);
    returnLayout->addWidget(sp);
    pcMain->addTab(tsVATReturn, QStringLiteral("VAT Return Form"));
    // Stays hidden until cxbtnExecuteClick finds a kind that has a return workbook.
    pcMain->setTabVisible(1, false);

    auto* left = new QVBoxLayout;
    for (QPushButton* b : {cxbtnExecute, btnExport, btnPrint, cxbtnCancel})
        left->addWidget(b);
    left->addStretch();
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(gbBranch);
    criteria->addWidget(gbPeriod);
    criteria->addWidget(cxcbItemDesc);
    criteria->addStretch();
    criteria->addWidget(CloseBtn);
    auto* right = new QVBoxLayout;
    right->addLayout(criteria);
    right->addWidget(lblNote);
    right->addWidget(pcMain);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cxbtnExecute, &QPushButton::clicked, this, &TTaxRptForm::cxbtnExecuteClick);
    connect(btnPrint, &QPushButton::clicked, this, &TTaxRptForm::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TTaxRptForm::btnExportClick);
    connect(btnAdd, &QPushButton::clicked, this, &TTaxRptForm::btnAddClick);
    connect(cxButton1, &QPushButton::clicked, this, &TTaxRptForm::cxButton1Click);
    connect(btnOpen, &QPushButton::clicked, this, &TTaxRptForm::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TTaxRptForm::btnSaveClick);
    connect(pcMain, &QTabWidget::currentChanged, this, &TTaxRptForm::pageChanged);
    // activated fires only on a choice by the user. Code that changes the combo, as loadTemplates
    // does, has to call templateChosen itself when it wants the workbook loaded.
    connect(cmbTemplate, &QComboBox::activated, this, &TTaxRptForm::templateChosen);
    // A change of dates leads back to the report page, where Generate is enabled again through
    // pageChanged.
    connect(gbPeriod, &ReportPeriodBox::datesChanged, this, [this] {
        if (pcMain->currentWidget() == tsVATReturn)
            pcMain->setCurrentWidget(tsReport);
    });

    CurrFmt = GetPlainFormat(dm.AC_BaseCurrencyDecimals());
    const QSqlDatabase db = AccountsConnection();
    // Each item carries the branch code and its registration number as a two-string list, in the
    // order branchChosen reads them.
    for (QSqlQuery q = platform::db::execute(db, QStringLiteral("SELECT BRANCH_CODE, BRANCH_NAME, REGNO1 FROM BRANCH "
                                                                "ORDER BY BRANCH_NAME"));
         q.next();)
        cmbBranch->addItem(q.value(1).toString(), QStringList{q.value(0).toString(), q.value(2).toString()});
    const auto branchChosen = [this] {
        // With no branch the list is empty and value() returns an empty string, so BranchCode and
        // the label end up empty.
        const QStringList row = cmbBranch->currentData().toStringList();
        BranchCode = row.value(0);
        lblRegNo->setText(row.value(1));
    };
    connect(cmbBranch, &QComboBox::currentIndexChanged, this, branchChosen);
    gbBranch->setVisible(cmbBranch->count() > 0);
    // The first item became current while the combo was being filled, before the signal was
    // connected, so the handler is run once by hand.
    branchChosen();

    gbPeriod->LoadPeriods(db, dm.AC_ActiveFinYrCode());
    gbPeriod->SelectCurrentMonth(QDate::currentDate());
    // Set after SelectCurrentMonth on purpose: these two dates replace whatever range the month
    // choice left.
    gbPeriod->deFrom->setDate(dm.AC_TrStDate());
    gbPeriod->deTo->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));

    cdsVatReport.SetConnection(db);
    cdsVatReport.SetReadOnly(true);
    cxGrid1DBTableView1->setDataSet(&cdsVatReport);
}

TTaxRptForm::~TTaxRptForm()
{
    // The grid is a child widget, which the QWidget base deletes only after the members of this
    // class are gone. It has to let go of the data set first.
    cxGrid1DBTableView1->setDataSet(nullptr);
    cdsVatReport.Close();
}

// Covers the three actions on the report page; both close buttons stay usable throughout.
void TTaxRptForm::setButtons(bool enabled)
{
    for (QPushButton* b : {cxbtnExecute, btnExport, btnPrint})
        b->setEnabled(enabled);
}

QString TTaxRptForm::periodText() const
{
    return dateText(gbPeriod->deFrom->date()) + QStringLiteral(" - ") + dateText(gbPeriod->deTo->date());
}

// Clears everything that belonged to the previous register, then chooses the kind, loads the rows
// and rebuilds the grid. The return tab is shown again only as the last step, so a failure on the
// way leaves it hidden.
void TTaxRptForm::cxbtnExecuteClick()
{
    // Runs with true when the function is left, also by an exception, and then opens all groups
    // once more.
    BusyScreen busy([this](bool on) {
        setButtons(on);
        if (on)
            cxGrid1DBTableView1->expandAll();
    });
    pcMain->setCurrentWidget(tsReport);
    pcMain->setTabVisible(1, false);
    sp->Clear();
    book_.reset();
    lblNote->hide();
    kind_ = ChooseTaxRegister(gvModules, dmAccounts().AC_BaseCurrency());
    const bool trading = kind_ == TaxRegisterKind::Inventory || kind_ == TaxRegisterKind::Gst;
    // Missing tables do not stop the report: the note appears above the grid and the register is
    // still built.
    if (trading && !InventoryTablesPresent(AccountsConnection())) {
        lblNote->setText(InventoryRegisterLeftOut);
        lblNote->show();
    }
    // The grid is detached while the data set is closed and given new fields; buildGrid attaches
    // it again.
    cxGrid1DBTableView1->setDataSet(nullptr);
    cdsVatReport.Close();
    const QDate from = gbPeriod->deFrom->date();
    const QDate to = gbPeriod->deTo->date();
    columns_ = TaxRegisterColumns(kind_, gvReg1Caption);
    if (kind_ == TaxRegisterKind::Gst) {
        // The branch goes to the GST register only; the other kinds get just the two dates. An
        // empty string stands for a company without branches.
        const QString branch = cmbBranch->count() > 0 ? BranchCode : QString();
        const GstRegister gst = BuildGstRegister(AccountsConnection(), from, to, branch, gvReg1Caption);
        SetGstRegister(cdsVatReport, gst, from, to, branch);
        // Replaces the columns set above, because the GST columns come out of the build together
        // with its rows.
        columns_ = gst.columns;
    } else {
        cdsVatReport.SetCommandText(kind_ == TaxRegisterKind::Shipping  ? ShippingRegisterSql()
                                    : kind_ == TaxRegisterKind::Inventory ? InventoryRegisterSql(cxcbItemDesc->isChecked())
                                                                          : AccountsRegisterSql());
        cdsVatReport.SetParam(QStringLiteral("FROMDATE"), from);
        cdsVatReport.SetParam(QStringLiteral("TODATE"), to);
    }
    cdsVatReport.Open();
    // Needs the open data set, since the fields and their types are read from it. Columns that are
    // not summed get no format in buildGrid and depend on this one.
    for (int i = 0; i < cdsVatReport.FieldCount(); ++i)
        if (cdsVatReport.Fields(i).DataType() == platform::db::FieldType::Float)
            cdsVatReport.Fields(i).SetDisplayFormat(CurrFmt);
    cdsVatReport.First();
    buildGrid();
    pcMain->setTabVisible(1, HasReturnWorkbook(kind_));
}

// Turns columns_ into grid columns. kind_ and columns_ must come from the same run, as the group
// field and the total's format are chosen by kind.
void TTaxRptForm::buildGrid()
{
    std::vector<ui::GridColumn> columns;
    for (const TaxRegisterColumn& c : columns_) {
        ui::GridColumn column{.field = c.field, .caption = c.caption, .width = c.width, .visible = c.visible};
        // grandTotal has an effect only together with summed: a column with grandTotal alone gets
        // neither a group sum nor a footer sum.
        if (c.summed) {
            column.displayFormat = CurrFmt;
            column.summary = ui::SummaryKind::Sum;
            // The shipping register's one grand total, its calculated tax, is shown with thousands.
            column.summaryFormat = kind_ == TaxRegisterKind::Shipping && c.grandTotal ? QStringLiteral("#,0.00") : CurrFmt;
            column.footerSummary = c.grandTotal;
        }
        columns.push_back(column);
    }
    cxGrid1DBTableView1->setDataSet(&cdsVatReport);
    cxGrid1DBTableView1->setColumns(columns);
    cxGrid1DBTableView1->groupBy({TaxRegisterGroupField(kind_)});
    // Comes last because the groups exist only after groupBy.
    cxGrid1DBTableView1->expandAll();
}

void TTaxRptForm::btnPrintClick()
{
    pcMain->setCurrentWidget(tsReport);
    const QString range = QStringLiteral("FROM ") + dateText(gbPeriod->deFrom->date()) + QStringLiteral(" TO ") +
                          dateText(gbPeriod->deTo->date());
    QString title = QStringLiteral("TAX REPORT\n\r") + range;
    // The branch is named only under the trading layout setting and with a branch chosen;
    // otherwise the plain title above stands.
    if (TaxReportLayoutSetting() == TaxReportLayout::Trading && !BranchCode.isEmpty())
        title = QStringLiteral("TAX REPORT FOR ") + cmbBranch->currentText() + QStringLiteral(" BRANCH \n\r") + range;
    PreviewGrid(*cxGrid1DBTableView1, QStringLiteral("Tax Report Preview"), title, false, true);
}

void TTaxRptForm::btnExportClick()
{
    pcMain->setCurrentWidget(tsReport);
    ExportGridWithDialog(this, *cxGrid1DBTableView1, QStringLiteral("Tax Report"));
}

// Generate, Export and Print act on the report grid, so they are off while the return tab is in
// front.
void TTaxRptForm::pageChanged(int index)
{
    const bool returnTab = pcMain->widget(index) == tsVATReturn;
    setButtons(!returnTab);
    if (!returnTab)
        return;
    loadTemplates(0);
    // With no stored template the tab just stays empty. Calling templateChosen here would open the
    // file dialog merely because the tab was clicked.
    if (!templates_.empty())
        templateChosen();
}

// Rebuilds the combo from the database and selects the given id. With ids 4, 7 and 9, a selectId
// of 7 selects row 1; an id that is not in the list, such as the 0 other callers pass, selects the
// first row, and an empty list selects none.
void TTaxRptForm::loadTemplates(int selectId)
{
    templates_ = ListTaxTemplates(SecondConnection());
    cmbTemplate->clear();
    int selected = 0;
    for (size_t i = 0; i < templates_.size(); ++i) {
        cmbTemplate->addItem(templates_[i].name, templates_[i].id);
        if (templates_[i].id == selectId)
            selected = int(i);
    }
    cmbTemplate->setCurrentIndex(templates_.empty() ? -1 : selected);
}

// 0 means that no template is selected; callers test for an id above 0.
int TTaxRptForm::currentTemplateId() const
{
    return cmbTemplate->currentIndex() < 0 ? 0 : cmbTemplate->currentData().toInt();
}

// Offers to add a template when there is none, and returns false if the user cancels. btnAddClick
// calls templateChosen, which comes back here, but by then the list holds the new template and the
// dialog is not opened again.
bool TTaxRptForm::ensureTemplate()
{
    if (templates_.empty())
        btnAddClick();
    return currentTemplateId() > 0;
}

// Loads the stored template, unfilled, into both book_ and the viewer. Any figures filled in
// before are lost; btnOpenClick relies on that.
void TTaxRptForm::templateChosen()
{
    if (!ensureTemplate())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QByteArray file = TaxTemplateFile(SecondConnection(), currentTemplateId());
    // The old workbook goes before the new one is parsed. If parsing throws, book_ stays null and
    // btnSaveClick does nothing.
    book_.reset();
    sp->Clear();
    book_ = std::make_unique<xlsx::WorkbookEdit>(file);
    sp->Load(file);
}

// Stores a workbook file under the name derived from its path. An existing template of that name
// keeps its id and gets the new content, after a question; otherwise a new one is added. Either
// way it ends up selected and loaded.
void TTaxRptForm::btnAddClick()
{
    const QString path = AskOpenWorkbook(this);
    if (path.isEmpty())
        return;
    const QString name = TaxTemplateName(path);
    const QByteArray file = ReadTemplateFile(path);
    const QSqlDatabase db = SecondConnection();
    int id = FindTaxTemplate(db, name);
    if (id > 0) {
        if (ui::MessageDlg(QStringLiteral("This Excel template already exists!  Do you want to replace?"),
                           ui::MsgType::Warning, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
            return;
        ReplaceTaxTemplate(db, id, file);
    } else {
        id = AddTaxTemplate(db, name, file);
    }
    loadTemplates(id);
    templateChosen();
}

void TTaxRptForm::cxButton1Click()
{
    const int id = currentTemplateId();
    // The id is tested first, so no confirmation is asked when nothing is selected.
    if (id <= 0 || !ConfirmTemplateDelete())
        return;
    // Noted before loadTemplates rebuilds the combo and moves the selection to the first row.
    const int row = cmbTemplate->currentIndex();
    DeleteTaxTemplate(SecondConnection(), id);
    loadTemplates(0);
    book_.reset();
    sp->Clear();
    if (!templates_.empty()) {
        // Selects the template that moved into the deleted one's place, or the new last one:
        // deleting row 2 of three leaves two, and min(2, 1) gives row 1.
        cmbTemplate->setCurrentIndex(std::min(row, int(templates_.size()) - 1));
        templateChosen();
    }
}

// Reloads the template, fills it from the register on the report page and shows the result.
// Without the reload, a second Refresh would write into a workbook that already holds rows and
// inserted lines.
void TTaxRptForm::btnOpenClick()
{
    if (!ensureTemplate())
        return;
    templateChosen();  // every fill starts from the stored template
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The setting alone does not decide the layout: a register without ACCOUNT1 is filled with the
    // trader's cells even when the setting says Shipping.
    FillReturnWorkbook(*book_, cdsVatReport, ReturnLayoutFor(cdsVatReport, TaxReportLayoutSetting()), periodText(),
                       companyValue("VAT_REGNO"));
    cdsVatReport.First();
    // The viewer still shows the bare template at this point, so the filled bytes are loaded into
    // it.
    sp->Load(book_->bytes());
}

// Saves book_ in its present state, which is the bare template until Refresh has filled it.
void TTaxRptForm::btnSaveClick()
{
    if (!book_)
        return;
    // A template named Return for January to March of year 24 suggests "Return  Jan24-Mar24.xlsx".
    const QString name = cmbTemplate->currentText() + QStringLiteral("  ") +
                         gbPeriod->deFrom->date().toString(QStringLiteral("MMMyy")) + QLatin1Char('-') +
                         gbPeriod->deTo->date().toString(QStringLiteral("MMMyy")) + QStringLiteral(".xlsx");
    const QString path = AskSaveWorkbook(this, name, QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    const QByteArray data = book_->bytes();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
    // short write leaves an existing workbook as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    // Comes after commit, because only then does the finished file stand at the path.
    if (gvWebMode)
        HandOverWorkbook(path);
}
