/*
 * Edits a company's payroll settings, its week of working days and its holidays on one screen. The
 * widgets are bound to the datasets of the settings object, which loads, saves and undoes all
 * three together. FormShow opens that object for the working date range, and every change of state
 * ends in dsSettingsStateChange, which switches buttons and grids between viewing and editing.
 * Ticking the timesheet box creates the company's timesheet database at once, without waiting for
 * Save.
 */
#include "payroll/E_Settings.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "payroll/TimesheetDatabase.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;

namespace {

// The panel's field, the search for its check box and the reset after a failed creation all use
// this one name, so they cannot drift apart.
const QString timesheetField = QStringLiteral("TIMESHEET_ENABLED");

// Builds a lookup editor that stores a PAYMENTID and shows its PAYMENTDESC. The editor holds the
// address of the payments dataset, not a copy, so the dataset has to stay in place while the panel
// is in use.
FieldEditor component(const char* field, const char* caption, ClientDataSet& payments)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Lookup,
            .lookup = &payments, .lookupKeyField = QStringLiteral("PAYMENTID"),
            .lookupListFields = QStringLiteral("PAYMENTDESC")};
}

// The panel and grids are created without a parent; here the box becomes their parent and so
// deletes them with itself.
QGroupBox* framed(const QString& caption, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TE_SettingsForm::TE_SettingsForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Payroll Settings"));
    for (QWidget* unused : std::initializer_list<QWidget*>{cxDBNavigator, btnNew, btnDelete, btnFind})
        unused->setVisible(false);
    // The holiday buttons sit after Undo, before Close.
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    btnAdd = new QPushButton(QStringLiteral("Add"), pnlButtons);
    btnDeleteHoliday = new QPushButton(QStringLiteral("Delete"), pnlButtons);
    // The position of Close is looked up again for each button, because the first insertion moves
    // it. If Close is at 5, Add goes to 5, Close moves to 6 and Delete goes to 6, which gives Add,
    // Delete, Close.
    bar->insertWidget(bar->indexOf(CloseBtn), btnAdd);
    bar->insertWidget(bar->indexOf(CloseBtn), btnDeleteHoliday);

    pnlSettings = new ui::FieldPanel(
        &settings.cdsSettings,
        {{.field = "SALARY_AC_CODE", .caption = "Salary Account", .kind = EditorKind::Lookup,
          .lookup = &dmAccounts().cdsAcmasterL, .lookupKeyField = QStringLiteral("AC_CODE"),
          .lookupListFields = QStringLiteral("AC_NAME;AC_CODE")},
         {.field = "NORMAL_HRS", .caption = "Working Hours", .inputMask = QStringLiteral("99:99")},
         {.field = "OT_PERCENT", .caption = "Overtime Rate", .kind = EditorKind::Number,
          .displayFormat = QStringLiteral("0.00")},
         {.field = timesheetField, .caption = "Timesheet Enabled", .kind = EditorKind::Check, .checkedValue = 1,
          .uncheckedValue = 0},
         component("TS_PAYMENTID", "Timesheet Payment", settings.cdsPayments),
         component("OT_PAYMENTID", "Overtime Payment", settings.cdsPayments),
         component("LEAVE_PAYMENTID", "Leave Deduction", settings.cdsPayments),
         component("CONTRIBUTION_PAYMENTID", "Contribution Payment", settings.cdsPayments)});
    chkTimesheetEnabled = pnlSettings->editorAs<ui::DbCheckBox>(timesheetField);

    grdWorkDays = new ui::DataGrid;
    grdWorkDays->setDataSet(&settings.cdsWorkDays);
    grdWorkDays->setColumns({{.field = "DAYNAME", .caption = "Day", .readOnly = true},
                             {.field = "WORKTIME", .caption = "Working Hours"},
                             {.field = "WORKINGDAY", .caption = "Working Day", .editor = ui::ColumnEditor::Check,
                              .immediatePost = true, .checkedValue = 1, .uncheckedValue = 0}});
    grdHolidays = new ui::DataGrid;
    grdHolidays->setDataSet(&settings.cdsHolidays);
    grdHolidays->setColumns({{.field = "HOLIDAY_DATE", .caption = "Date"},
                             {.field = "HOLIDAY_NAME", .caption = "Holiday Name"}});
    grdHolidays->setEnterMovesAsTab(true);

    auto* top = new QHBoxLayout;
    top->addWidget(framed(QStringLiteral("Settings"), pnlSettings, pnlBody));
    top->addStretch();
    bodyLayout->addLayout(top);
    auto* calendar = new QHBoxLayout;
    calendar->addWidget(framed(QStringLiteral("Working Days"), grdWorkDays, pnlBody), 1);
    calendar->addWidget(framed(QStringLiteral("Holidays"), grdHolidays, pnlBody), 1);
    bodyLayout->addLayout(calendar, 1);

    // The clicked signal comes from the user's action only, not from setChecked, so showing a
    // stored setting does not start the creation of a database.
    connect(chkTimesheetEnabled, &QCheckBox::clicked, this, [this] { ui::Guarded([this] { chkTimesheetEnabledClick(); }); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnAdd, [this] { btnAddClick(); });
    bindClick(btnDeleteHoliday, [this] { btnDeleteHolidayClick(); });
    bindStateChange([this] { dsSettingsStateChange(); });
    watchStateOf(&settings.cdsHolidays);
    watchStateOf(&settings.cdsWorkDays);
    setEntrySource(&settings.cdsSettings);
    // The screen opens in a tab that may not be on view yet; it is ready at once.
    FormShow();
}

TE_SettingsForm::~TE_SettingsForm()
{
    settings.Close();
}

void TE_SettingsForm::FormShow()
{
    TdmAccounts& accounts = dmAccounts();
    // The account list belongs to the shared accounts module, so it is opened only when nobody has
    // done so yet, and this form does not close it.
    if (!accounts.cdsAcmasterL.Active())
        accounts.cdsAcmasterL.Open();
    settings.Open(accounts.AC_TrStDate(), accounts.AC_TrEnDate());
    dsSettingsStateChange();
}

void TE_SettingsForm::btnSaveClick()
{
    // Text still being typed in an editor has to reach the datasets before Save reads them.
    ui::flushEditors(this);
    try {
        settings.Save();
    } catch (...) {
        // Refused: the entry stays pending and on screen, ready to be corrected and saved again.
        ClientDataSet& row = settings.cdsSettings;
        // Only a row that the failed save left in Browse needs Edit again; one still in Edit or
        // Insert keeps its state. The exception then goes on to the caller, so the state change
        // below is skipped.
        if (row.State() == platform::db::DataSetState::Browse)
            row.Edit();
        throw;
    }
    dsSettingsStateChange();
}

void TE_SettingsForm::btnUndoClick()
{
    // The datasets are put back first, then the base form does its part, and the buttons are set
    // last from the state that results.
    settings.Undo();
    TBaseMasterForm::btnUndoClick();
    dsSettingsStateChange();
}

void TE_SettingsForm::btnAddClick()
{
    settings.cdsHolidays.Append();
    grdHolidays->focusField(QStringLiteral("HOLIDAY_DATE"));
}

void TE_SettingsForm::btnDeleteHolidayClick()
{
    ClientDataSet& holidays = settings.cdsHolidays;
    // A holiday just added and not yet posted is cancelled instead of deleted. This is tested
    // first, so that Delete works only on a row that is already in the list; on an empty list
    // nothing happens.
    if (holidays.State() == platform::db::DataSetState::Insert) {
        holidays.Cancel();
        return;
    }
    if (holidays.RecordCount() > 0)
        holidays.Delete();
}

void TE_SettingsForm::chkTimesheetEnabledClick()
{
    // Outside editing, or when the box has just been unticked, there is nothing to do: unticking
    // leaves an existing database alone.
    if (!entryEditing() || !chkTimesheetEnabled->isChecked())
        return;
    CreateTimesheetDatabase(dmAccounts().AC_ActiveCompCode());
}

// The work is done by the global function of the same name. Its leading :: is needed, as the plain
// name would find this method and call it again without end.
void TE_SettingsForm::CreateTimesheetDatabase(const QString& companyCode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        ::CreateTimesheetDatabase(companyCode);
    } catch (const platform::db::DbError& error) {
        // Timesheets without their database would fail on every sheet: the switch stays off.
        settings.cdsSettings.FieldByName(timesheetField).SetValue(0);
        throw EZnException(QStringLiteral("The timesheet database could not be created:\n") + error.message());
    }
}

void TE_SettingsForm::dsSettingsStateChange()
{
    // The base form sets its own controls first; the lines after it then have the last word for
    // this screen. The holiday buttons and both grids follow the settings entry, so holidays and
    // working days change only while that entry is being edited.
    dsEntryStateChange();
    const bool editing = entryEditing();
    btnEdit->setEnabled(!editing);
    for (QWidget* editingOnly : std::initializer_list<QWidget*>{btnSave, btnUndo, btnAdd, btnDeleteHoliday})
        editingOnly->setEnabled(editing);
    grdWorkDays->setEditingAllowed(editing);
    grdHolidays->setEditingAllowed(editing);
}
