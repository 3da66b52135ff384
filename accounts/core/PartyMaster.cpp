/*
 * Builds and runs the entry screen for parties: a sub-group combo, panels of fields bound to the
 * party and remarks sets, and a read-only list over the same party set. Choosing a sub-group opens
 * its parties; New, Save, Delete, Undo and Find then work through TPartySets, whose code mode
 * decides how a new account code comes about. TPartyScreenExtras adds its widgets during
 * construction and is told when the screen changes between browsing and editing. The screen also
 * runs inside a dialog as a pick, where a hidden Close button is the sign that a save should end
 * it.
 */
#include "accounts/core/PartyMaster.h"

#include "accounts/core/ChartCodes.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/PartyScreenExtras.h"
#include "accounts/core/PartySets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Lookup editors are given the address of a set in the shared data modules, so those sets are
// opened here first to have rows to offer. The rest of the screen finds editors by the field names
// used here, for example AC_CODE in codeEditor and CR_PERIOD for the unit label.
std::vector<ui::FieldEditor> partyFields(bool customer)
{
    TdmAccounts& dm = dmAccounts();
    for (ClientDataSet* lookup : {&dm.cdsTermsL, &dm.cdsCurrencyL})
        TdmAccounts::OpenWhenClosed(*lookup);
    std::vector<ui::FieldEditor> fields = {
        {.field = "AC_CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
        {.field = "AC_NAME", .caption = "Name", .charCase = ui::CharCase::Upper},
        {.field = "PREFIX", .caption = "Title", .charCase = ui::CharCase::Upper},
        {.field = "CONTACT_PERSON", .caption = "Contact Person"},
        {.field = "CRESTRICT", .caption = "Inactive", .kind = ui::EditorKind::Check,
         .hint = "Making inactive will restrict this account from new transactions."},
        {.field = "MOBILE", .caption = "Mobile"},
        {.field = "LOCAL_OVERSEAS", .caption = "Local", .kind = ui::EditorKind::Radio,
         .choices = {{.caption = "Local", .value = "L"}, {.caption = "Overseas", .value = "O"}}, .columns = 2},
        {.field = "DEFA_CURRENCY", .caption = "Default Currency", .kind = ui::EditorKind::Lookup,
         .lookup = &dm.cdsCurrencyL, .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
        {.field = "TERMSKEY", .caption = "Terms", .kind = ui::EditorKind::Lookup, .lookup = &dm.cdsTermsL,
         .lookupKeyField = "TERMSKEY", .lookupListFields = "TERMSDESC"},
        {.field = "CR_PERIOD", .caption = "Credit Period", .kind = ui::EditorKind::Number},
        {.field = "CLIMIT", .caption = "Credit Limit", .kind = ui::EditorKind::Number},
        {.field = "REGNO1", .caption = "Field 1"},
    };
    if (customer) {
        ClientDataSet& salesmen = Masters().cdsSalesmanL;
        TdmAccounts::OpenWhenClosed(salesmen);
        fields.push_back({.field = "SALESMAN_CODE", .caption = "Salesman", .kind = ui::EditorKind::Lookup,
                          .lookup = &salesmen, .lookupKeyField = "SALESMAN_CODE",
                          .lookupListFields = "SALESMAN_NAME"});
    }
    return fields;
}

// The "Address" page.
std::vector<ui::FieldEditor> addressFields(ClientDataSet& countries)
{
    ClientDataSet& areas = Masters().cdsAreaMasL;
    TdmAccounts::OpenWhenClosed(areas);
    return {
        {.field = "ADDRESS1", .caption = "Address"},
        {.field = "ADDRESS2", .caption = ""},
        {.field = "ADDRESS3", .caption = ""},
        {.field = "AREA_CODE", .caption = "Area", .kind = ui::EditorKind::Lookup, .lookup = &areas,
         .lookupKeyField = "AREA_CODE", .lookupListFields = "AREA_NAME;AREA_CODE"},
        {.field = "CITY", .caption = "City"},
        {.field = "STATE", .caption = "State"},
        {.field = "COUNTRY", .caption = "Country", .kind = ui::EditorKind::Lookup, .lookup = &countries,
         .lookupKeyField = "COUNTRY_NAME", .lookupListFields = "COUNTRY_NAME"},
        {.field = "POSTAL_CODE", .caption = "Postal Code"},
        {.field = "TELEPHONE1", .caption = "Telephone (1)"},
        {.field = "TELEPHONE2", .caption = "(2)"},
        {.field = "FACSIMILE", .caption = "Facsimile"},
        {.field = "EMAIL", .caption = "E-mail"},
    };
}

// A unit shown after a field's editor, on the editor's row.
void addUnitLabel(ui::FieldPanel* panel, const QString& field, const QString& unit)
{
    // Puts a small row widget holding editor and unit into the form cell where the editor was. The
    // cast relies on the panel using a QFormLayout.
    QWidget* editor = panel->editor(field);
    auto* form = static_cast<QFormLayout*>(panel->layout());
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(editor, &row, &role);
    auto* line = new QWidget(panel);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    // A form cell holds one item, so the editor must leave before the wrapper goes in, and its row
    // must be read before that, while it still has a position.
    form->removeWidget(editor);
    lineLayout->addWidget(editor, 1);
    auto* label = new QLabel(unit, line);
    label->setObjectName(QStringLiteral("lbl") + field + QStringLiteral("Unit"));
    lineLayout->addWidget(label);
    form->setWidget(row, QFormLayout::FieldRole, line);
}

// The list's columns: those shown first, then those the user may bring in from the chooser.
std::vector<ui::GridColumn> partyColumns()
{
    // TAGS_TEXT is no stored column: TPartyScreenExtras adds it to the party set as a calculated
    // field.
    std::vector<ui::GridColumn> columns = {
        {.field = "AC_CODE", .caption = "Code"},         {.field = "AC_NAME", .caption = "Name"},
        {.field = "CONTACT_PERSON", .caption = "Contact"}, {.field = "TAGS_TEXT", .caption = "Tags"},
        {.field = "ADDRESS1", .caption = "Address Line 1"}, {.field = "ADDRESS2", .caption = "Address Line 2"},
        {.field = "COUNTRY", .caption = "Country"},      {.field = "TELEPHONE1", .caption = "Telephone 1"},
        {.field = "MOBILE", .caption = "Mobile"},        {.field = "EMAIL", .caption = "Email"}};
    const std::pair<const char*, const char*> hidden[] = {
        {"PARENT_CODE", "Group"},   {"PREFIX", "Prefix"},         {"ADDRESS3", "Address Line 3"},
        {"CITY", "City"},           {"AREA_CODE", "Area"},        {"STATE", "State"},
        {"POSTAL_CODE", "Postal Code"}, {"TELEPHONE2", "Telephone 2"}, {"FACSIMILE", "Fax"},
        {"CR_PERIOD", "CR Period"}, {"CLIMIT", "CR Limit"},       {"DEFA_CURRENCY", "Currency"},
        {"LOCAL_OVERSEAS", "Local/Overseas"}, {"CRESTRICT", "Restrict"}, {"PTYPE", "Type"},
        {"CATEGORY", "Category"},   {"SDISCOUNT", "Discount"},    {"AC_NO", "Bank A/c"},
        {"BANK", "Bank"},           {"FAX2", "Fax 2"},            {"WEB", "Web"},
        {"REGNO1", "Reg#1"},        {"REGNO2", "Reg#2"},          {"SALESMAN_CODE", "Salesman"}};
    for (const auto& [field, caption] : hidden)
        columns.push_back({.field = field, .caption = caption, .visible = false});
    return columns;
}

// A registration caption as a column of the search: letters kept, blanks as "_", the rest dropped.
QString searchColumnName(const QString& caption)
{
    // "G.S.T No" becomes "GST_No". btnFindClick puts the result between double quotes as a column
    // alias, so a quote in the caption must not come through. A caption without letters or inner
    // blanks gives an empty name, and its column is then left out of the search.
    QString name;
    for (const QChar c : caption.trimmed())
        if (c.isLetter())
            name += c;
        else if (c == u' ')
            name += u'_';
    return name;
}

} // namespace

// The order matters: the party sets exist before the panels that bind to them, the panels before
// the extras that add rows and pages to them, and the extras before ChooseGroup lists the parties,
// so that the calculated tag field is in place by then.
TPartyMasterForm::TPartyMasterForm(const QString& caption, const QString& partyKind, QWidget* parent)
    : TBaseMasterForm(parent), sets_(std::make_unique<TPartySets>(partyKind))
{
    setWindowTitle(caption);
    cmbGroup = new QComboBox(pnlBody);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    // The item text is the sub-group's name and the item data its code, which ChooseGroup works
    // with. The change signal is connected later, so filling the combo opens nothing.
    ClientDataSet& groups = sets_->cdsSubGroups;
    for (groups.First(); !groups.Eof(); groups.Next())
        cmbGroup->addItem(groups.FieldByName(QStringLiteral("L3_NAME")).AsString(),
                          groups.FieldByName(QStringLiteral("L3_CODE")).AsString());
    bodyLayout->addWidget(cmbGroup);
    // A kind other than "C" counts as a customer. TPartyScreenExtras makes the same test, and the
    // two must agree.
    const bool customer = partyKind != QLatin1String("C");
    pnlParty = new ui::FieldPanel(&sets_->cdsParty, partyFields(customer), pnlBody);
    addUnitLabel(pnlParty, QStringLiteral("CR_PERIOD"), QStringLiteral("days"));
    pgParty = new QTabWidget(pnlBody);
    pgParty->setObjectName(QStringLiteral("pgParty"));
    pnlAddress = new ui::FieldPanel(&sets_->cdsParty, addressFields(sets_->cdsCountries), pgParty);
    pgParty->addTab(pnlAddress, QStringLiteral("Address"));
    pnlRemarks = new ui::FieldPanel(&sets_->cdsRemarks,
                                    {{.field = "AC_NAME11", .caption = "Name"},
                                     {.field = "ADDRESS11", .caption = "Address"},
                                     {.field = "ADDRESS12", .caption = ""},
                                     {.field = "ADDRESS13", .caption = ""},
                                     {.field = "REGNO11", .caption = "Field 1"},
                                     {.field = "TELEPHONE11", .caption = "Telephone (1)"},
                                     {.field = "TELEPHONE12", .caption = "(2)"},
                                     {.field = "EMAIL11", .caption = "E-mail"},
                                     {.field = "REMARKS", .caption = "Remarks", .kind = ui::EditorKind::Memo}},
                                    pgParty);
    pgParty->addTab(pnlRemarks, QStringLiteral("Alternate Address"));
    // The entry on the left, its pages on the right, the list below.
    pnlEntry = new QWidget(pnlBody);
    auto* entryRows = new QVBoxLayout(pnlEntry);
    entryRows->setContentsMargins(0, 0, 0, 0);
    auto* entrySides = new QHBoxLayout;
    // The fields start level with the pages' tabs; the list below keeps the height.
    pnlParty->layout()->setContentsMargins(4, 2, 4, 2);
    entrySides->addWidget(pnlParty, 1);
    entrySides->addWidget(pgParty, 1);
    entryRows->addLayout(entrySides);
    grdParty = new ui::DataGrid(pnlBody);
    grdParty->setDataSet(&sets_->cdsParty);
    std::vector<ui::GridColumn> columns = partyColumns();
    for (ui::GridColumn& column : columns)
        column.readOnly = true;
    grdParty->setColumns(std::move(columns));
    placeEntryAndList(pnlEntry, grdParty);
    extras = new TPartyScreenExtras(*this);

    setEntrySource(&sets_->cdsParty);
    watchStateOf(&sets_->cdsRemarks);
    codeEditor()->installEventFilter(this);
    // textEdited fires for what the user types and not for text set by the program, so the letter
    // that eventFilter puts into AC_NAME does not come back through here.
    if (auto* name = qobject_cast<QLineEdit*>(pnlParty->editor(QStringLiteral("AC_NAME"))))
        connect(name, &QLineEdit::textEdited, this,
                [this](const QString& text) { ui::Guarded([&] { nameEdited(text); }); });
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindStateChange([this] { stateChanged(); });
    connect(cmbGroup, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { ChooseGroup(cmbGroup->currentData().toString()); }); });
    FormCreate();

    // findData gives -1 when the default sub-group is not in the combo, and the first one is taken
    // instead.
    const int preferred = cmbGroup->findData(sets_->DefaultSubGroup());
    if (cmbGroup->count() > 0)
        cmbGroup->setCurrentIndex(preferred >= 0 ? preferred : 0);
    // Needed although the index was just set: when the wanted row is already current, the combo
    // sends no signal and nothing would be opened. If the signal did come, ChooseGroup finds the
    // sub-group open and does nothing.
    ChooseGroup(cmbGroup->currentData().toString());
    ShowFirstPage();
    // Once the list has its fields, so that the layout names real columns.
    extras->RestoreLayout();
}

// Defined here because the header only declares TPartySets, and unique_ptr needs the full type to
// delete it.
TPartyMasterForm::~TPartyMasterForm() = default;

QWidget* TPartyMasterForm::codeEditor() const
{
    return pnlParty->editor(QStringLiteral("AC_CODE"));
}

// Selecting the sub-group that is already open keeps its rows as they are; a closed set is opened
// even then, which covers the first call.
void TPartyMasterForm::ChooseGroup(const QString& subGroupCode)
{
    if (subGroupCode != sets_->SubGroup() || !sets_->cdsParty.Active())
        sets_->OpenSubGroup(subGroupCode);
}

// While a party is being entered the combo and the list are locked, since either could move the
// party set away from the unfinished record.
void TPartyMasterForm::stateChanged()
{
    dsEntryStateChange();
    const bool browsing = !entryEditing();
    cmbGroup->setEnabled(browsing);
    grdParty->setEnabled(browsing);
    extras->StateChanged(browsing);
}

// If the base class ignores the event the screen stays open, so the layout is saved only after
// acceptance. Inside Enter the screen is a child widget and gets no close event when the dialog
// ends; Enter saves the layout itself.
void TPartyMasterForm::closeEvent(QCloseEvent* event)
{
    TBaseMasterForm::closeEvent(event);
    if (event->isAccepted())
        ui::Guarded([this] { extras->SaveLayout(); });
}

// Starts a party and settles where its code comes from. In a numeric sub-group the next code is
// filled in, the code box locked and the cursor put on the name; in alphabetic or manual mode the
// box is open and takes the cursor. The base handler runs first, so the code goes to the record it
// leaves current.
void TPartyMasterForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    const QString mode = sets_->CodeMode();
    if (mode != QString(chart::AlphabeticCodes) && mode != QString(chart::ManualCodes))
        sets_->cdsParty.FieldByName(QStringLiteral("AC_CODE")).SetValue(chart::NextNumericAccountCode(sets_->SubGroup()));
    const bool typed = mode == QString(chart::AlphabeticCodes) || mode == QString(chart::ManualCodes);
    codeEditor()->setEnabled(typed);
    // What the code box takes: a letter that makes the code, or the whole code.
    if (auto* code = qobject_cast<QLineEdit*>(codeEditor()))
        code->setPlaceholderText(mode == QString(chart::AlphabeticCodes) ? QStringLiteral("First letter of the name")
                                                                         : QString());
    (typed ? codeEditor() : pnlParty->editor(QStringLiteral("AC_NAME")))->setFocus();
}

// Turns a printable key in the code box of an alphabetic sub-group into a whole code. Returning
// true swallows the key, so the character itself does not reach the box. Keys without printable
// text, such as Tab or the arrows, go on to the base class.
bool TPartyMasterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == codeEditor() &&
        sets_->CodeMode() == QString(chart::AlphabeticCodes)) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.isEmpty() || !typed.front().isPrint())
            return TBaseMasterForm::eventFilter(watched, event);
        // An alphabetic code is made from the first letter of the name, never typed.
        if (sets_->cdsParty.State() != DataSetState::Insert)
            return true;
        // Lower case counts as its capital: "k" asks for the next code under K. The explicit range
        // also turns away accented letters, which QChar::isLetter would accept.
        const QChar letter = typed.front().toUpper();
        if (!(letter >= u'A' && letter <= u'Z')) {
            ui::ShowError(QStringLiteral("The first letter should be an alphabet !!"));
            return true;
        }
        ui::Guarded([&] {
            ClientDataSet& party = sets_->cdsParty;
            party.FieldByName(QStringLiteral("AC_CODE")).SetValue(chart::NextAlphaAccountCode(sets_->SubGroup(), letter));
            // A name typed before the code stays; an empty one starts with the letter.
            auto* name = qobject_cast<QLineEdit*>(pnlParty->editor(QStringLiteral("AC_NAME")));
            if (name->text().trimmed().isEmpty())
                party.FieldByName(QStringLiteral("AC_NAME")).SetValue(QString(letter));
            name->setFocus();
            name->setCursorPosition(int(name->text().size()));
        });
        return true;
    }
    return TBaseMasterForm::eventFilter(watched, event);
}

void TPartyMasterForm::nameEdited(const QString& text)
{
    // In an alphabetic sub-group the name's first letter makes the code while there is none.
    ClientDataSet& party = sets_->cdsParty;
    // A code already present is kept, so changing the start of the name later does not replace it.
    // With the code empty, " king" asks for the next K code, while a name starting with a digit
    // leaves the code empty.
    if (sets_->CodeMode() != QString(chart::AlphabeticCodes) || party.State() != DataSetState::Insert ||
        !party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed().isEmpty())
        return;
    const QString name = text.trimmed();
    const QChar letter = name.isEmpty() ? QChar() : name.front().toUpper();
    if (letter >= u'A' && letter <= u'Z')
        party.FieldByName(QStringLiteral("AC_CODE")).SetValue(chart::NextAlphaAccountCode(sets_->SubGroup(), letter));
}

void TPartyMasterForm::ShowFirstPage()
{
    pgParty->setCurrentIndex(0);
}

// Gathers what is still in the editors, checks a new party, saves, and on success ends a pick. A
// refusal returns with the entry still open.
void TPartyMasterForm::btnSaveClick()
{
    ShowFirstPage();
    // The password box is not bound to a field, so its text has to be turned into UPASSWORD before
    // the party is written.
    extras->TakePassword();
    ui::flushEditors(this);
    ClientDataSet& party = sets_->cdsParty;
    if (party.State() == DataSetState::Insert) {
        // An empty text means no objection. Both values are trimmed first, so a code made of
        // blanks is judged as an empty one.
        const QString refusal =
            TPartySets::NewPartyRefusal(party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed(),
                                        party.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed());
        if (!refusal.isEmpty()) {
            ui::ShowError(refusal);
            return;
        }
    }
    const bool wasInserting = party.State() == DataSetState::Insert;
    try {
        sets_->SaveParty();
    } catch (const std::exception&) {
        // The entry stays on screen, to be corrected and saved again or undone.
        if (!party.IsEmpty() && party.State() == DataSetState::Browse)
            party.Edit();
        // Rethrown so that the steps below, which would end a pick as if the party were saved, do
        // not run.
        throw;
    }
    codeEditor()->setEnabled(!wasInserting);
    btnNew->setFocus();
    // Without a Close button the screen is a pick: a saved party ends it.
    if (CloseBtn->isHidden()) {
        // Enter makes its dialog the parent; accepting that dialog lets Enter read the saved party
        // as the chosen one. With another kind of parent the screen closes itself.
        if (auto* pick = qobject_cast<QDialog*>(parentWidget()))
            pick->accept();
        else
            close();
    }
}

// The user is asked last, so nobody confirms a deletion that would then be refused. An empty list
// ends quietly, while a missing right and an account with transactions are raised as exceptions.
void TPartyMasterForm::btnDeleteClick()
{
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    ClientDataSet& party = sets_->cdsParty;
    if (party.IsEmpty())
        return;
    if (dmAccounts().ValidateAccount(party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed()))
        throw EZnException(QStringLiteral("Cannot Delete! \rAlready some transaction exists."));
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to delete this account?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    sets_->DeleteParty();
}

// The base handler comes first; changes already posted to the sets but not yet saved, such as the
// rows of an import, are then dropped by CancelUpdates.
void TPartyMasterForm::btnUndoClick()
{
    ShowFirstPage();
    TBaseMasterForm::btnUndoClick();
    for (ClientDataSet* rows : {&sets_->cdsRemarks, &sets_->cdsParty})
        if (rows->ChangeCount() > 0)
            rows->CancelUpdates();
}

void TPartyMasterForm::btnFindClick()
{
    sets_->cdsParty.Refresh();
    QString registrations;
    // A first caption "Tax No" adds P.REGNO1 as "Tax_No" to the select list; an empty caption adds
    // no column.
    for (const auto& [column, caption] : {std::pair{"REGNO1", &gvReg1Caption}, {"REGNO2", &gvReg2Caption}})
        if (const QString name = searchColumnName(*caption); !name.isEmpty())
            registrations += QStringLiteral(", P.%1 as \"%2\"").arg(QLatin1String(column), name);
    QVariant code;
    // The search is limited to the open sub-group, so that the code picked is one Locate can find
    // in the list. The join keeps out parties without an ACMASTER row.
    if (TSearchExForm::GetCodeFromQuery(
            QStringLiteral("select upper(P.AC_NAME) as ac_name, P.AC_CODE as ac_code, P.POSTAL_CODE as postal_code, "
                           "P.TELEPHONE1 as \"Telephone\", upper(P.CONTACT_PERSON) as contact_person") +
                registrations +
                QStringLiteral(" from PARTYMAS P join ACMASTER M on M.AC_CODE = P.AC_CODE "
                               "where P.PARENT_CODE = :PARENT_CODE"),
            QStringLiteral("ac_code"), sets_->cdsParty.Connection(), code, QStringLiteral("ac_name"),
            QStringLiteral("Party"), sets_->PartyKind(), false, false, {},
            {{QStringLiteral("PARENT_CODE"), sets_->SubGroup()}}))
        sets_->cdsParty.Locate(QStringLiteral("AC_CODE"), code);
}

// Runs the screen inside a local dialog that owns it, so the party set can still be read after the
// dialog has closed and goes away on return. Hiding the Close button is what tells btnSaveClick to
// end the pick after a save.
bool TPartyMasterForm::Enter(const QString& partyKind, QString& code, QWidget* parent)
{
    code.clear();
    QDialog pick(parent);
    auto* layout = new QVBoxLayout(&pick);
    auto* screen = new TPartyMasterForm(QStringLiteral("Party Master"), partyKind, &pick);
    pick.setWindowTitle(screen->windowTitle());
    screen->CloseBtn->hide();
    layout->addWidget(screen);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &pick);
    layout->addWidget(buttons);
    // A party being entered is saved or undone first, as on closing the screen.
    connect(buttons, &QDialogButtonBox::accepted, &pick, [&pick, screen] {
        if (screen->FormCloseQuery())
            pick.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &pick, [&pick, screen] {
        if (screen->FormCloseQuery())
            pick.reject();
    });
    const bool accepted = ui::ExecModal(pick) == QDialog::Accepted;
    ui::Guarded([screen] { screen->extras->SaveLayout(); });
    const ClientDataSet& party = screen->Sets().cdsParty;
    if (accepted && !party.IsEmpty())
        code = party.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed();
    // Also false after OK on an empty list, since the code was cleared at the start.
    return !code.isEmpty();
}

// The kind given here reaches TPartySets and turns on the customer parts, such as the salesman row
// and, with inventory linked, its group.
TCustomerForm::TCustomerForm(QWidget* parent) : TPartyMasterForm(QStringLiteral("Customer"), QStringLiteral("D"), parent)
{
}

TSupplierForm::TSupplierForm(QWidget* parent) : TPartyMasterForm(QStringLiteral("Supplier"), QStringLiteral("C"), parent)
{
}
