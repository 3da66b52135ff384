/*
 * Shows and edits the customers held in the data module's cdsCustomer set, with the alternate
 * address in cdsAcRemarks. The constructor reopens both sets, binds the panels and the list to
 * them, and routes the buttons and state changes to the handlers here. A save flushes the editors,
 * runs the module's checks and then its write, while an undo drops what either set still has
 * pending. Export and import both follow the columns visible in the list, so the user's layout
 * decides which fields travel. The right to create a booking party is kept in bookingPartyShown_
 * and read again at the save.
 */
#include "shipping/masters/S_Customer.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/masters/MasterFieldLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// The constructor restores and closeEvent saves under this same section; a layout saved under
// another name would not be found again.
const QString layoutSection = QStringLiteral("cxGrid1DBTableView1");

// Chooses the label of BUSINESS_NO by the BC_CODE of the first COMPANY row. The code is trimmed
// before it is compared, so "AUD " still gives "ABN", while a blank or unlisted code such as "EUR"
// ends at "Reg No.".
QString businessNoCaption()
{
    const QString currency = platform::db::selectValue(AccountsConnection(), QStringLiteral("select first 1 BC_CODE from COMPANY"))
                                 .toString()
                                 .trimmed();
    if (currency == QLatin1String("AUD"))
        return QStringLiteral("ABN");
    if (currency == QLatin1String("USD"))
        return QStringLiteral("RN");
    if (currency == QLatin1String("BHD"))
        return QStringLiteral("CR No:");
    return QStringLiteral("Reg No.");
}

// Sets the shared addressEditors() between the name and code and the country code, so a change to
// that shared list also changes this page.
std::vector<ui::FieldEditor> addressFields()
{
    std::vector<ui::FieldEditor> fields = {{.field = "CUSTNAME", .caption = "Customer Name", .charCase = ui::CharCase::Upper},
                                           {.field = "CODE", .caption = "Code"}};
    const std::vector<ui::FieldEditor> address = addressEditors();
    fields.insert(fields.end(), address.begin(), address.end());
    fields.push_back({.field = "COUNTRY_CODE", .caption = "Country Code"});
    return fields;
}

// The right-hand column of the address page: the numbers and the kind of the party, level with
// the address so that the page and the list below both fit a laptop's display.
std::vector<ui::FieldEditor> contactFields()
{
    // The radio groups store one letter, and "A" has two meanings: Both in IMP_EXP_TAG, All in
    // ACTIVE_TAG. Despite its name, ACTIVE_TAG holds the kind of party.
    return {{.field = "AREA_CODE", .caption = "Area Code"},
            {.field = "TELEPHONE1", .caption = "Tel (1)"},
            {.field = "TELEPHONE2", .caption = "Tel (2)"},
            {.field = "FACSIMILE", .caption = "Fax"},
            {.field = "EMAIL", .caption = "E-Mail"},
            {.field = "EMAIL2", .caption = "E-Mail 2"},
            {.field = "EMAIL3", .caption = "E-Mail 3"},
            {.field = "BUSINESS_NO", .caption = businessNoCaption()},
            {.field = "IMP_EXP_TAG", .caption = "Operation", .kind = ui::EditorKind::Radio,
             .choices = {{.caption = "Import", .value = "I"}, {.caption = "Export", .value = "E"}, {.caption = "Both", .value = "A"}},
             .columns = 3},
            {.field = "ACTIVE_TAG", .caption = "Type", .kind = ui::EditorKind::Radio,
             .choices = {{.caption = "Shipper", .value = "S"}, {.caption = "Consignee", .value = "C"},
                         {.caption = "Notify", .value = "N"}, {.caption = "All", .value = "A"}},
             .columns = 4}};
}

// An empty regCaption leaves out the REGNO11 editor altogether, so a company without a REG1CAPTION
// is not offered a field with no label.
std::vector<ui::FieldEditor> altAddressFields(const QString& regCaption)
{
    std::vector<ui::FieldEditor> fields = {{.field = "AC_NAME11", .caption = "Name"},
                                           {.field = "ADDRESS11", .caption = "Address"},
                                           {.field = "ADDRESS12"},
                                           {.field = "ADDRESS13"},
                                           {.field = "TELEPHONE11", .caption = "Telephone 1"},
                                           {.field = "TELEPHONE12", .caption = "Telephone 2"},
                                           {.field = "EMAIL11", .caption = "E-Mail"}};
    if (!regCaption.isEmpty())
        fields.push_back({.field = "REGNO11", .caption = regCaption});
    return fields;
}

// The columns are read-only because entry goes through the panels above. They are also the fields
// that export and import start from, until the user hides some.
std::vector<ui::GridColumn> listColumns()
{
    std::vector<ui::GridColumn> columns;
    for (const char* field : {"CUSTNAME", "CONTACT_PERSON", "ADDRESS1", "ADDRESS2", "ADDRESS3", "CITY", "STATE", "COUNTRY",
                              "POSTAL_CODE", "TELEPHONE1", "TELEPHONE2", "FACSIMILE", "EMAIL", "CODE"})
        columns.push_back({.field = QLatin1String(field), .readOnly = true});
    return columns;
}

// Insert counts as editing too, so a new customer not yet posted locks the list just as a changed
// one does.
bool editing(const ClientDataSet& set)
{
    return set.State() == platform::db::DataSetState::Edit || set.State() == platform::db::DataSetState::Insert;
}

} // namespace

// The order matters: the sets are opened before the panels bind to them, the controls exist before
// showBookingParty touches them, and FormCreate comes last.
TS_CustomerForm::TS_CustomerForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Customers"));
    TdmShipping& dm = dmShipping();
    // cdsAcRemarks is closed before cdsCustomer and opened after it, so the alternate address is
    // not left open without its customers. Closing first makes Open start afresh if the shared
    // sets were already in use.
    dm.cdsAcRemarks.Close();
    dm.cdsCustomer.Close();
    dm.cdsCustomer.Open();
    dm.cdsAcRemarks.Open();

    pgMain = new QTabWidget(pnlBody);
    auto* addressPage = new QWidget(pgMain);
    auto* addressColumns = new QHBoxLayout(addressPage);
    pnlAddress = new ui::FieldPanel(&dm.cdsCustomer, addressFields(), addressPage);
    pnlContact = new ui::FieldPanel(&dm.cdsCustomer, contactFields(), addressPage);
    pnlContact->setFocusAfter(QStringLiteral("ACTIVE_TAG"), btnSave);
    addressColumns->addWidget(pnlAddress, 1);
    addressColumns->addWidget(pnlContact, 1);
    pgMain->addTab(addressPage, QStringLiteral("Address"));
    const QString regCaption =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("select first 1 REG1CAPTION from COMPANY")).toString().trimmed();
    pnlAltAddress = new ui::FieldPanel(&dm.cdsAcRemarks, altAddressFields(regCaption), pgMain);
    pgMain->addTab(pnlAltAddress, QStringLiteral("Alternate Address"));
    cxGrid1 = new ui::DataGrid(pnlBody);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(&dm.cdsCustomer);
    cxGrid1->setColumns(listColumns());
    placeEntryAndList(pgMain, cxGrid1);
    // Moving to another customer shows its address.
    connect(&dm.cdsCustomer, &ClientDataSet::currentChanged, this, [this] { pgMain->setCurrentIndex(0); });

    auto* bottom = new QHBoxLayout;
    cbCustomer = new QCheckBox(QStringLiteral("Booking Party"), pnlBody);
    cbCustomer->setProperty("tag", 101);  // ticked only while editing
    bottom->addWidget(cbCustomer);
    auto* note = new QLabel(QStringLiteral("(Also create this consignee/shipper details in customer master file)"), pnlBody);
    bottom->addWidget(note);
    bottom->addStretch(1);
    btnOptions = new QPushButton(QStringLiteral("Options"), pnlBody);
    auto* options = new QMenu(btnOptions);
    // An exception must not escape a Qt slot, and the import throws on a workbook without a
    // CUSTNAME column, so each option runs through Guarded.
    options->addAction(QStringLiteral("Update / Append from Customer List"), this,
                       [this] { ui::Guarded([this] { UpdateAppendfromCustomerList1Click(); }); });
    options->addAction(QStringLiteral("Export"), this, [this] { ui::Guarded([this] { N2Click(); }); });
    options->addAction(QStringLiteral("Import"), this, [this] { ui::Guarded([this] { Import1Click(); }); });
    btnOptions->setMenu(options);
    bottom->addWidget(btnOptions);
    bodyLayout->addLayout(bottom);

    // Must be set before the next call, which shows or hides the note through this pointer.
    lblBookingNote = note;
    showBookingParty();

    setEntrySource(&dm.cdsCustomer);
    // The alternate address set is watched as well, because dsEntryStateChange decides by the
    // state of both sets.
    watchStateOf(&dm.cdsAcRemarks);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    btnFind->setVisible(false);
    // Comes after setColumns, so that the saved layout is applied to columns that already exist.
    cxGrid1->restoreLayout(LayoutFile(), layoutSection);
    FormCreate();
}

// Closes in the same order as the constructor does, the alternate address first.
TS_CustomerForm::~TS_CustomerForm()
{
    TdmShipping& dm = dmShipping();
    dm.cdsAcRemarks.Close();
    dm.cdsCustomer.Close();
}

QString TS_CustomerForm::LayoutFile()
{
    return UserOutputFolder() + QStringLiteral("/SC01.ini");
}

// The rights are asked again at each show, and a tick left on the box is cleared with them.
void TS_CustomerForm::FormShow()
{
    pgMain->setCurrentIndex(0);
    showBookingParty();
}

// Keeps the answer in bookingPartyShown_, which saveCustomer checks together with the tick. The
// box is cleared on each call, so code that wants it ticked must do so afterwards, as
// TS_CustomerNewForm::FormShow does.
void TS_CustomerForm::showBookingParty()
{
    // Who may also make accounts customers: an accounts administrator, or a user who may add
    // here and add accounts customers.
    bookingPartyShown_ = IsAdministrator(gvUserID, QStringLiteral("AC")) ||
                         (gvCanAdd && HasAccess(110, QStringLiteral("AC"), QStringLiteral("Add")));
    cbCustomer->setVisible(bookingPartyShown_);
    lblBookingNote->setVisible(bookingPartyShown_);
    cbCustomer->setChecked(false);
}

// The base form decides first whether the window may close. A refused close leaves the event
// unaccepted, and then no layout is written.
void TS_CustomerForm::closeEvent(QCloseEvent* event)
{
    TBaseMasterForm::closeEvent(event);
    if (event->isAccepted())
        cxGrid1->saveLayout(LayoutFile(), layoutSection);
}

// The base starts the entry before the focus moves. The editor is tested for null and for being
// enabled, since a disabled widget cannot take the focus.
void TS_CustomerForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    cbCustomer->setChecked(false);
    pgMain->setCurrentIndex(0);
    if (QWidget* name = pnlAddress->editor(QStringLiteral("CUSTNAME")); name && name->isEnabled())
        name->setFocus();
}

// Turns to the address page even when the alternate address was in view.
void TS_CustomerForm::btnEditClick()
{
    TBaseMasterForm::btnEditClick();
    pgMain->setCurrentIndex(0);
}

// The result can be ignored: when the checks refuse, saveCustomer has already shown their list.
void TS_CustomerForm::btnSaveClick()
{
    saveCustomer();
}

// Ends in one of three ways: true when written, false when the checks refused and nothing was
// written, or an exception when the write itself failed.
bool TS_CustomerForm::saveCustomer()
{
    TdmShipping& dm = dmShipping();
    pgMain->setCurrentIndex(0);
    // Brings text still sitting in an editor into the sets. Without it the checks and the save
    // would miss the value typed last.
    ui::flushEditors(this);
    const QString errors = dm.CustomerErrors();
    if (!errors.isEmpty()) {
        ui::ShowError(errors);
        return false;
    }
    const bool bookingParty = bookingPartyShown_ && cbCustomer->isChecked();
    try {
        dm.SaveCustomer(bookingParty);
    } catch (const std::exception&) {
        // The refused entry stays on screen, to be corrected and saved again or undone.
        if (!dm.cdsCustomer.IsEmpty() && !editing(dm.cdsCustomer))
            dm.cdsCustomer.Edit();
        // Passed on so that the caller learns of the failure; the Edit above only reopens the
        // entry.
        throw;
    }
    // Cleared after success, so that the tick does not carry over to the next customer saved.
    cbCustomer->setChecked(false);
    btnNew->setFocus();
    return true;
}

// Cancels the open alternate address first and the customer through the base afterwards. Rows that
// were posted but not yet saved, such as those of an import, are no longer in an edit state, so
// ChangeCount finds them and CancelUpdates withdraws them too.
void TS_CustomerForm::btnUndoClick()
{
    TdmShipping& dm = dmShipping();
    if (editing(dm.cdsAcRemarks))
        dm.cdsAcRemarks.Cancel();
    TBaseMasterForm::btnUndoClick();
    for (ClientDataSet* set : {&dm.cdsAcRemarks, &dm.cdsCustomer})
        if (set->ChangeCount() > 0)
            set->CancelUpdates();
    cbCustomer->setChecked(false);
    pgMain->setCurrentIndex(0);
}

// The list is locked unless both sets are idle, so the user cannot move to another customer in the
// middle of an entry. The options are locked with it because the import appends to the same set.
void TS_CustomerForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    TdmShipping& dm = dmShipping();
    const bool browsing = !editing(dm.cdsCustomer) && !editing(dm.cdsAcRemarks);
    cxGrid1->setEnabled(browsing);
    btnOptions->setEnabled(browsing);
    // The alternate address is edited together with its customer.
    pnlAltAddress->setEnabled(!browsing);
}

void TS_CustomerForm::UpdateAppendfromCustomerList1Click()
{
    if (ui::MessageDlg(QStringLiteral("This process will update customers from  then Accounts module to Shipping module\n\r"
                                      "Are you sure you want to do this?"),
                       ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    // Override cursors are stacked for the whole application, so each path out must restore
    // exactly once; a missed restore would leave the wait cursor on all windows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dmShipping().AppendCustomersFromAccounts();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// The default suffix serves a name typed without one; ExportCustomers sets the final extension in
// any case.
void TS_CustomerForm::N2Click()
{
    QFileDialog dialog(this, QStringLiteral("Export ") + windowTitle(), QStringLiteral("Customers"),
                       QStringLiteral("Excel (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ExportCustomers(dialog.selectedFiles().front());
}

void TS_CustomerForm::Import1Click()
{
    QFileDialog dialog(this, QStringLiteral("Import"), QString(), QStringLiteral("Excel (*.xlsx *.xls)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one file that exists, so the first selected name is the only one
    // needed.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ImportCustomers(dialog.selectedFiles().front());
}

// The headings are field names rather than captions, because ImportCustomers finds its columns by
// field name. An exported workbook can therefore be read back.
QString TS_CustomerForm::ExportCustomers(const QString& fileName)
{
    ClientDataSet& customers = dmShipping().cdsCustomer;
    ui::GridRows rows;
    const QStringList shown = cxGrid1->shownFields();
    for (const QString& field : shown)
        rows.columns.push_back({.field = field, .caption = field});
    // Rows are read by their index, which leaves the current customer where it is.
    for (int row = 0; row < customers.ViewCount(); ++row) {
        ui::GridRow line;
        line.dataRow = row;
        for (const QString& field : shown) {
            const QString value = customers.ValueAt(row, customers.FieldByName(field)).toString();
            line.cells.push_back({.value = value, .text = value});
        }
        rows.rows.push_back(std::move(line));
    }
    const QFileInfo info(fileName);
    // completeBaseName cuts at the last dot only: "/tmp/list.v2.xls" is written as
    // "/tmp/list.v2.xlsx".
    const QString path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xlsx");
    ui::writeGridXlsx(rows, path, QStringLiteral("Customers"));
    return path;
}

// Reads the first sheet only, with headings in row 0 and customers from row 1. A workbook without
// sheets gives 0, and one without a CUSTNAME heading is refused before any row is appended.
int TS_CustomerForm::ImportCustomers(const QString& fileName)
{
    const xlsx::Workbook book = xlsx::readWorkbook(fileName);
    if (book.sheets.empty())
        return 0;
    const xlsx::Sheet& sheet = book.sheets.front();
    QHash<QString, int> columnOf;
    // Counted once: each count walks every cell of the sheet.
    const int columnCount = sheet.columnCount();
    const int rowCount = sheet.rowCount();
    // Headings match regardless of case and outer blanks, so " CustName " is found as CUSTNAME.
    // When a heading occurs twice, the later column replaces the earlier one.
    for (int column = 0; column < columnCount; ++column)
        columnOf.insert(sheet.value(0, column).toString().trimmed().toUpper(), column);
    if (!columnOf.contains(QStringLiteral("CUSTNAME")))
        throw EZnException(QStringLiteral("The workbook has no CUSTNAME column."));
    ClientDataSet& customers = dmShipping().cdsCustomer;
    QSet<QString> names;
    for (int row = 0; row < customers.ViewCount(); ++row)
        names.insert(customers.ValueAt(row, customers.FieldByName(QStringLiteral("CUSTNAME"))).toString().trimmed());
    // A field is taken over only if the list shows it and the workbook has it; a column the user
    // has hidden is passed over.
    QStringList fields;
    for (const QString& field : cxGrid1->shownFields())
        if (columnOf.contains(field.toUpper()))
            fields << field;
    int appended = 0;
    for (int row = 1; row < rowCount; ++row) {
        const QString name = sheet.value(row, columnOf.value(QStringLiteral("CUSTNAME"))).toString().trimmed();
        // Names are compared trimmed but with their case. With "ACME" already present, the rows
        // "ACME", blank, "NEW" and "NEW" append one customer, because the first "NEW" joins the
        // set of names before the second is tested.
        if (name.isEmpty() || names.contains(name))
            continue;
        names.insert(name);
        customers.Append();
        for (const QString& field : fields)
            customers.FieldByName(field).SetValue(sheet.value(row, columnOf.value(field.toUpper())).toString());
        // Posts into the client set only. The row stays pending until a save writes it, and Undo
        // removes it.
        customers.Post();
        ++appended;
    }
    return appended;
}
