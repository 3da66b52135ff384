/*
 * Adds to the party screen what goes beyond plain entry: tags, balance, a further page of details,
 * the portal user, the kept list layout, and buttons for lookup, map, documents, print and
 * workbook. The object is a child of the screen and works on the screen's own party set, so the
 * values its handlers write are saved or undone with the entry. The screen calls StateChanged as
 * it moves between browsing and editing, and TakePassword before a save; signals of the party set
 * refresh the balance.
 */
#include "accounts/core/PartyScreenExtras.h"

#include "accounts/core/PartyExchange.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartyServices.h"
#include "accounts/core/PartySets.h"
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserRights.h"
#include "platform/db/DisplayFormat.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbCheckList.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Saving and restoring must name the same section in the same file, or the user's column layout is
// not found again.
const QString LayoutSection = QStringLiteral("grdParty");

// The company whose parties have portal users, as the installation names it; empty: none has.
QString portalCompany()
{
    return sys::IniFile(InstallationIniFile()).readString(QLatin1String(SettingsSection), QStringLiteral("PORTAL_COMPANY")).trimmed();
}

// A field without an editor in this panel is passed over. A blank caption hides the whole row, so
// an unnamed registration number cannot be entered.
void showCaption(ui::FieldPanel* panel, const QString& field, const QString& caption)
{
    if (!panel->editor(field))
        return;
    panel->captionOf(field)->setText(caption);
    panel->setRowVisible(field, !caption.trimmed().isEmpty());
}

QStringList tagDescriptions()
{
    ClientDataSet& tags = dmAccounts().cdsTagsL;
    // Closed and reopened so that tags changed since the last opening are read. The order of the
    // names matters, as each name's position stands for its bit in TAGS.
    tags.Close();
    tags.Open();
    QStringList names;
    for (tags.First(); !tags.Eof(); tags.Next())
        names << tags.FieldByName(QStringLiteral("TAG_DESCRIPTION")).AsString().trimmed();
    tags.First();
    return names;
}

} // namespace

QString PartyLayoutFile()
{
    return UserOutputFolder() + QStringLiteral("/PA01.ini");
}

// Needs a screen whose party, remarks and page widgets already exist, as it adds rows, a page and
// a heading line to them.
TPartyScreenExtras::TPartyScreenExtras(TPartyMasterForm& screen) : QObject(&screen), screen_(screen)
{
    ClientDataSet& party = screen.Sets().cdsParty;
    QWidget* body = screen.pnlBody;
    const bool customer = screen.Sets().PartyKind() != QLatin1String("C");

    chkUpperCase = new QCheckBox(QStringLiteral("UPPER Case"), body);
    chkUpperCase->setObjectName(QStringLiteral("chkUpperCase"));
    // Checked before the signal is connected, so nothing is switched here; the editors concerned
    // already start in upper case.
    chkUpperCase->setChecked(true);
    connect(chkUpperCase, &QCheckBox::toggled, this, &TPartyScreenExtras::switchUpperCase);

    auto* balanceRow = new QHBoxLayout;
    lblParty = new QLabel(screen.windowTitle(), body);
    lblParty->setObjectName(QStringLiteral("lblParty"));
    QFont heading = lblParty->font();
    heading.setBold(true);
    lblParty->setFont(heading);
    balanceRow->addWidget(lblParty);
    balanceRow->addWidget(chkUpperCase);
    balanceRow->addStretch();
    balanceRow->addWidget(new QLabel(QStringLiteral("Current Balance"), body));
    lblCurrentBalance = new QLabel(body);
    lblCurrentBalance->setObjectName(QStringLiteral("lblCurrentBalance"));
    balanceRow->addWidget(lblCurrentBalance);
    screen.bodyLayout->insertLayout(1, balanceRow);

    // Tags: one bit per row of the tag list, in its order by description.
    tagNames_ = tagDescriptions();
    lstTags = new ui::DbCheckList(body);
    lstTags->setObjectName(QStringLiteral("lstTags"));
    lstTags->setItems(tagNames_);
    lstTags->setMaximumHeight(60);  // three tags in sight, the rest scroll
    lstTags->bind(&party, QStringLiteral("TAGS"));
    static_cast<QFormLayout*>(screen.pnlParty->layout())->addRow(QStringLiteral("Tags"), lstTags);
    party.AddCalcField(QStringLiteral("TAGS_TEXT"), platform::db::FieldType::String, 1000);
    // TAGS_TEXT is worked out per row from the number in TAGS, for the list's Tags column. The
    // names are captured by value and are the ones given to the check list, so text and ticks go
    // by the same order.
    party.OnCalcFields = [names = tagNames_](ClientDataSet& rows) {
        rows.FieldByName(QStringLiteral("TAGS_TEXT"))
            .SetValue(ui::checkedItemsText(rows.FieldByName(QStringLiteral("TAGS")).Value().toLongLong(), names));
    };

    // A party's own currency matters only where vouchers carry currencies.
    screen.pnlParty->setRowVisible(QStringLiteral("DEFA_CURRENCY"), gvMultiCurrency);

    // Registration numbers under the company's captions; a number without a caption is not kept.
    showCaption(screen.pnlParty, QStringLiteral("REGNO1"), gvReg1Caption);
    showCaption(screen.pnlRemarks, QStringLiteral("REGNO11"), gvReg1Caption);
    pnlOther = new ui::FieldPanel(&party,
                                  {{.field = "AC_NO", .caption = "A/c No"},
                                   {.field = "BANK", .caption = "Bank"},
                                   {.field = "REGNO2", .caption = "Field 2"}},
                                  body);
    showCaption(pnlOther, QStringLiteral("REGNO2"), gvReg2Caption);
    auto* otherPage = new QWidget(screen.pgParty);
    auto* otherLayout = new QVBoxLayout(otherPage);
    otherLayout->addWidget(pnlOther);
    screen.pgParty->addTab(otherPage, QStringLiteral("Other Details"));

    // The inventory's own terms for a customer: shown only when that package is linked.
    grpInventory = new QGroupBox(QStringLiteral("Inventory"), body);
    pnlInventory = new ui::FieldPanel(&party,
                                      {{.field = "SDISCOUNT", .caption = "Sales Disc %", .kind = ui::EditorKind::Number},
                                       {.field = "PTYPEKEY", .caption = "Price Type", .kind = ui::EditorKind::Number},
                                       {.field = "CATEGORY", .caption = "Category", .kind = ui::EditorKind::Combo,
                                        .items = {"A", "B", "C"}}},
                                      grpInventory);
    pnlInventory->setRowVisible(QStringLiteral("CATEGORY"), false);
    (new QVBoxLayout(grpInventory))->addWidget(pnlInventory);
    grpInventory->setVisible(customer && gvInventoryLinked);
    otherLayout->addWidget(grpInventory);

    // The portal user: its password is kept only as a salted hash and never shown.
    grpUser = new QGroupBox(QStringLiteral("User"), body);
    pnlUser = new ui::FieldPanel(&party, {{.field = "USERID", .caption = "User ID"}}, grpUser);
    edPassword = new QLineEdit(grpUser);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setPlaceholderText(QStringLiteral("(unchanged)"));
    static_cast<QFormLayout*>(pnlUser->layout())->addRow(QStringLiteral("Password"), edPassword);
    // Leaving the box or pressing Enter takes the password at once, without waiting for Save.
    connect(edPassword, &QLineEdit::editingFinished, this, [this] { ui::Guarded([this] { TakePassword(); }); });
    (new QVBoxLayout(grpUser))->addWidget(pnlUser);
    const QString portal = portalCompany();
    // Blanks at the ends and case are ignored, so " ac1" in the settings matches company "AC1".
    // With no name set the group stays hidden whatever company is open.
    grpUser->setVisible(!portal.isEmpty() && portal.compare(gvOpenPeriod.companyCode.trimmed(), Qt::CaseInsensitive) == 0);
    otherLayout->addWidget(grpUser);
    otherLayout->addStretch();

    auto* buttons = new QHBoxLayout;
    btnLookup = new QPushButton(QStringLiteral("Lookup"), body);
    // The lookup passes REGNO1 on as an ABN, so the button appears only where the company captions
    // that number so.
    btnLookup->setVisible(gvReg1Caption.trimmed() == QLatin1String("ABN"));
    btnLocationMap = new QPushButton(QStringLiteral("Location Map"), body);
    btnDocuments = new QPushButton(QStringLiteral("Documents"), body);
    btnPrint = new QPushButton(QStringLiteral("Print"), body);
    btnSpreadsheet = new QPushButton(QStringLiteral("Spreadsheet"), body);
    spreadsheetMenu_ = new QMenu(btnSpreadsheet);
    actExport = spreadsheetMenu_->addAction(QStringLiteral("Export"));
    actImport = spreadsheetMenu_->addAction(QStringLiteral("Import"));
    btnSpreadsheet->setMenu(spreadsheetMenu_);
    // The group of the package the screen was opened from, read now: the rights loaded last may
    // still be another package's while the screen is being built.
    btnSpreadsheet->setVisible(IsAdministrator(gvUserID, gvPkgCode));
    // The button asks for administrator rights in the package the screen was opened from, import
    // for those in "AC" too; the menu may thus show with Import greyed.
    actImport->setEnabled(IsAdministrator(gvUserID, QStringLiteral("AC")));
    for (QPushButton* button : {btnLookup, btnLocationMap, btnDocuments, btnPrint, btnSpreadsheet})
        buttons->addWidget(button);
    buttons->addStretch();
    // Beside the party's heading and balance, so that the entry keeps its height for fields.
    balanceRow->insertLayout(balanceRow->indexOf(chkUpperCase) + 1, buttons);

    // Makes a slot that runs the handler inside ui::Guarded. The handler is copied into the
    // lambda, so it outlives this constructor.
    auto guarded = [](auto handler) { return [handler] { ui::Guarded(handler); }; };
    connect(btnLookup, &QPushButton::clicked, this, guarded([this] { btnLookupClick(); }));
    connect(btnLocationMap, &QPushButton::clicked, this, guarded([this] { btnLocationMapClick(); }));
    connect(btnDocuments, &QPushButton::clicked, this, guarded([this] { btnDocumentsClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, guarded([this] { btnPrintClick(); }));
    connect(actExport, &QAction::triggered, this, guarded([this] { actExportClick(); }));
    connect(actImport, &QAction::triggered, this, guarded([this] { actImportClick(); }));
    // Moving to another row and resetting the set are separate signals, and either can change the
    // party on screen.
    connect(&party, &ClientDataSet::currentChanged, this, &TPartyScreenExtras::ShowCurrentBalance);
    connect(&party, &ClientDataSet::reset, this, &TPartyScreenExtras::ShowCurrentBalance);
}

// Switches name and title only; the code editor keeps its upper case.
void TPartyScreenExtras::switchUpperCase(bool upper)
{
    for (const char* field : {"AC_NAME", "PREFIX"})
        if (auto* editor = screen_.pnlParty->editorAs<ui::DbTextEdit>(QLatin1String(field)))
            editor->setCharCase(upper ? ui::CharCase::Upper : ui::CharCase::Normal);
}

// A closed or empty set and a party still being inserted show zero without asking the accounts
// module, as a new party's code is not saved yet.
void TPartyScreenExtras::ShowCurrentBalance()
{
    const ClientDataSet& party = screen_.Sets().cdsParty;
    const QString code = party.Active() && !party.IsEmpty() && party.State() != DataSetState::Insert
                             ? party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed()
                             : QString();
    const double balance = code.isEmpty() ? 0.0 : dmAccounts().GetCurrentBalance(code);
    lblCurrentBalance->setText(platform::db::formatNumber(balance, dmAccounts().AC_BaseCurrencyDecimals(), true));
}

// Lookup writes into the entry and so needs one in progress; map and documents work on the party
// as listed and need browsing. Clearing the password on return to browsing keeps text typed for
// one party from being taken for the next.
void TPartyScreenExtras::StateChanged(bool browsing)
{
    btnLookup->setEnabled(!browsing);
    btnLocationMap->setEnabled(browsing);
    btnDocuments->setEnabled(browsing);
    if (browsing)
        edPassword->clear();
}

// Moves a typed password into the party as a hash. An empty box means no change, which is also
// what its placeholder says.
void TPartyScreenExtras::TakePassword()
{
    const QString typed = edPassword->text();
    if (typed.isEmpty())
        return;
    ClientDataSet& party = screen_.Sets().cdsParty;
    // With no party on screen there is no record to hold the hash. An insert passes this test even
    // in an empty list.
    if (party.IsEmpty() && party.State() == DataSetState::Browse)
        return;
    // A password typed while browsing opens an edit, so that it is saved or undone like other
    // changes.
    if (party.State() == DataSetState::Browse)
        party.Edit();
    party.FieldByName(QStringLiteral("UPASSWORD")).SetValue(sys::hashPassword(typed));
    // Once cleared, the next call, for instance from Save, returns early instead of hashing the
    // same text again.
    edPassword->clear();
}

void TPartyScreenExtras::RestoreLayout()
{
    screen_.grdParty->restoreLayout(PartyLayoutFile(), LayoutSection);
}

void TPartyScreenExtras::SaveLayout() const
{
    screen_.grdParty->saveLayout(PartyLayoutFile(), LayoutSection);
}

void TPartyScreenExtras::btnLookupClick()
{
    // A number just typed may still be only in its editor; flushing brings it to REGNO1 before it
    // is read.
    ui::flushEditors(&screen_);
    ClientDataSet& party = screen_.Sets().cdsParty;
    const QString registration = party.FieldByName(QStringLiteral("REGNO1")).AsString().trimmed();
    if (party.State() == DataSetState::Browse || registration.isEmpty())
        return;
    TPartyDetails details;
    partyOutsideServices().LookupABN(registration, details);
    // A blank name is taken as no result, and the entry keeps its own values.
    if (details.Ac_Name.trimmed().isEmpty())
        return;
    // The results replace name, state and postal code in the open entry without posting it, so the
    // user can still correct or undo them.
    party.FieldByName(QStringLiteral("AC_NAME")).SetValue(details.Ac_Name);
    party.FieldByName(QStringLiteral("STATE")).SetValue(details.State);
    party.FieldByName(QStringLiteral("POSTAL_CODE")).SetValue(details.Postal_Code);
}

void TPartyScreenExtras::btnLocationMapClick()
{
    const ClientDataSet& party = screen_.Sets().cdsParty;
    if (party.IsEmpty() || party.State() != DataSetState::Browse)
        return;
    const QString address = PartyMapAddress(party);
    if (!address.isEmpty())
        partyOutsideServices().ShowGoogleMap(party.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed(), address,
                                             &screen_);
}

void TPartyScreenExtras::btnDocumentsClick()
{
    const ClientDataSet& party = screen_.Sets().cdsParty;
    if (party.IsEmpty() || party.State() != DataSetState::Browse)
        return;
    partyOutsideServices().ShowAccountDocuments(party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed(), &screen_);
}

void TPartyScreenExtras::btnPrintClick()
{
    const QString caption = screen_.windowTitle();
    PreviewGrid(*screen_.grdParty, caption + QStringLiteral(" Preview"), caption, false, false);
}

void TPartyScreenExtras::actExportClick()
{
    // The export follows the columns shown in the list, so one brought in from the chooser goes
    // out too.
    std::unique_ptr<ClientDataSet> table = PartyExchangeTable(screen_.Sets().cdsParty, screen_.grdParty->shownFields());
    ExportToExcel(*table, QStringLiteral("Export ") + screen_.windowTitle());
}

void TPartyScreenExtras::actImportClick()
{
    // The enabled state carries the administrator check made in the constructor, so a call that
    // does not come through the menu is held to it as well.
    if (!actImport->isEnabled())
        return;
    // The result may be null, and a workbook may match no party; in both cases the set is not put
    // into edit.
    std::unique_ptr<ClientDataSet> imported = ImportFromExcel();
    ClientDataSet& party = screen_.Sets().cdsParty;
    // The screen stays in edit on the last party changed, so that Save writes the changes and
    // Undo drops them.
    if (imported && ApplyPartyImport(*imported, party, screen_.grdParty->shownFields()) > 0)
        party.Edit();
}
