/*
 * Runs the fixed-asset entry screen on top of the shared small-master form. assetLayout opens the
 * lookup lists and describes fields, columns and search; the records and their rules live in the
 * sets returned by Assets(), which belong to the accounting module and not to the form. A save
 * passes the sets' check, then the inherited save, then the step that remembers the accounts for
 * the next entry.
 */
#include "accounts/core/Asset.h"

#include "accounts/core/AssetSets.h"
#include "accounts/core/PartyServices.h"
#include "accounts/core/dmAccounts.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TagRule.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

SmallMasterLayout assetLayout()
{
    TdmAccounts& dm = dmAccounts();
    TAssetSets& sets = Assets();
    // The account list shared through the module is opened only when it is closed. This screen's
    // own list is closed first, so each new form reads the asset accounts afresh.
    TdmAccounts::OpenWhenClosed(dm.cdsAcmasterL);
    sets.cdsAssetAcL.Close();
    sets.cdsAssetAcL.Open();
    const QString amounts = dm.BaseAmountFormat();
    // Money editors share the base amount format, fetched once. Only depreciable_value passes a
    // tag: the sets calculate it from cost and salvage value, it is not entered.
    const auto amount = [&amounts](const char* field, const char* caption, int tag = 0) {
        return ui::FieldEditor{.field = field, .caption = caption, .kind = ui::EditorKind::Number, .tag = tag,
                               .displayFormat = amounts};
    };
    return {
        .set = &sets.cdsAsset,
        .fields = {{.field = "AC_CODE", .caption = "Asset A/c", .kind = ui::EditorKind::Lookup, .lookup = &sets.cdsAssetAcL,
                    .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
                   {.field = "ASSET_CODE", .caption = "Asset Code", .charCase = ui::CharCase::Upper},
                   {.field = "DESCRIPTION", .caption = "Description"},
                   {.field = "PCH_DATE", .caption = "Purchase Date ", .kind = ui::EditorKind::Date},
                   amount("COST", "Cost"),
                   {.field = "DEPR_PERC", .caption = "Depreciation %", .kind = ui::EditorKind::Number},
                   amount("SALVAGE_VALUE", "Salvage Value"),
                   amount("depreciable_value", "Depreciable Value", 1),
                   {.field = "RES_AC_CODE", .caption = "Depr. Res. A/c", .kind = ui::EditorKind::Lookup,
                    .lookup = &dm.cdsAcmasterL, .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
                   {.field = "WRITEOFF", .caption = "Write off / Inactive", .kind = ui::EditorKind::Check},
                   {.field = "REMARKS", .caption = "Remarks"}},
        .columns = {{.field = "ASSET_CODE", .caption = "Code"},
                    {.field = "DESCRIPTION", .caption = "Description"},
                    {.field = "ac_name", .caption = "Account"},
                    {.field = "PCH_DATE", .caption = "Purchase Date"}},
        .searchSql = "select A.ASSET_CODE, A.DESCRIPTION, M.AC_NAME from ASSET A "
                     "left join ACMASTER M on M.AC_CODE = A.AC_CODE order by A.ASSET_CODE",
        .keyField = "ASSET_CODE",
        .searchField = "DESCRIPTION",
    };
}

} // namespace

TAssetForm::TAssetForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Asset"), assetLayout(), parent),
      btnDocuments(new QPushButton(QStringLiteral("Documents"), pnlButtons))
{
    // The cast is unchecked, so the button panel must have a box layout. Inserting at the index of
    // CloseBtn puts Documents directly before it.
    auto* bar = static_cast<QBoxLayout*>(pnlButtons->layout());
    bar->insertWidget(bar->indexOf(CloseBtn), btnDocuments);
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    panel->setFocusAfter(QStringLiteral("REMARKS"), btnSave);
    // The list shows what is saved; it rests while an asset is being entered.
    bindStateChange([this] {
        dsEntryStateChange();
        grid->setEnabled(!entryEditing());
        btnDocuments->setEnabled(!entryEditing());
    });
}

TAssetForm::~TAssetForm()
{
    Assets().cdsAssetAcL.Close();
}

void TAssetForm::btnNewClick()
{
    TSmallMasterForm::btnNewClick();
    if (QWidget* code = panel->editor(QStringLiteral("ASSET_CODE")))
        code->setFocus();
}

void TAssetForm::btnSaveClick()
{
    // The order matters: text still held in an editor has to reach the set before CheckEntry reads
    // it. CheckEntry throws, so a refused entry neither reaches the inherited save nor replaces
    // the remembered accounts.
    ui::flushEditors(this);
    Assets().CheckEntry();
    TSmallMasterForm::btnSaveClick();
    Assets().KeepAccountsForNext();
}

void TAssetForm::btnDocumentsClick()
{
    const platform::db::ClientDataSet& assets = Assets().cdsAsset;
    // Does nothing during an entry, on a closed set or on an empty register; a row without an
    // account is passed over below.
    if (entryEditing() || !assets.Active() || assets.IsEmpty())
        return;
    const QString account = assets.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed();
    if (!account.isEmpty())
        partyOutsideServices().ShowAccountDocuments(account, this);
}
