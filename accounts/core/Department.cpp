/*
 * Describes the department table to the general small-master form and adds one check before
 * saving. departmentLayout supplies the shared data sets, the edit fields, the list columns and
 * the search; the base form is built from that, and btnSaveClick refuses a blank code before
 * handing over to the base.
 */
#include "accounts/core/Department.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"

#include <QPushButton>

namespace {

// Runs before the base form is constructed, so it uses only the shared sets and gvAutoJobNo. The
// flag is read once per form; a later change does not alter an open one.
SmallMasterLayout departmentLayout()
{
    TMasterSets& sets = Masters();
    std::vector<ui::FieldEditor> fields = {{.field = "DEPTCODE", .caption = "Dept Code", .charCase = ui::CharCase::Upper},
                                           {.field = "DEPTNAME", .caption = "Description"}};
    // The job numbers of a department are only kept when the company numbers jobs itself.
    if (gvAutoJobNo)
        fields.insert(fields.end(), {{.field = "PREFIX", .caption = "Prefix"},
                                     {.field = "JOB_NO", .caption = "Job No", .kind = ui::EditorKind::Number},
                                     {.field = "SUFFIX", .caption = "Suffix"}});
    return {
        .set = &sets.cdsDept,
        .lookups = {&sets.cdsDeptL},
        .fields = std::move(fields),
        .columns = {{.field = "DEPTCODE", .caption = "Dept Code"}, {.field = "DEPTNAME", .caption = "Description"}},
        .searchSql = "select DEPTCODE, DEPTNAME from DEPT",
        .keyField = "DEPTCODE",
        .searchField = "DEPTNAME",
    };
}

} // namespace

TDepartmentForm::TDepartmentForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Department"), departmentLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TDepartmentForm::btnSaveClick()
{
    // The value is trimmed, so a code of blanks is refused too.
    if (trimmedValue(QStringLiteral("DEPTCODE")).isEmpty())
        throw EZnException(QStringLiteral("Department Code cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
