/*
 * Edits employees on one screen: a list, field panels and detail pages are bound to the sets of
 * one TEmployeeSets, and the methods read the values back from those sets. FormCreate finds the
 * employee groups and opens the sets. New settles the group, whose alpha flag decides how AC_CODE
 * is made; Save flushes the editors, checks the required fields and stores through sets.Save.
 * dsEntryStateChange follows the editing state and switches the grids and the code editor with it.
 */
#include "payroll/E_Employee.h"

#include "accounts/core/ParentGroup.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCompleter>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using ui::EditorKind;
using ui::FieldEditor;

namespace {

// key names the list column whose value is stored in field, and shown the column the user sees.
// The descriptor holds a pointer to list, not a copy.
FieldEditor lookup(const char* field, const char* caption, ClientDataSet& list, const char* key, const char* shown)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Lookup,
            .lookup = &list, .lookupKeyField = QLatin1String(key), .lookupListFields = QLatin1String(shown)};
}

// In a Qt input mask each 9 asks for a digit and the colon is fixed, so half past eight is entered
// as 08:30.
FieldEditor timeOf(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .inputMask = QStringLiteral("99:99")};
}

// A page of a detail grid with its Add and Delete buttons (enabled only while editing).
QWidget* gridPage(ui::DataGrid* grid, QPushButton*& add, QPushButton*& remove, QWidget* extra = nullptr)
{
    // add and remove are references to the form's own members, so the buttons made here can be
    // bound later in the constructor.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    add = new QPushButton(QStringLiteral("Add"), page);
    remove = new QPushButton(QStringLiteral("Delete"), page);
    for (QPushButton* button : {add, remove}) {
        ui::setTag(button, -1);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // body has no parent widget yet: grid and extra become children of page only when addLayout
    // joins body to the page's layout.
    auto* body = new QHBoxLayout;
    body->addWidget(grid, 1);
    if (extra)
        body->addWidget(extra);
    layout->addLayout(body, 1);
    return page;
}

} // namespace

TE_EmployeeForm::TE_EmployeeForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Employee"));
    btnFind->setVisible(false);
    btnPrintList = new QPushButton(QStringLiteral("Print List"), pnlButtons);
    // The cast relies on the base class having given pnlButtons a QHBoxLayout. Print List takes
    // the place of Close, which moves one to the right.
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    bar->insertWidget(bar->indexOf(CloseBtn), btnPrintList);

    grdEmployees = new ui::DataGrid(pnlBody);
    grdEmployees->setDataSet(&sets.cdsEmployee);
    // Every column is read-only: the list serves to find an employee, and changes are made in the
    // panels. DEPTCODE and COUNTRY_CODE hold codes but show the names from their lookup sets.
    grdEmployees->setColumns({{.field = "EMPNAME", .caption = "Name", .readOnly = true},
                              {.field = "SALUTATION", .caption = "Title", .readOnly = true},
                              {.field = "ISACTIVE", .caption = "Is Active", .readOnly = true,
                               .editor = ui::ColumnEditor::Check, .checkedValue = 1, .uncheckedValue = 0},
                              {.field = "DEPTCODE", .caption = "Department", .readOnly = true,
                               .lookup = &sets.cdsDeptL, .lookupKeyField = "DEPTCODE", .lookupListField = "DEPTNAME",
                               .showListText = true},
                              {.field = "ID", .caption = "ID", .readOnly = true},
                              {.field = "AC_CODE", .caption = "A/ Code", .readOnly = true},
                              {.field = "GENDER", .caption = "Gender", .readOnly = true},
                              {.field = "ADDRESS1", .caption = "Address 1", .readOnly = true},
                              {.field = "ADDRESS2", .caption = "Address 2", .readOnly = true},
                              {.field = "ADDRESS3", .caption = "Address 3", .readOnly = true},
                              {.field = "COUNTRY_CODE", .caption = "Country", .readOnly = true,
                               .lookup = &sets.cdsCountryL, .lookupKeyField = "COUNTRY_CODE",
                               .lookupListField = "COUNTRY_NAME", .showListText = true},
                              {.field = "TELEPHONE", .caption = "Telephone", .readOnly = true},
                              {.field = "MOBILE", .caption = "Mobile", .readOnly = true},
                              {.field = "EMAIL", .caption = "Email", .readOnly = true},
                              {.field = "DOJ", .caption = "Date of Joining", .readOnly = true},
                              {.field = "PASSPORTNO", .caption = "Passport No", .readOnly = true},
                              {.field = "BANKACNO", .caption = "Bank A/c", .readOnly = true}});

    pnlEmployee = new ui::FieldPanel(
        &sets.cdsEmployee,
        {{.field = "AC_CODE", .caption = "A/c Code", .tag = 1, .objectName = "cxdbtxtAcCode",
          .charCase = ui::CharCase::Upper},
         {.field = "SALUTATION", .caption = "Title"},
         {.field = "EMPNAME", .caption = "Employee Name", .objectName = "cxdbtxtAcName", .charCase = ui::CharCase::Upper},
         {.field = "ID", .caption = "ID"},
         {.field = "GENDER", .caption = "Gender", .kind = EditorKind::Radio,
          .choices = {{.caption = QStringLiteral("Male"), .value = QStringLiteral("M")},
                      {.caption = QStringLiteral("Female"), .value = QStringLiteral("F")}},
          .columns = 2},
         {.field = "ISACTIVE", .caption = "Is Active", .kind = EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0},
         lookup("DEPTCODE", "Department", sets.cdsDeptL, "DEPTCODE", "DEPTNAME"),
         lookup("POSITIONID", "Position", sets.cdsPositionsL, "POSITIONID", "POSITIONDESC"),
         {.field = "DOB", .caption = "Date of Birth", .kind = EditorKind::Date},
         {.field = "DOJ", .caption = "Date of Joining", .kind = EditorKind::Date}},
        pnlBody);
    pnlContact = new ui::FieldPanel(
        &sets.cdsEmployee,
        {{.field = "ADDRESS1", .caption = "Address"},
         {.field = "ADDRESS2", .caption = ""},
         {.field = "ADDRESS3", .caption = ""},
         lookup("COUNTRY_CODE", "Country", sets.cdsCountryL, "COUNTRY_CODE", "COUNTRY_NAME"),
         {.field = "TELEPHONE", .caption = "Telephone"},
         {.field = "MOBILE", .caption = "Mobile"},
         {.field = "EMAIL", .caption = "Email", .charCase = ui::CharCase::Lower},
         {.field = "PASSPORTNO", .caption = "Passport No"}},
        pnlBody);
    // The usual titles are offered; any other may be typed.
    if (auto* title = pnlEmployee->editorAs<QLineEdit>(QStringLiteral("SALUTATION"))) {
        auto* titles = new QCompleter(QStringList{QStringLiteral("Mr."), QStringLiteral("Ms."), QStringLiteral("Mrs.")}, title);
        // Unfiltered, so the popup offers all three titles whatever has been typed so far.
        titles->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        title->setCompleter(titles);
    }
    cxBtnInsertPhoto = new QPushButton(QStringLiteral("Change Photo"), pnlBody);
    // The same tag as the Add and Delete buttons of the detail pages, so the same rule applies:
    // enabled only while editing.
    ui::setTag(cxBtnInsertPhoto, -1);

    grdEmployees->setMinimumWidth(280);
    auto* top = new QHBoxLayout;
    top->addWidget(grdEmployees, 3);
    top->addWidget(pnlEmployee, 2);
    auto* contact = new QVBoxLayout;
    contact->addWidget(pnlContact);
    contact->addWidget(cxBtnInsertPhoto, 0, Qt::AlignLeft);
    contact->addStretch();
    top->addLayout(contact, 2);
    bodyLayout->addLayout(top, 3);
    // This also creates pgDetails and the Add and Delete buttons of its pages, so it must come
    // before the lines below that use them.
    buildPages();
    bodyLayout->addWidget(pgDetails, 2);

    // The filter sees the code editor's keys before the editor does, and so can swallow them or
    // turn them into a code.
    codeEditor()->installEventFilter(this);
    connect(codeEditor(), &QLineEdit::editingFinished, this, [this] {
        // cxdbtxtAcCodeExit: a code once typed is not retyped
        if (!codeEditor()->text().trimmed().isEmpty())
            codeEditor()->setEnabled(false);
    });
    // textEdited comes from the user's typing and not from text set by the program, so showing
    // another employee does not set off the making of a code.
    connect(nameEditor(), &QLineEdit::textEdited, this,
            [this](const QString& text) { ui::Guarded([&] { cxdbtxtAcNameEdited(text); }); });

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnPrintList, [this] { btnPrintListClick(); });
    bindClick(cxBtnInsertPhoto, [this] { cxBtnInsertPhotoClick(); });
    // The row is appended first, so that there is a new row for the cursor to go to.
    bindClick(btnAddPayment, [this] { sets.AppendDetail(sets.cdsEmployeePay); grdPayments->focusFirstCell(); });
    bindClick(btnDelPayment, [this] {
        deleteDetail(sets.cdsEmployeePay, QStringLiteral("Are you sure you want to delete this payment?"));
    });
    bindClick(btnAddDoc, [this] { sets.AppendDetail(sets.cdsEmpDocs); grdDocuments->focusFirstCell(); });
    bindClick(btnDelDoc, [this] {
        deleteDetail(sets.cdsEmpDocs, QStringLiteral("Are you sure you want to delete this document?"));
    });
    bindClick(btnAddWorkSchedule, [this] { sets.AppendDetail(sets.cdsEmpWork); grdWorkSchedule->focusFirstCell(); });
    // Schedule rows go without a question, unlike payments and documents. A new row not yet posted
    // is cancelled; otherwise the current row is deleted, if there is one.
    bindClick(btnDelWorkSchedul, [this] {
        if (sets.cdsEmpWork.State() == DataSetState::Insert)
            sets.cdsEmpWork.Cancel();
        else if (sets.cdsEmpWork.RecordCount() > 0)
            sets.cdsEmpWork.Delete();
    });
    bindStateChange([this] { dsEntryStateChange(); });
    // HAS_TIMESHEET belongs to the current employee, so the Work Schedule tab is decided again
    // whenever the list moves to another row.
    connect(&sets.cdsEmployee, &ClientDataSet::currentChanged, this, [this] { ui::Guarded([this] { chkTimesheetClick(); }); });

    // Comes last, because it opens the sets and uses the code editor and the pages, which must all
    // exist and be connected by then.
    FormCreate();
}

TE_EmployeeForm::~TE_EmployeeForm()
{
    // The sets are closed while the grids and panels bound to them still exist, since child
    // widgets go later, in the QWidget destructor.
    sets.Close();
}

void TE_EmployeeForm::buildPages()
{
    pgDetails = new QTabWidget(pnlBody);
    grdPayments = new ui::DataGrid;
    grdPayments->setDataSet(&sets.cdsEmployeePay);
    // Two decimals when no amount format is set. The column and its total share the format.
    const QString amounts = gvAmountFormat.isEmpty() ? QStringLiteral("0.00") : gvAmountFormat;
    grdPayments->setColumns({{.field = "PAYMENTID", .caption = "Payment", .editor = ui::ColumnEditor::Lookup,
                              .lookup = &sets.cdsPaymentsL, .lookupKeyField = "PAYMENTID",
                              .lookupListField = "PAYMENTDESC", .showListText = true, .immediatePost = true},
                             {.field = "SALARY_AC_CODE", .caption = "Salary Account", .editor = ui::ColumnEditor::Lookup,
                              .lookup = &dmAccounts().cdsAcmasterL, .lookupKeyField = "AC_CODE",
                              .lookupListField = "AC_NAME", .showListText = true},
                             {.field = "AMOUNT", .caption = "Amount", .displayFormat = amounts,
                              .summary = ui::SummaryKind::Sum, .summaryFormat = amounts}});
    grdDocuments = new ui::DataGrid;
    grdDocuments->setDataSet(&sets.cdsEmpDocs);
    grdDocuments->setColumns({{.field = "DOC_CODE", .caption = "Document", .editor = ui::ColumnEditor::Lookup,
                               .lookup = &sets.cdsDocTypesL, .lookupKeyField = "DOC_CODE",
                               .lookupListField = "DOC_NAME", .showListText = true},
                              {.field = "DOC_NO", .caption = "Document No", .charCase = ui::CharCase::Upper},
                              {.field = "EXPIRY_DATE", .caption = "Expiry Date"},
                              {.field = "ISACTIVE", .caption = "Active", .editor = ui::ColumnEditor::Check,
                               .checkedValue = 1, .uncheckedValue = 0}});
    // The doubled ampersand shows as a single one; alone it would be taken as a shortcut mark.
    pgDetails->addTab(gridPage(grdPayments, btnAddPayment, btnDelPayment), QStringLiteral("Payments && Deductions"));
    pgDetails->addTab(gridPage(grdDocuments, btnAddDoc, btnDelDoc), QStringLiteral("Documents"));

    // PRINT_PAYSLIP adds up 1 for print and 2 for email: 3 is both and 0 is neither.
    pnlOthers = new ui::FieldPanel(
        &sets.cdsEmployee,
        {{.field = "PRINT_PAYSLIP", .caption = "Payslip Delivery", .kind = EditorKind::Radio,
          .choices = {{.caption = QStringLiteral("Print"), .value = 1}, {.caption = QStringLiteral("Email"), .value = 2},
                      {.caption = QStringLiteral("Print & Email"), .value = 3}, {.caption = QStringLiteral("None"), .value = 0}},
          .columns = 4},
         lookup("PAC_CODE", "Bank / Cash Payment Account", sets.cdsCashBankL, "AC_CODE", "AC_NAME"),
         {.field = "BANKACNO", .caption = "Employees Bank Account No"},
         lookup("USERID", "Link to User", sets.cdsUsersL, "USERID", "USERNAME"),
         lookup("SALESMAN_CODE", "Link to Salesman", sets.cdsSalesmanL, "SALESMAN_CODE", "SALESMAN_NAME"),
         {.field = "HAS_TIMESHEET", .caption = "Timesheet Enabled", .kind = EditorKind::Check, .checkedValue = 1,
          .uncheckedValue = 0}});
    // The row is hidden, not left out of the panel, when timesheets are off.
    pnlOthers->setRowVisible(QStringLiteral("HAS_TIMESHEET"), gvTimesheetEnabled);
    auto* others = new QWidget;
    auto* othersLayout = new QVBoxLayout(others);
    othersLayout->addWidget(pnlOthers);
    othersLayout->addStretch();
    pgDetails->addTab(others, QStringLiteral("Others"));

    grdWorkSchedule = new ui::DataGrid;
    grdWorkSchedule->setDataSet(&sets.cdsEmpWork);
    grdWorkSchedule->setColumns({{.field = "FROMDATE", .caption = "From"},
                                 {.field = "TODATE", .caption = "To"},
                                 {.field = "WORKTIME", .caption = "Working Hours"}});
    // These fields are columns of the employee's own row, not of the schedule rows in the grid
    // beside them, so there is one set of values for each employee.
    pnlWorkTime = new ui::FieldPanel(&sets.cdsEmployee,
                                     {lookup("SITE_ID", "Work Site", sets.cdsSiteL, "SITE_ID", "SITE_NAME"),
                                      lookup("LOC_ID", "Work Location", sets.cdsLocationL, "LOC_ID", "LOC_NAME"),
                                      timeOf("START_TIME", "Working Time From"), timeOf("END_TIME", "To"),
                                      timeOf("BREAK1_FROMTIME", "Break Time From"), timeOf("BREAK1_TOTIME", "To"),
                                      timeOf("BREAK2_FROMTIME", "Break Time From"), timeOf("BREAK2_TOTIME", "To"),
                                      {.field = "OT_PERCENT", .caption = "OT Rate", .kind = EditorKind::Number,
                                       .displayFormat = QStringLiteral("0.00")}});
    // The page is kept in a member so that chkTimesheetClick can find its tab with indexOf,
    // whatever the order of the tabs.
    tsWorkSchedule = gridPage(grdWorkSchedule, btnAddWorkSchedule, btnDelWorkSchedul, pnlWorkTime);
    pgDetails->addTab(tsWorkSchedule, QStringLiteral("Work Schedule"));
    // clicked is not emitted when the program sets the box, as on a move to another employee; that
    // case is covered by the currentChanged connection in the constructor.
    if (auto* box = pnlOthers->editorAs<QAbstractButton>(QStringLiteral("HAS_TIMESHEET")))
        connect(box, &QAbstractButton::clicked, this, [this] { ui::Guarded([this] { chkTimesheetClick(); }); });
}

// Looked up by field name at each call. The callers here use the result without a null check, so
// AC_CODE must remain a line edit in pnlEmployee; the same holds for EMPNAME and nameEditor.
QLineEdit* TE_EmployeeForm::codeEditor() const
{
    return pnlEmployee->editorAs<QLineEdit>(QStringLiteral("AC_CODE"));
}

QLineEdit* TE_EmployeeForm::nameEditor() const
{
    return pnlEmployee->editorAs<QLineEdit>(QStringLiteral("EMPNAME"));
}

// The groups are read before anything is opened, so a chart without an employee group ends the
// method with no set open.
void TE_EmployeeForm::FormCreate()
{
    groups_ = TEmployeeSets::EmployeeGroups();
    if (groups_.empty()) {
        // Nothing to code employees under: the screen cannot work and goes.
        ui::ShowError(QStringLiteral("Employee type not defined in Chart of Accounts Level 3"));
        // The constructor is still running here, so the close is put off to the event loop, when
        // the form is complete.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The first group is the starting value; btnNewClick lets the user choose when there are more.
    groupCode_ = groups_.front().code;
    groupAlpha_ = groups_.front().alphaCodes;
    TdmAccounts& accounts = dmAccounts();
    // The account list is shared with other users of dmAccounts, so it is opened only if it is
    // still closed. The Salary Account column looks its names up there.
    if (!accounts.cdsAcmasterL.Active())
        accounts.cdsAcmasterL.Open();
    sets.Open();
    // The base FormCreate runs once the entry source is set and its set is open. The code editor
    // is locked after it, as no employee is being entered yet.
    setEntrySource(&sets.cdsEmployee);
    TBaseMasterForm::FormCreate();
    codeEditor()->setEnabled(false);
    chkTimesheetClick();
}

void TE_EmployeeForm::btnNewClick()
{
    if (groups_.size() > 1) {
        TParentGroupForm picker(this);
        picker.setWindowTitle(QStringLiteral("Employees Group"));
        picker.lblCaption->setText(QStringLiteral("Employees Group"));
        for (const EmployeeGroup& group : groups_)
            picker.cmbGroup->addItem(group.name);
        // The choice comes back in globals, so the code is cleared first: one left from an earlier
        // use cannot pass for this choice. Cancelling returns before the base class starts a new
        // entry.
        gvParentGroupCode.clear();
        if (ui::ExecModal(picker) != QDialog::Accepted || gvParentGroupCode.isEmpty())
            return;
        groupCode_ = gvParentGroupCode;
        groupAlpha_ = gvParentGroupAlpha;
    }
    TBaseMasterForm::btnNewClick();
    // An empty previous name makes the first letter typed count as the start of a name in
    // cxdbtxtAcNameEdited.
    previousName_.clear();
    // The alpha flag picks the way to the code. N takes the next number at once and leaves the
    // editor locked; M has the whole code typed by hand; Y makes it from one character typed in
    // the code editor or from the name's first letter. With another value only the name's first
    // letter makes it. The focus goes to the code or to the name accordingly.
    const bool typed = groupAlpha_ == QLatin1String("Y") || groupAlpha_ == QLatin1String("M");
    if (groupAlpha_ == QLatin1String("N"))
        sets.cdsEmployee.FieldByName(QStringLiteral("AC_CODE")).SetValue(TEmployeeSets::NextNumericCode(groupCode_));
    codeEditor()->setEnabled(typed);
    pgDetails->setCurrentIndex(0);
    (typed ? static_cast<QWidget*>(codeEditor()) : nameEditor())->setFocus();
}

void TE_EmployeeForm::btnEditClick()
{
    TBaseMasterForm::btnEditClick();
    // The group comes from the employee being edited, not from the last New: a code of 1205A003
    // would give 1205. Save passes this value on.
    groupCode_ = sets.cdsEmployee.FieldByName(QStringLiteral("AC_CODE")).AsString().left(4);
}

bool TE_EmployeeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == codeEditor() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (sets.cdsEmployee.State() != DataSetState::Insert)
            return true;  // a code is made once, when the employee is new
        // Enter on an empty code is stopped with a message; with a code filled in, the base filter
        // handles the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (codeEditor()->text().trimmed().isEmpty()) {
                ui::ShowError(QStringLiteral("Code cannot be empty!"));
                return true;
            }
            return TBaseMasterForm::eventFilter(watched, event);
        }
        const QString typed = key->text();
        // Under M the characters reach the editor as typed. Otherwise one printable character is
        // enough to make the whole code, and it is swallowed so that it does not land in the field
        // as well. Keys without printable text, such as Tab or Backspace, pass on to the base
        // filter.
        if (groupAlpha_ != QLatin1String("M") && !typed.isEmpty() && typed.front().isPrint()) {
            ui::Guarded([&] { cxdbtxtAcCodeKeyPress(typed.front()); });
            return true;
        }
    }
    return TBaseMasterForm::eventFilter(watched, event);
}

void TE_EmployeeForm::cxdbtxtAcCodeKeyPress(QChar key)
{
    // The code is written to the dataset, not to the editor. The lock follows only when this has
    // worked: if NextAlphaCode throws, the editor stays open for another key.
    sets.cdsEmployee.FieldByName(QStringLiteral("AC_CODE")).SetValue(TEmployeeSets::NextAlphaCode(groupCode_, key));
    codeEditor()->setEnabled(false);
    if (QWidget* title = pnlEmployee->editor(QStringLiteral("SALUTATION")))
        title->setFocus();
}

void TE_EmployeeForm::cxdbtxtAcNameEdited(const QString& text)
{
    // Only the first letter of a name typed into an empty name makes the code.
    const bool startsName = previousName_.isEmpty();
    // Stored before the tests, so that it follows every edit. Typing SMITH, the S finds an empty
    // previous name and may make the code; the M finds S and changes nothing. If the name is
    // cleared and begun again, the AC_CODE already filled prevents a second code.
    previousName_ = text;
    ClientDataSet& employee = sets.cdsEmployee;
    // N already has its number and M is typed by hand, so neither takes a code from the name. An
    // existing employee, or a code already present, is left alone too.
    if (!startsName || groupAlpha_ == QLatin1String("N") || groupAlpha_ == QLatin1String("M") ||
        employee.State() != DataSetState::Insert ||
        !employee.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed().isEmpty() || text.isEmpty())
        return;
    employee.FieldByName(QStringLiteral("AC_CODE")).SetValue(TEmployeeSets::NextAlphaCode(groupCode_, text.front()));
    codeEditor()->setEnabled(false);
}

void TE_EmployeeForm::btnSaveClick()
{
    // The editor in use may hold text not yet in the dataset. The checks below read the dataset,
    // so the flush must come first.
    ui::flushEditors(this);
    ClientDataSet& employee = sets.cdsEmployee;
    // True when the field is empty or holds only spaces, that is, when a required value is
    // missing.
    const auto required = [&employee](const char* field) {
        return employee.FieldByName(QLatin1String(field)).AsString().trimmed().isEmpty();
    };
    if (required("AC_CODE")) {
        // The editor may be locked at this point, so it is opened and given the focus to let the
        // user supply the code.
        codeEditor()->setEnabled(true);
        codeEditor()->setFocus();
        throw InitError(QStringLiteral("Employee A/c code cannot be empty."));
    }
    if (required("EMPNAME"))
        throw InitError(QStringLiteral("Employee Name cannot be empty."));
    if (required("PAC_CODE"))
        throw InitError(QStringLiteral("Bank / Cash Payment Account cannot be empty."));
    // Runs after the checks, so a missing value stops the save before the base class acts. Only
    // sets.Save is inside the try: a failure there may leave the employee in browse state, which
    // the handler turns back into edit.
    TBaseMasterForm::btnSaveClick();
    try {
        sets.Save(groupCode_);
    } catch (...) {
        // Nothing was written: the entry stays on screen, in edit, to be corrected or undone.
        if (employee.State() == DataSetState::Browse && !employee.IsEmpty())
            employee.Edit();
        // Passed on so that the caller still learns of the failure; the refresh below is skipped.
        throw;
    }
    dsEntryStateChange();
}

void TE_EmployeeForm::btnDeleteClick()
{
    // The right is tested first, so a user without it gets the message even when the list is
    // empty. With the right, an empty list returns without a question.
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (sets.cdsEmployee.RecordCount() == 0)
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure to delete this entry ?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    sets.DeleteCurrent();
}

void TE_EmployeeForm::btnUndoClick()
{
    sets.Undo();
    TBaseMasterForm::btnUndoClick();
    codeEditor()->setEnabled(false);
    // Called directly, so that the grids, the code editor and the Work Schedule tab match the
    // state after the undo.
    dsEntryStateChange();
}

void TE_EmployeeForm::deleteDetail(ClientDataSet& detail, const QString& question)
{
    // The state is tested as well as the count, so that a row just added can be dropped even if it
    // is not counted yet. With no row at all, the user is not asked.
    if (detail.State() != DataSetState::Insert && detail.RecordCount() == 0)
        return;
    if (ui::MessageDlg(question, ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    // A new row that was not posted is dropped by Cancel; Delete is for a row already in the set.
    if (detail.State() == DataSetState::Insert)
        detail.Cancel();
    else
        detail.Delete();
}

void TE_EmployeeForm::btnPrintListClick()
{
    PreviewGrid(*grdEmployees, QStringLiteral("Employee List Preview"), QStringLiteral("Employee List"), true, false);
}

void TE_EmployeeForm::cxBtnInsertPhotoClick()
{
    QFileDialog dialog(this, QString(), gvUserFolder, QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp)"));
    // ExistingFile limits the choice to one file that exists, so the first selected file is the
    // whole choice.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    sets.TakePhoto(dialog.selectedFiles().front());
}

void TE_EmployeeForm::chkTimesheetClick()
{
    // Active is tested before the field is read, as this is called from signals too and not only
    // after opening. With gvTimesheetEnabled off the tab stays hidden even for an employee whose
    // HAS_TIMESHEET is 1.
    const bool shown = gvTimesheetEnabled && sets.cdsEmployee.Active() &&
                       sets.cdsEmployee.FieldByName(QStringLiteral("HAS_TIMESHEET")).AsInteger() == 1;
    pgDetails->setTabVisible(pgDetails->indexOf(tsWorkSchedule), shown);
}

void TE_EmployeeForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    const bool editing = entryEditing();
    // The list is locked while editing, so that the user cannot move to another employee in the
    // middle of an entry. The detail grids work the other way round and accept changes only then.
    grdEmployees->setEnabled(!editing);
    for (ui::DataGrid* detail : {grdPayments, grdDocuments, grdWorkSchedule})
        detail->setEditingAllowed(editing);
    // Only the lock is applied here. When an entry starts, btnNewClick decides whether to open the
    // editor, since that depends on the group's alpha flag.
    if (!editing)
        codeEditor()->setEnabled(false);
    // Undoing an entry can change HAS_TIMESHEET back, so the tab is decided again.
    chkTimesheetClick();
}
