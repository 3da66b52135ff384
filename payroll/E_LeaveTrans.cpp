/*
 * Binds the shared leave transaction set to a small master screen whose employee and leave type
 * are picked from two lookup sets. The constructor adds a Print button to the base class's bar and
 * reopens both lookups before moving to the last record. Saving passes through this form's checks
 * and then the base class's save, while printing hands the grid to the preview.
 */
#include "payroll/E_LeaveTrans.h"

#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/PayrollMasterSets.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>

using ui::EditorKind;

TE_LeaveTransForm::TE_LeaveTransForm(QWidget* parent)
    : TSmallMasterForm(
          QStringLiteral("Employee Leave"),
          {.set = &PayrollMasters().cdsLeaveTrans,
           .lookups = {&PayrollMasters().cdsActiveEmployeesL, &PayrollMasters().cdsLeaveMasL},
           .fields = {{.field = "AC_CODE", .caption = "Employee Name", .kind = EditorKind::Lookup,
                       .lookup = &PayrollMasters().cdsActiveEmployeesL, .lookupKeyField = QStringLiteral("AC_CODE"),
                       .lookupListFields = QStringLiteral("EMPNAME")},
                      {.field = "LEAVE_ID", .caption = "Leave Name", .kind = EditorKind::Lookup,
                       .lookup = &PayrollMasters().cdsLeaveMasL, .lookupKeyField = QStringLiteral("LEAVE_ID"),
                       .lookupListFields = QStringLiteral("LEAVE_NAME")},
                      {.field = "FROM_DATE", .caption = "From ", .kind = EditorKind::Date},
                      {.field = "TO_DATE", .caption = "To", .kind = EditorKind::Date},
                      {.field = "NARRATION", .caption = "Narration"}},
           .columns = {{.field = "EMPNAME", .caption = "Employee Name"},
                       {.field = "ID", .caption = "ID"},
                       {.field = "DEPTNAME", .caption = "Department"},
                       {.field = "LEAVE_NAME", .caption = "Leave Name"},
                       {.field = "FROM_DATE", .caption = "From"},
                       {.field = "TO_DATE", .caption = "To"}}},
          parent)
{
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlButtons);
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    // Taking Close's current index puts Print directly before it; if Close were not in the layout
    // the index would be -1, and Qt then appends at the end.
    bar->insertWidget(bar->indexOf(CloseBtn), btnPrint);
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    TPayrollMasterSets& sets = PayrollMasters();
    // The lookup sets are shared and may already be open with older rows; closing first makes Open
    // read them again.
    for (platform::db::ClientDataSet* lookup : {&sets.cdsActiveEmployeesL, &sets.cdsLeaveMasL}) {
        lookup->Close();
        lookup->Open();
    }
    // The latest record is the one most likely looked for.
    sets.cdsLeaveTrans.Last();
}

void TE_LeaveTransForm::btnSaveClick()
{
    platform::db::ClientDataSet& leave = PayrollMasters().cdsLeaveTrans;
    // Each check throws before the base save is reached, so a refused record is not saved and only
    // the first failing check is reported.
    if (trimmedValue(QStringLiteral("AC_CODE")).isEmpty())
        throw EZnException(QStringLiteral("Please select Employee!"));
    if (leave.FieldByName(QStringLiteral("LEAVE_ID")).IsNull())
        throw EZnException(QStringLiteral("Please select Leave name!"));
    // Only a To date before the From date is refused: 5 March to 5 March passes as a one-day
    // leave, 5 March to 4 March does not.
    if (leave.FieldByName(QStringLiteral("TO_DATE")).AsDate() < leave.FieldByName(QStringLiteral("FROM_DATE")).AsDate())
        throw EZnException(QStringLiteral("From date should be less than To date!"));
    TSmallMasterForm::btnSaveClick();
}

void TE_LeaveTransForm::btnPrintClick()
{
    PreviewGrid(*grid, QStringLiteral("Employee Leave Preview"), QStringLiteral("Employee Leave"), true, false);
}
