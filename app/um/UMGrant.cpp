/*
 * Edits the rights of the current group in a grid that shows one page of forms at a time. The
 * constructor has the data module create missing rows, then ShowPage, run for the first page and
 * again on tab changes, narrows the rows, rebuilds the columns and resets the tick boxes. Changes
 * stay pending in the data module's cdsRights until OK saves them or a rejection drops them. Every
 * call that can refuse goes through RunUMAction, so failures appear as boxes.
 */
#include "app/um/UMGrant.h"

#include "app/um/UMButtons.h"

#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "app/um/UMGrantPages.h"
#include "app/um/UMLedgerFilter.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Has no text yet; ShowPage sets the caption when the page shows the box.
QCheckBox* box(QWidget* parent, const QString& objectName)
{
    auto* b = new QCheckBox(parent);
    b->setObjectName(objectName);
    return b;
}

// The form description is read-only text; every other column is a check box storing 1 or 0 in its
// field.
std::vector<ui::GridColumn> columnsOf(const GrantPage& page)
{
    std::vector<ui::GridColumn> columns;
    for (const GrantColumn& column : page.columns) {
        ui::GridColumn grid{.field = column.field, .caption = column.caption};
        if (column.field == QLatin1String("formdescription")) {
            grid.readOnly = true;
            grid.width = 320;
        } else {
            grid.editor = ui::ColumnEditor::Check;
            grid.checkedValue = 1;
            grid.uncheckedValue = 0;
        }
        columns.push_back(grid);
    }
    return columns;
}

// Holds the wait cursor for a scope, so that early returns and exceptions restore it too. Qt
// stacks override cursors, so a copy would pop one it never pushed; hence copying is deleted.
class HourGlass
{
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

} // namespace

TGrantForm::TGrantForm(TUMDataModule& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("GrantForm"));
    setWindowTitle(QStringLiteral("Group Permission"));
    resize(760, 560);
    lblGroup = new QLabel(this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    lblGroup->setText(QStringLiteral("Group :") + u' ' +
                      dm_.cdsGroupMas->FieldByName(QStringLiteral("GROUPID")).AsString().trimmed());
    tabPages = new QTabBar(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    // Tabs follow the order of GrantPages, which lets the code below address the last page by its
    // size minus one.
    for (const GrantPage& page : GrantPages())
        tabPages->addTab(page.caption);
    grdRights = new ui::DataGrid(this);
    grdRights->setObjectName(QStringLiteral("grdRights"));
    grdRights->setDataSet(dm_.cdsRights);
    grdRights->setFindPanelVisible(true);
    grdRights->setEditingAllowed(true);

    chkNew = box(this, QStringLiteral("chkNew"));
    chkEdit = box(this, QStringLiteral("chkEdit"));
    chkDelete = box(this, QStringLiteral("chkDelete"));
    chkPrint = box(this, QStringLiteral("chkPrint"));
    chkView = box(this, QStringLiteral("chkView"));
    btnGrantToAll = dialogButton(this, QStringLiteral("btnGrantToAll"), QStringLiteral("Grant to all "));
    btnLedgerFilter = dialogButton(this, QStringLiteral("btnLedgerFilter"), QStringLiteral("Setup Ledger Filter"));
    btnOk = dialogButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));

    auto* grant = new QHBoxLayout;
    for (QCheckBox* b : {chkNew, chkEdit, chkDelete, chkPrint, chkView})
        grant->addWidget(b);
    grant->addWidget(btnGrantToAll);
    grant->addStretch();
    grant->addWidget(btnLedgerFilter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblGroup);
    layout->addWidget(tabPages);
    layout->addWidget(grdRights, 1);
    layout->addLayout(grant);
    layout->addLayout(buttons);

    connect(btnGrantToAll, &QPushButton::clicked, this, &TGrantForm::GrantToAllClick);
    connect(btnLedgerFilter, &QPushButton::clicked, this, &TGrantForm::LedgerFilterClick);
    connect(btnOk, &QPushButton::clicked, this, &TGrantForm::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TGrantForm::CancelClick);
    // Hooked to the signal rather than to the button, so Escape and the window's close button drop
    // the changes as well. Accepting does not emit it.
    connect(this, &QDialog::rejected, this, [this] { dm_.CancelRights(); });

    // "Tools" belongs to the accounts package only.
    tabPages->setTabVisible(int(GrantPages().size()) - 1, accountsGroup());
    // Must run before the first page is shown, so that newly created rows appear in it. A failure
    // is reported and the dialog still opens.
    RunUMAction([&] { dm_.PrepareRights(); });
    // Sets page_, which CurrentPage, GrantToAllClick and OkClick dereference. The tab signal is
    // connected only afterwards, so tab changes during setup do not reach pageChosen.
    ShowPage(QStringLiteral("Masters"));
    connect(tabPages, &QTabBar::currentChanged, this, &TGrantForm::pageChosen);
}

void TGrantForm::GrantShow(TUMDataModule& dm, QWidget* parent)
{
    TGrantForm form(dm, parent);
    ui::ExecModal(form);
}

// Trimmed before comparing, so a code padded with blanks, such as "AC  ", still matches.
bool TGrantForm::accountsGroup() const
{
    return dm_.cdsGroupMas->FieldByName(QStringLiteral("PKGCODE")).AsString().trimmed() == QLatin1String("AC");
}

const GrantPage& TGrantForm::CurrentPage() const
{
    return *page_;
}

void TGrantForm::pageChosen(int index)
{
    // QTabBar reports -1 when no tab is current.
    if (index >= 0)
        ShowPage(tabPages->tabText(index));
}

void TGrantForm::ShowPage(const QString& caption)
{
    const GrantPage& page = GrantPageNamed(caption);
    // Only the address is kept, so the page must outlive the dialog.
    page_ = &page;
    for (int i = 0; i < tabPages->count(); ++i)
        if (tabPages->tabText(i) == caption && tabPages->currentIndex() != i) {
            // Without the blocker, setCurrentIndex would emit currentChanged and enter ShowPage a
            // second time through pageChosen. After a click on a tab the index already matches and
            // this is skipped.
            const QSignalBlocker quiet(tabPages);
            tabPages->setCurrentIndex(i);
        }
    RunUMAction([&] { dm_.ShowRightsPage(&page); });
    grdRights->setColumns(columnsOf(page));
    const std::pair<QCheckBox*, const GrantBox*> boxes[] = {
        {chkNew, &page.add}, {chkEdit, &page.edit}, {chkDelete, &page.remove}, {chkPrint, &page.print}, {chkView, &page.view}};
    for (const auto& [check, spec] : boxes) {
        // GrantToAllClick reads the ticks of hidden boxes too, so a hidden box may stand for a
        // right granted along with the others. With visible false and hiddenGrants true, chkView
        // becomes checked, but chkPrint stays unchecked. Visible boxes start unchecked, so ticks
        // do not carry over to another page.
        check->setChecked(!spec->visible && spec->hiddenGrants && check != chkPrint);
        check->setVisible(spec->visible);
        if (spec->visible)
            check->setText(spec->caption);
    }
    btnLedgerFilter->setVisible(page.ledgerFilter && accountsGroup());
}

void TGrantForm::GrantToAllClick()
{
    if (ui::MessageDlg(QStringLiteral("Apply proccess will clear all your previous settings. Are you sure to apply?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    // Created after the question is answered, so the wait cursor covers only the work.
    const HourGlass wait;
    RunUMAction([&] {
        // The values fill GrantTicks by position: new, edit, delete, print, view. A change to the
        // order of its fields must be repeated here.
        dm_.GrantToAll(*page_, {chkNew->isChecked(), chkEdit->isChecked(), chkDelete->isChecked(), chkPrint->isChecked(),
                                chkView->isChecked()});
    });
}

void TGrantForm::LedgerFilterClick()
{
    TLedgerFilterForm::Edit(dm_, this);
}

void TGrantForm::OkClick()
{
    // False covers a refusal, a database failure and a silent abort alike; only a save that did
    // not throw closes the dialog.
    const bool saved = RunUMAction([&] { dm_.SaveRights(); });
    if (saved) {
        accept();
        return;
    }
    // A failed save keeps the dialog and its changes; the page is shown again.
    ShowPage(page_->caption);
}

void TGrantForm::CancelClick()
{
    // Emits rejected, whose handler from the constructor calls CancelRights.
    reject();
}
