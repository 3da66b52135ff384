/*
 * Builds a dialog of two read-only grids with buttons between them, both grids showing datasets
 * that belong to the data module. The dialog keeps no data of its own: Add and Delete act on the
 * module's current records. A button click and a row activation end in the same handler, run
 * through ui::Guarded.
 */
#include "accounts/statements/FinScheduleAcct.h"

#include "accounts/statements/dmFinSchedule.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid is a child of the box, so Qt deletes it along with the box. Editing is off for the
// whole grid, which leaves the handlers as the way to change lines from here.
ui::DataGrid* listIn(QGroupBox* box, platform::db::ClientDataSet& set, const QString& codeField, const QString& nameField)
{
    auto* grid = new ui::DataGrid(box);
    grid->setDataSet(&set);
    grid->setColumns({{.field = codeField, .caption = QStringLiteral("Code"), .readOnly = true},
                      {.field = nameField, .caption = QStringLiteral("Name"), .readOnly = true}});
    grid->setEditingAllowed(false);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(grid);
    return grid;
}

} // namespace

// The title is read once from the current sub group, so the caller must be positioned on it
// beforehand. Only a reference to the module is kept, so the module must outlive the dialog.
TFinScheduleAcctForm::TFinScheduleAcctForm(TdmFinSchedule& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setWindowTitle(dm.cdsFinSchSubGroup.FieldByName(QStringLiteral("SUBGROUPNAME")).AsString());
    resize(760, 520);
    auto* left = new QGroupBox(QStringLiteral("Account Groups for Selection"), this);
    grdAccounts = listIn(left, dm.cdsAclevel3Lkp, QStringLiteral("L3_CODE"), QStringLiteral("L3_NAME"));
    auto* right = new QGroupBox(QStringLiteral("Selected Accounts"), this);
    grdSelected = listIn(right, dm.cdsFinSchAcct, QStringLiteral("PARENT_CODE"), QStringLiteral("l3_name"));

    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addLayout(buttons);
    layout->addWidget(right, 1);

    connect(btnAdd, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnAddClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnDeleteClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdAccounts, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { btnAddClick(); }); });
    connect(grdSelected, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { btnDeleteClick(); }); });
}

void TFinScheduleAcctForm::btnAddClick()
{
    // An empty list has no current record to take a code from, so Add does nothing then.
    if (!dm_.cdsAclevel3Lkp.IsEmpty())
        dm_.AddLine(dm_.cdsAclevel3Lkp.FieldByName(QStringLiteral("L3_CODE")).AsString());
}

void TFinScheduleAcctForm::btnDeleteClick()
{
    dm_.DeleteLine();
}
