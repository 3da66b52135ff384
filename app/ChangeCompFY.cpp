/*
 * Shows the financial years in a grid bound directly to the caller's dataset, so the choice is
 * that dataset's current row and is not returned separately. The caller reads it after the dialog
 * was accepted.
 */
#include "app/ChangeCompFY.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TChangeCompFYForm::TChangeCompFYForm(platform::db::ClientDataSet& years, int openYear, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Financial Year"));
    // Closing first makes Open read the years again; the row is located afterwards because
    // reopening loses the position.
    years.Close();
    years.Open();
    years.Locate(QStringLiteral("FIN_YR_CODE"), openYear);

    grdYears = new ui::DataGrid(this);
    grdYears->setDataSet(&years);
    grdYears->setColumns({ui::GridColumn{.field = QStringLiteral("yearstr")}});
    grdYears->setEditingAllowed(false);
    grdYears->view()->horizontalHeader()->hide();
    grdYears->view()->horizontalHeader()->setStretchLastSection(true);
    grdYears->view()->verticalHeader()->hide();

    btnApply = new QPushButton(QStringLiteral("Apply"), this);
    btnApply->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing here moves the row back on Close, so the caller has to go by the dialog's result.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdYears);
    layout->addLayout(buttons);
    resize(320, 260);
}
