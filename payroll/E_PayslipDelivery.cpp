/*
 * Builds a tabbed page over the four data sets of one delivery object and hands the user's choices
 * to that object, which prepares, sends and loads the data. Prepare has to run before anything can
 * be printed: it keeps a pointer to the caller's payslip lines and loads the month. Ticks made in
 * the print and email grids go into the delivery's data sets, so the button handlers pass no list
 * of employees. The sent log is loaded when its tab is opened and closed when another tab comes
 * forward.
 */
#include "payroll/E_PayslipDelivery.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "payroll/PayrollJournal.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using ui::ColumnEditor;
using ui::GridColumn;

namespace {

// Serves both as the tab's title and as the text by which cxPageControl2PageChanging recognises
// the log page, so the two cannot drift apart.
const QString LogPage = QStringLiteral("Email Send Log");

// Builds one employee grid over a list the caller owns. With selectable set, a check column bound
// to pselect comes first, writing 1 for ticked and 0 for unticked; the other columns are read-only
// either way.
ui::DataGrid* deliveryGrid(QWidget* parent, ClientDataSet& list, bool selectable)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setDataSet(&list);
    const QString salary = dmAccounts().BaseAmountFormat();
    std::vector<GridColumn> columns;
    if (selectable)
        columns.push_back(GridColumn{.field = "pselect", .caption = " ", .editor = ColumnEditor::Check,
                                     .immediatePost = true, .checkedValue = 1, .uncheckedValue = 0});
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ID", "ID"}, {"SALUTATION", "Title"}, {"EMPNAME", "Employee Name"}, {"EMAIL", "Email"},
             {"DEPT", "Department"}, {"POSITIONDESC", "Position"}, {"AC_NAME", "Payment A/c"}})
        columns.push_back(GridColumn{.field = field, .caption = caption, .readOnly = true});
    columns.push_back(GridColumn{.field = "SALARY", .caption = "Salary", .readOnly = true, .displayFormat = salary});
    grid->setColumns(columns);
    // Without the check column nothing is left to edit, so editing is turned off for the grid as a
    // whole.
    if (!selectable)
        grid->setEditingAllowed(false);
    return grid;
}

} // namespace

TPayslipDeliveryPage::TPayslipDeliveryPage(QWidget* parent) : QWidget(parent)
{
    // The grids are bound to data sets inside the delivery member, which exists before this body
    // runs; the destructor has to undo that binding.
    cxPageControl2 = new QTabWidget(this);
    cxGrid1 = deliveryGrid(this, delivery.cdsToPrint, true);
    cxGridEmail = deliveryGrid(this, delivery.cdsToEmail, true);
    cxGridNone = deliveryGrid(this, delivery.cdsNotToPrint, false);
    cxGridLog = new ui::DataGrid(this);
    cxGridLog->setEditingAllowed(false);
    cxGridLog->setDataSet(&delivery.cdsSentLog);
    cxGridLog->setColumns({{.field = "SENT_ON", .caption = "Sent On"},     {.field = "USER_ID", .caption = "User"},
                           {.field = "SENT_TO", .caption = "Sent To"},     {.field = "CONTACT_PERSON", .caption = "Name"},
                           {.field = "AC_CODE", .caption = "A/c Code"},    {.field = "STATUS", .caption = "Status"}});

    auto* printPage = new QWidget(this);
    auto* printBar = new QHBoxLayout;
    printBar->addWidget(new QLabel(QStringLiteral("Print"), printPage));
    cxSpinCopies = new QSpinBox(printPage);
    // The spin box keeps the number of copies between 1 and 4, so cxBtnPrintClick uses its value
    // without a further check.
    cxSpinCopies->setRange(1, 4);
    cxSpinCopies->setValue(1);
    printBar->addWidget(cxSpinCopies);
    printBar->addWidget(new QLabel(QStringLiteral("Copies of each Payslip"), printPage));
    cxBtnPrint = new QPushButton(QStringLiteral("Print"), printPage);
    printBar->addWidget(cxBtnPrint);
    printBar->addStretch();
    auto* printLayout = new QVBoxLayout(printPage);
    printLayout->addLayout(printBar);
    printLayout->addWidget(cxGrid1, 1);

    auto* emailPage = new QWidget(this);
    edSubject = new QLineEdit(emailPage);
    edMessage = new QPlainTextEdit(emailPage);
    edMessage->setMaximumHeight(70);
    cxButton1 = new QPushButton(QStringLiteral("Send"), emailPage);
    auto* mailForm = new QFormLayout;
    mailForm->addRow(QStringLiteral("Subject"), edSubject);
    mailForm->addRow(QStringLiteral("Message"), edMessage);
    auto* emailLayout = new QVBoxLayout(emailPage);
    auto* emailTop = new QHBoxLayout;
    emailTop->addLayout(mailForm, 1);
    emailTop->addWidget(cxButton1, 0, Qt::AlignBottom);
    emailLayout->addLayout(emailTop);
    emailLayout->addWidget(cxGridEmail, 1);

    cxPageControl2->addTab(printPage, QStringLiteral("To Print"));
    cxPageControl2->addTab(emailPage, QStringLiteral("To Email"));
    // Qt reads a single ampersand in a tab title as a shortcut mark, so it is doubled to show one.
    cxPageControl2->addTab(cxGridNone, QStringLiteral("Not to Print && Email"));
    cxPageControl2->addTab(cxGridLog, LogPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxPageControl2);

    connect(cxBtnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnPrintClick(); }); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxButton1Click(); }); });
    // Connected after the tabs are added, because adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(cxPageControl2, &QTabWidget::currentChanged, this,
            [this] { ui::Guarded([this] { cxPageControl2PageChanging(); }); });
    // cxGrid1DBTableView1pselectHeaderClick, cxGridDBTableView1PSELECTHeaderClick
    for (ui::DataGrid* grid : {cxGrid1, cxGridEmail})
        connect(grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int section) {
            // The column is looked up at the time of the click, so the test does not depend on a
            // fixed position. Clicks on other headers do nothing here.
            if (section == grid->columnOf(QStringLiteral("pselect")))
                ui::Guarded([grid] { TPayslipDelivery::InvertSelection(*grid->dataSet()); });
        });
}

// Members are destroyed before the QWidget base deletes its child widgets, so the grids outlive
// the delivery and its data sets. Unbinding them here keeps them from holding pointers to
// destroyed sets.
TPayslipDeliveryPage::~TPayslipDeliveryPage()
{
    for (ui::DataGrid* grid : {cxGrid1, cxGridEmail, cxGridNone, cxGridLog})
        grid->setDataSet(nullptr);
}

// Keeps the address of payslipLines, not a copy, so the caller's set must stay alive for as long
// as this page may print. Calling it again for another month overwrites whatever the user typed as
// subject and message.
void TPayslipDeliveryPage::Prepare(const TPayslipReports::Month& month, ClientDataSet& payslipLines)
{
    payslipLines_ = &payslipLines;
    const QString monthYear = payroll::MonthYearText(month.start);
    edMessage->setPlainText(QStringLiteral("Please find attached Payslip for ") + monthYear);
    edSubject->setText(QStringLiteral("Payslip for ") + monthYear);
    delivery.Load(month);
}

void TPayslipDeliveryPage::cxBtnPrintClick()
{
    // The null test comes first because the call after it dereferences the pointer. Before
    // Prepare, or when the delivery reports that it prepared nothing, the click ends without
    // printing.
    if (!payslipLines_ || !delivery.PrepareSelectedPayslips(*payslipLines_))
        return;
    // This is a reference to the delivery's report, not a copy, so the copies and collation are
    // set on it anew before each print.
    report::Report& payslips = delivery.reports.PayslipReport();
    payslips.copies = cxSpinCopies->value();
    payslips.collation = false;
    PrintReport(payslips, QStringLiteral("Payslip"), false);
}

void TPayslipDeliveryPage::cxButton1Click()
{
    TPayslipDelivery::Sent sent;
    {
        // The inner block ends the wait cursor before the result message appears, and the guard
        // restores it even if sending throws. Override cursors are stacked in Qt, so each set
        // needs its own restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Subject and message are read at the click, so the user's changes to the prepared texts
        // are what is sent.
        sent = delivery.SendSelected(edSubject->text(), edMessage->toPlainText());
    }
    ui::MessageDlg(TPayslipDelivery::SentText(sent), ui::MsgType::Information, ui::MsgButton::Ok);
}

void TPayslipDeliveryPage::cxPageControl2PageChanging()
{
    // currentChanged arrives after the switch, so currentIndex is already the new page. Closing
    // the log on the other pages means that each return to it loads the log afresh.
    if (cxPageControl2->tabText(cxPageControl2->currentIndex()) == LogPage)
        delivery.LoadSentLog();
    else
        delivery.cdsSentLog.Close();
}
