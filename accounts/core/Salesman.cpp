/*
 * Edits the salesmen on the shared small master form and adds a grid with the customers of each.
 * The layout function tells the base form which sets, fields and columns to use, and the
 * constructor puts the customer grid and its buttons under them. Form and grid work on the shared
 * sets of Masters(), so customers added or deleted go into cdsSalesmanCustomer and are written
 * with the form's save. The rebuild changes the customer lists outside that set and therefore
 * loads it again afterwards.
 */
#include "accounts/core/Salesman.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/SalesmanCustomerReport.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs while the base class is still waiting for its arguments, so it may use the shared sets but
// no member of the form. The department lookup is opened here, before the layout refers to it.
SmallMasterLayout salesmanLayout()
{
    TMasterSets& sets = Masters();
    TdmAccounts::OpenWhenClosed(sets.cdsDeptL);
    return {
        .set = &sets.cdsSalesMan,
        .details = {&sets.cdsSalesmanCustomer},
        .lookups = {&sets.cdsSalesmanL},
        .fields = {{.field = "SALESMAN_CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
                   {.field = "SALESMAN_NAME", .caption = "Name"},
                   {.field = "DEPTCODE", .caption = "Department", .kind = ui::EditorKind::Lookup,
                    .lookup = &sets.cdsDeptL, .lookupKeyField = "DEPTCODE", .lookupListFields = "DEPTNAME;DEPTCODE"},
                   {.field = "ISACTIVE", .caption = "Active", .kind = ui::EditorKind::Check}},
        .columns = {{.field = "SALESMAN_CODE", .caption = "Code"},
                    {.field = "SALESMAN_NAME", .caption = "Name"},
                    {.field = "DEPTCODE", .caption = "Department"},
                    {.field = "ISACTIVE", .caption = "Active", .editor = ui::ColumnEditor::Check}},
        .searchSql = "select SALESMAN_CODE, SALESMAN_NAME, DEPTCODE from SALESMAN",
        .keyField = "SALESMAN_CODE",
        .searchField = "SALESMAN_NAME",
    };
}

} // namespace

TSalesmanForm::TSalesmanForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Salesman"), salesmanLayout(), parent)
{
    TMasterSets& sets = Masters();
    TdmAccounts::OpenWhenClosed(sets.cdsCustomerL);
    // Closing first forces a fresh load, so the grid does not show rows kept from an earlier use
    // of the shared set.
    sets.cdsSalesmanCustomer.Close();
    sets.cdsSalesmanCustomer.Open();
    grdCustomers = new ui::DataGrid(pnlBody);
    grdCustomers->setObjectName(QStringLiteral("grdCustomers"));
    grdCustomers->setDataSet(&sets.cdsSalesmanCustomer);
    // Both columns edit CUST_CODE and differ only in what the lookup displays. Choosing a customer
    // by code or by name stores the same AC_CODE, and the other column follows.
    grdCustomers->setColumns({{.field = "CUST_CODE", .caption = "Code", .editor = ui::ColumnEditor::Lookup,
                               .lookup = &sets.cdsCustomerL, .lookupKeyField = "AC_CODE",
                               .lookupListField = "AC_CODE"},
                              {.field = "CUST_CODE", .caption = "Name", .editor = ui::ColumnEditor::Lookup,
                               .lookup = &sets.cdsCustomerL, .lookupKeyField = "AC_CODE",
                               .lookupListField = "AC_NAME"}});
    bodyLayout->addWidget(grdCustomers, 1);
    btnAddCustomer = new QPushButton(QStringLiteral("Add"), pnlBody);
    btnDeleteCustomer = new QPushButton(QStringLiteral("Delete"), pnlBody);
    btnRecreate = new QPushButton(QStringLiteral("Recreate Customer List"), pnlBody);
    btnRecreate->setToolTip(
        QStringLiteral("Recreate Salesman wise Customer List from the Last Invoice raised under an account"));
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlBody);
    auto* printMenu = new QMenu(btnPrint);
    actPrintAll = printMenu->addAction(QStringLiteral("All"));
    actPrintSelected = printMenu->addAction(QStringLiteral("Selected"));
    btnPrint->setMenu(printMenu);
    for (QPushButton* button : {btnAddCustomer, btnDeleteCustomer, btnRecreate, btnPrint})
        bodyLayout->addWidget(button);
    // PrintCustomers can raise, and an exception must not escape into Qt's event loop, so both
    // menu actions wrap their call in ui::Guarded.
    connect(actPrintAll, &QAction::triggered, this, [this] { ui::Guarded([this] { PrintCustomers(false); }); });
    connect(actPrintSelected, &QAction::triggered, this, [this] { ui::Guarded([this] { PrintCustomers(true); }); });

    // Save is bound to the method of this class, so that the check for an empty code runs ahead of
    // the base save.
    bindClick(btnSave, [this] { btnSaveClick(); });
    // The name sets is a reference to the shared sets, so the capture still refers to them after
    // the constructor has returned.
    bindClick(btnAddCustomer, [&sets] { sets.cdsSalesmanCustomer.Append(); });
    bindClick(btnDeleteCustomer, [&sets] {
        if (!sets.cdsSalesmanCustomer.IsEmpty())
            sets.cdsSalesmanCustomer.Delete();
    });
    bindClick(btnRecreate, [this] { btnRecreateClick(); });
}

// Defined here because the header only forward declares TSalesmanCustomerReport, and unique_ptr
// needs the complete type to delete it.
TSalesmanForm::~TSalesmanForm() = default;

// To Prepare an empty code means all salesmen. "Selected" without a current code therefore returns
// early, as it would otherwise print everybody. The report is built at the first print and kept
// for later ones.
void TSalesmanForm::PrintCustomers(bool selectedOnly)
{
    const QString code = selectedOnly ? trimmedValue(QStringLiteral("SALESMAN_CODE")) : QString();
    if (selectedOnly && code.isEmpty())
        return;
    if (!report_)
        report_ = std::make_unique<TSalesmanCustomerReport>();
    PrintReport(report_->Prepare(code), QStringLiteral("SALESMAN - CUSTOMER"), false);
}

void TSalesmanForm::btnSaveClick()
{
    // Raised before the base save is called, so a refused record leaves the entries on screen and
    // nothing written.
    if (trimmedValue(QStringLiteral("SALESMAN_CODE")).isEmpty())
        throw EZnException(QStringLiteral("Salesman Code cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}

// Replaces the lists of all salesmen, not just the current one, hence the question first. Any
// answer but Yes leaves everything as it was.
void TSalesmanForm::btnRecreateClick()
{
    if (ui::MessageDlg(QStringLiteral("This will recreate customer list for each salesman\nfrom the last invoice of the "
                                      "customer\nAre you sure you want to do this?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    btnRecreate->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives back the button and the cursor on each way out, also when the rebuild
    // or the reload below throws.
    struct Restore
    {
        QPushButton* button;
        ~Restore()
        {
            button->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{btnRecreate};
    RecreateSalesmanCustomers();
    TMasterSets& sets = Masters();
    // The rebuild does not go through this set, so its rows are out of date until it is loaded
    // again.
    sets.cdsSalesmanCustomer.Close();
    sets.cdsSalesmanCustomer.Open();
}
