/*
 * Shows one company list on two tabs, as edit fields and as a grid, and passes New, Save and
 * Delete to the list editor. The fields, grid and navigator are bound to the same dataset, which
 * belongs to the caller and must outlive the dialog. Failures in the three button handlers are
 * caught by ui::Guarded; only a successful Save accepts the dialog, and Close rejects it.
 */
#include "app/base/CompSetup.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TCompSetupForm::TCompSetupForm(platform::db::ClientDataSet& list, const QString& listFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), editor_(list, listFile)
{
    setWindowTitle(QStringLiteral("Edit Company List"));
    auto* tabs = new QTabWidget(this);

    auto* editPage = new QWidget(tabs);
    auto* form = new QFormLayout(editPage);
    edtCompanyCode = new ui::DbTextEdit(editPage);
    edtCompanyCode->setCharCase(ui::CharCase::Upper);
    edtCompanyCode->bind(&list, QStringLiteral("company_code"));
    edtCompanyName = new ui::DbTextEdit(editPage);
    edtCompanyName->setCharCase(ui::CharCase::Upper);
    edtCompanyName->bind(&list, QStringLiteral("company_name"));
    form->addRow(QStringLiteral("Company Code"), edtCompanyCode);
    form->addRow(QStringLiteral("Company Name"), edtCompanyName);
    tabs->addTab(editPage, QStringLiteral("Edit"));

    auto* browsePage = new QWidget(tabs);
    auto* browse = new QVBoxLayout(browsePage);
    grdCompanies = new ui::DataGrid(browsePage);
    grdCompanies->setDataSet(&list);
    grdCompanies->setColumns({ui::GridColumn{.field = QStringLiteral("COMPANY_CODE"), .caption = QStringLiteral("Company Code")},
                              ui::GridColumn{.field = QStringLiteral("COMPANY_NAME"), .caption = QStringLiteral("Company Name")}});
    navCompanies = new ui::DbNavigator(browsePage);
    navCompanies->setDataSet(&list);
    browse->addWidget(grdCompanies);
    browse->addWidget(navCompanies);
    tabs->addTab(browsePage, QStringLiteral("Browse"));

    btnNew = new QPushButton(QStringLiteral("&New"), this);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    // Created without a parent; addLayout below hands it to the dialog's layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnNew, btnSave, btnDelete, btnClose})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClose, &QPushButton::clicked, this, &TCompSetupForm::reject);
}

void TCompSetupForm::btnNewClick()
{
    ui::Guarded([this] {
        editor_.New();
        // Reached only when New did not throw, so a refused New leaves the focus alone.
        edtCompanyCode->setFocus();
    });
}

void TCompSetupForm::btnSaveClick()
{
    // The editors are flushed first, so that the text typed last is part of what is saved. The
    // dialog is accepted only if neither step failed; otherwise the user can correct the entry and
    // save again.
    if (ui::Guarded([this] {
            ui::flushEditors(this);
            editor_.Save();
        }))
        accept();
}

void TCompSetupForm::btnDeleteClick()
{
    // Does not close the dialog, so several companies can be deleted in one visit.
    ui::Guarded([this] { editor_.Delete(); });
}

void TCompSetupForm::reject()
{
    // Comes before the base call, which ends the dialog: the caller's list should no longer hold
    // an open edit when control returns. The path through accept does not pass here.
    editor_.Close();
    QDialog::reject();
}
