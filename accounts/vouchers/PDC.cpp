/*
 * Runs the entry screen for post-dated cheque vouchers of types 8 and 9 on top of the shared
 * account voucher screen. The constructor trims and binds the inherited controls to the accounting
 * module's header, line and additional narration sets, and the first show takes the voucher type
 * from a global and opens the last voucher of the open year. Browsing, searching, saving and
 * undoing end in loadVoucher, which reopens the sets for a voucher number and refreshes the
 * captions and enabled states. The sets belong to the module, not to the screen, so liveScreen
 * records which screen holds them, and releaseSets closes them when that screen goes.
 */
#include "accounts/vouchers/PDC.h"

#include "accounts/core/PostDatedSets.h"
#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "accounts/vouchers/VoucherScreenParts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using voucher_rules::field;

namespace {

// The screen that holds the module's cheque sets now, or null. It is a plain pointer without
// ownership: the constructor sets it and releaseSets clears it.
TPDCForm* liveScreen = nullptr;

// The vouchers of the type in the open year with their bank, and their cheques still open.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO AS \"Voucher_No\", H.VOUCHER_DATE AS \"VchDate\", H.AC_CODE AS \"Code\", "
    "M.AC_NAME AS \"Account\", H.AMOUNT, H.USER_ID AS \"UserID\", H.NARRATION, H.REF_DOC_NO AS \"Ref1\", "
    "H.DOC_CR_REF AS \"Ref2\" FROM PDHEAD H LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO");

// True while a record has changes pending in Insert or Edit; a set that is closed or just browsing
// gives false.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Insert || set.State() == DataSetState::Edit;
}

} // namespace

// Tailors the inherited screen and connects it, but loads no voucher: the type is still unknown
// here, so the type-dependent captions, columns and data wait for FormShow.
TPDCForm::TPDCForm(QWidget* parent) : TAcVoucherScreen(parent)
{
    liveScreen = this;
    TdmAccounts& module = dm();
    TPostDatedSets& pd = sets();

    // No salesman, credit terms, second narration, first reference or discounts on a cheque voucher.
    for (QWidget* unused : std::initializer_list<QWidget*>{cxdbeSalesman, cxdbeCrDays, cxdbeDueDate, cxdbeNarration2,
                                                           cxdbeRef1, cxdbeRefDate, cxdbeSubTotal, cxdbeDiscPerc,
                                                           cxdbeDiscount})
        voucher_rows::ShowRow(unused, false);
    voucher_rows::CaptionRow(cxdbeRef2, QStringLiteral("Ref No"));
    voucher_rows::CaptionRow(cxdbeDepartment, QStringLiteral("Dept."));
    cxdbeSide = new ui::DbTextEdit(cxdbeNetAmount->parentWidget());
    cxdbeSide->setObjectName(QStringLiteral("cxdbeSide"));
    ui::setTag(cxdbeSide, -1);
    voucher_rows::FormOf(cxdbeNetAmount)->addRow(QString(), cxdbeSide);
    ui::setTag(cxdbeTotal, -1);
    ui::setTag(cxdbeNetAmount, -1);

    ClientDataSet& h = pd.cdsPdHdrTrans;
    setEntrySource(&h);
    cxdbeAcName->bind(&h, QStringLiteral("acname"));
    cxdbeDepartment->bind(&h, QStringLiteral("deptcode"));
    // AMOUNT is the total in the base currency and FC_AMOUNT the one in the voucher's own
    // currency, so the inherited net amount box serves here as the second total.
    // dsEntryStateChange captions both with their currency.
    cxdbeTotal->bind(&h, QStringLiteral("AMOUNT"));
    cxdbeNetAmount->bind(&h, QStringLiteral("FC_AMOUNT"));
    cxdbeSide->bind(&h, QStringLiteral("DR_CR"));
    cxdblkpCurr->setLookup(&module.cdsCurrencyL, QStringLiteral("CURRENCY_CODE"),
                           QStringLiteral("CURRENCY_CODE;CURRENCY_NAME"));
    connect(cxdbbeAcCode, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { HeaderAccountSearch(); }); });
    setDetailSource(&pd.cdsPdDetTrans);
    setAddlNarrSource(&pd.cdsPdAddlNarrTrans);

    ui::GridColumn account{.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")};
    account.charCase = ui::CharCase::Upper;
    account.editor = ui::ColumnEditor::Button;
    account.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { LineAccountSearch(); }); };
    // Leaving the account cell blank opens the account search, but just for a line being inserted
    // or edited; moving through stored lines in browse state does not bring it up.
    account.onLeave = [this](ui::DataGrid&) {
        const ClientDataSet& lines = sets().cdsPdDetTrans;
        if (lines.Active() && editing(lines) && field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            ui::Guarded([this] { LineAccountSearch(); });
    };
    ui::GridColumn name{.field = QStringLiteral("acname"), .caption = QStringLiteral("A/c Name")};
    name.readOnly = true;
    ui::GridColumn narration{.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")};
    // The same handler as the popup menu's F5. Running it twice does no harm, as it leaves a line
    // alone once that has a narration.
    narration.keys[Qt::Key_F5] = [this](ui::DataGrid&) { ui::Guarded([this] { CopyNarration1Click(); }); };
    ui::GridColumn amount{.field = QStringLiteral("FC_AMOUNT"), .caption = QStringLiteral("Amount")};
    amount.editor = ui::ColumnEditor::Number;
    ui::GridColumn side{.field = QStringLiteral("DR_CR"), .caption = QStringLiteral(" ")};
    side.editor = ui::ColumnEditor::List;
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    side.charCase = ui::CharCase::Upper;
    ui::GridColumn chequeDate{.field = QStringLiteral("CHEQUE_DATE"), .caption = QStringLiteral("Chq.Date")};
    chequeDate.editor = ui::ColumnEditor::Date;
    cxgrdAcEntry->setColumns({account, name, narration,
                              {.field = QStringLiteral("DEPTCODE"), .caption = QStringLiteral("Dept")},
                              {.field = QStringLiteral("CHEQUE_NO"), .caption = QStringLiteral("Chq.No")},
                              {.field = QStringLiteral("BANK"), .caption = QStringLiteral("Bank")}, chequeDate, amount,
                              side});

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnFirst, [this] { btnFirstClick(); });
    bindClick(btnPrior, [this] { btnPriorClick(); });
    bindClick(btnNext, [this] { btnNextClick(); });
    bindClick(btnLast, [this] { btnLastClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintDirectClick(); });
    CopyNarration1 = PopupMenu->addAction(QStringLiteral("Copy Narration"));
    CopyNarration1->setShortcut(Qt::Key_F5);
    connect(CopyNarration1, &QAction::triggered, this, [this] { ui::Guarded([this] { CopyNarration1Click(); }); });
    mnuReminder->setShortcut(Qt::Key_F6);
    connect(mnuReminder, &QAction::triggered, this, [this] { ui::Guarded([this] { Reminder1Click(); }); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
}

// Inside a destructor the virtual call resolves to this class's own releaseSets. If the sets were
// already given back, the liveScreen test there turns the call into a no-op.
TPDCForm::~TPDCForm()
{
    releaseSets();
}

// Gives up the sets and the global screen count. A screen that is no longer liveScreen returns at
// once, so a repeated call cannot lower the count twice, and an older screen cannot close sets
// that a newer one has taken over.
void TPDCForm::releaseSets()
{
    if (liveScreen != this)
        return;
    liveScreen = nullptr;
    // The menu counted this screen when it opened; the next post-dated cheque screen may open.
    if (counted_ && gvPdcScreens > 0)
        --gvPdcScreens;
    // A screen whose FormShow refused the voucher type never set counted_, so it leaves the count
    // and the published caption as they are.
    if (counted_)
        gvPdcScreenCaption.clear();
    TPostDatedSets& pd = sets();
    // The header closes last, after the narrations and lines that go with it.
    for (ClientDataSet* set : {&pd.cdsPdAddlNarrTrans, &pd.cdsPdDetTrans, &pd.cdsPdHdrTrans})
        set->Close();
}

TPDCForm* TPDCForm::OpenScreen()
{
    return liveScreen;
}

TdmAccounts& TPDCForm::dm() const
{
    return dmAccounts();
}

TPostDatedSets& TPDCForm::sets() const
{
    return dmAccounts().PostDated();
}

// Does its work once, on the first show; later shows return at opened_. The caller must have put
// the voucher type in gvPdTranCode beforehand. With a type other than 8 or 9 it throws before any
// flag is set, so the screen stays unopened and uncounted.
void TPDCForm::FormShow()
{
    if (opened_)
        return;
    TAcBaseTransForm::FormShow();
    const int code = gvPdTranCode;
    if (code != 8 && code != 9)
        throw EZnException(QStringLiteral("This screen does not enter vouchers of type ") + QString::number(code));
    opened_ = true;
    counted_ = true;
    // Must be set before btnLastClick below, because the browsing queries and loadVoucher filter
    // on it.
    ATranCode = code;
    menuCaption_ = gvFormCaption.isEmpty() ? windowTitle() : gvFormCaption;
    gvPdcScreenCaption = menuCaption_;
    grpCurrency->setVisible(gvMultiCurrency);
    TdmAccounts& module = dm();
    voucher_edit_sets::OpenLookups(module);
    // The type's defaults are fetched before the TypeText calls below, which name a column but no
    // voucher type and so depend on what the module has loaded.
    module.GetTranControlDefaults(code);
    SetTranFormCaption(*this, menuCaption_);
    lblTranName->setText(menuCaption_);
    voucher_rows::CaptionRow(cxdbeVchNo, voucher_screen::TypeText(module, "TRAN_ABBREV") + QStringLiteral(".NO"));
    const bool dept = gvJobAllocation && voucher_screen::TypeText(module, "SHOWDEPT") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("DEPTCODE"), dept);
    voucher_rows::ShowRow(cxdbeDepartment, false);
    // With vouchers in the year this loads the highest number. In a year without any, btnLastClick
    // does nothing and shownNo_ stays 0, so loadVoucher(0) is needed to open the sets empty.
    btnLastClick();
    if (shownNo_ == 0)
        loadVoucher(0);
}

// Turns a voucher number into the TRAN_NO of this type and year and opens the sets on it. Zero
// skips the query, and a number that is not found is treated the same way: if voucher 12 does not
// exist, the sets open with 0 and shownNo_ becomes 0, not 12.
void TPDCForm::loadVoucher(int voucherNo)
{
    const QVariant tranNo =
        voucherNo == 0 ? QVariant()
                       : platform::db::selectValue(AccountsConnection(),
                                                   QStringLiteral("SELECT TRAN_NO FROM PDHEAD WHERE TRAN_CODE = ? AND "
                                                                  "FIN_YR_CODE = ? AND VOUCHER_NO = ?"),
                                                   {ATranCode, dm().AC_ActiveFinYrCode(), voucherNo});
    sets().Open(ATranCode, tranNo.isNull() ? 0 : tranNo.toInt());
    shownNo_ = tranNo.isNull() ? 0 : voucherNo;
    sets().SetPDTransDecimalFormat(dm().AC_BaseCurrency());
    dsEntryStateChange();
}

// Runs one of the browsing queries and returns the voucher number found, or 0 when MIN or MAX has
// no rows and gives null; the callers then stay where they are. The parameters are positional:
// type, year and, with fromShown, the number on screen. With vouchers 3, 5 and 9 and 5 on screen,
// Prior gives 3 and Next gives 9, so gaps are skipped.
int TPDCForm::stepTo(const QString& sql, bool fromShown) const
{
    QVariantList params{ATranCode, dm().AC_ActiveFinYrCode()};
    if (fromShown)
        params << shownNo_;
    return platform::db::selectValue(AccountsConnection(), sql, params).toInt();
}

// Brings captions, visibility and enabled states in line with the header set. It runs on state
// changes, after each load and after a failed save, so it has to cope with a missing, closed or
// empty header.
void TPDCForm::dsEntryStateChange()
{
    TAcBaseTransForm::dsEntryStateChange();
    if (!dsEntry())
        return;
    const ClientDataSet& h = *dsEntry();
    const bool shown = h.Active() && !h.IsEmpty();
    const QString base = dm().AC_BaseCurrency();
    // With no voucher on screen the base currency stands in, which hides the second total. With
    // base GBP, a USD voucher shows both "Total: GBP" and "Total: USD", while a GBP voucher shows
    // just the first.
    const QString currency = shown ? field(h, "CURRENCY_CODE").AsString() : base;
    voucher_rows::CaptionRow(cxdbeTotal, QStringLiteral("Total: ") + base);
    voucher_rows::CaptionRow(cxdbeNetAmount, QStringLiteral("Total: ") + currency);
    voucher_rows::ShowRow(cxdbeNetAmount, currency != base);
    CancelledImage->setVisible(shown && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
    CopyNarration1->setEnabled(entryEditing());
    // The rate can be typed only while the voucher is being edited and its currency differs from
    // the base currency.
    if (shown)
        cxdbtxtCurrRate->setEditorReadOnly(!entryEditing() || currency == base);
}

void TPDCForm::btnNewClick()
{
    // The type code is a global that other code can change, so it is set back to this screen's
    // type before the new voucher is started.
    gvPdTranCode = ATranCode;
    TAcBaseTransForm::btnNewClick();
}

// Checks the header, saves through the sets and shows the stored result. If a check or the save
// fails, nothing is reloaded, so the user's entries stay on screen to be corrected.
void TPDCForm::btnSaveClick()
{
    // Comes first so that the checks and the save see the value still being typed in an editor.
    ui::flushEditors(this);
    ClientDataSet& h = sets().cdsPdHdrTrans;
    // A new header that is not yet posted can leave the set empty, so the editing state is tested
    // as well; otherwise the checks would be skipped for it.
    if (h.Active() && (!h.IsEmpty() || editing(h))) {
        if (field(h, "AC_CODE").AsString().trimmed().isEmpty()) {
            ui::ShowInformation(voucher_save::NoAccount);
            return;
        }
        if (!dm().GetPeriod(field(h, "VOUCHER_DATE").AsDate())) {
            ui::ShowInformation(QStringLiteral("Date is outside the active financial year"));
            return;
        }
    }
    const VoucherSaveResult result = sets().Save(menuCaption_);
    if (!result.saved) {
        dsEntryStateChange();
        // A save can fail without a text, in which case no message is shown here.
        if (!result.error.isEmpty())
            ui::ShowInformation(result.error);
        return;
    }
    // The number comes from the save result, since a new voucher has none on screen before. The
    // reload then replaces the edited records with the stored ones.
    shownNo_ = result.voucherNo;
    loadVoucher(result.voucherNo);
    btnNew->setFocus();
}

// Drops the changes in the three sets and loads shownNo_ again. New leaves shownNo_ alone, so
// undoing a new voucher returns to the one shown before it, or to an empty screen if that was 0.
void TPDCForm::btnUndoClick()
{
    TPostDatedSets& pd = sets();
    for (ClientDataSet* set : {&pd.cdsPdDetTrans, &pd.cdsPdAddlNarrTrans, &pd.cdsPdHdrTrans})
        if (set->Active()) {
            // Cancel abandons the record being edited; CancelUpdates then discards the changes
            // already posted to the set but not yet saved.
            set->Cancel();
            set->CancelUpdates();
        }
    dm().TranDetEditFlag = false;
    TBaseTransForm::btnUndoClick();
    loadVoucher(shownNo_);
}

// Marks the voucher as cancelled in the sets and writes that through the normal save, so the
// account and period checks of btnSaveClick apply here too.
void TPDCForm::btnDeleteClick()
{
    TAcBaseTransForm::btnDeleteClick();
    sets().PDHdrCancel();
    btnSaveClick();
}

void TPDCForm::btnFindClick()
{
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), ATranCode},
                             {QStringLiteral("FIN_YR_CODE"), dm().AC_ActiveFinYrCode()}};
    // The name includes the type, giving PDC-8 or PDC-9, so the two types do not share a layout
    // name.
    const QString layout = QStringLiteral("PDC-") + QString::number(ATranCode);
    if (TSearchExForm::GetCodeFromQuery(searchSql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("Account"), layout, layout, false, false, {}, params) &&
        !picked.isNull())
        loadVoucher(picked.toInt());
}

void TPDCForm::btnFirstClick()
{
    if (const int no = stepTo(QStringLiteral("SELECT MIN(VOUCHER_NO) FROM PDHEAD WHERE TRAN_CODE = ? AND "
                                             "FIN_YR_CODE = ?"), false))
        loadVoucher(no);
}

void TPDCForm::btnPriorClick()
{
    if (const int no = stepTo(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM PDHEAD WHERE TRAN_CODE = ? AND "
                                             "FIN_YR_CODE = ? AND VOUCHER_NO < ?"), true))
        loadVoucher(no);
}

void TPDCForm::btnNextClick()
{
    if (const int no = stepTo(QStringLiteral("SELECT MIN(VOUCHER_NO) FROM PDHEAD WHERE TRAN_CODE = ? AND "
                                             "FIN_YR_CODE = ? AND VOUCHER_NO > ?"), true))
        loadVoucher(no);
}

void TPDCForm::btnLastClick()
{
    if (const int no = stepTo(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM PDHEAD WHERE TRAN_CODE = ? AND "
                                             "FIN_YR_CODE = ?"), false))
        loadVoucher(no);
}

// Printing passes the type and the voucher number, not the sets, so it refers to the voucher last
// loaded.
void TPDCForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();
    ShowAcVoucherPrintDialog(ATranCode, shownNo_, QStringLiteral("B"));
}

void TPDCForm::Reminder1Click()
{
    voucher_screen::RemindOfVoucher(dm(), sets().cdsPdHdrTrans, "VOUCHER_DATE");
}

void TPDCForm::btnPrintDirectClick()
{
    TBaseTransForm::btnPrintClick();
    PrintAcVoucherDirect(ATranCode, shownNo_, QStringLiteral("B"));
}

// Copies the header narration into the current line. It does nothing unless the voucher is in edit
// and has a line, and a narration already there is kept; one of blanks alone counts as empty.
void TPDCForm::CopyNarration1Click()
{
    ClientDataSet& lines = sets().cdsPdDetTrans;
    if (!entryEditing() || !lines.Active() || lines.IsEmpty())
        return;
    if (!field(lines, "NARRATION").AsString().trimmed().isEmpty())
        return;
    if (!editing(lines))
        lines.Edit();
    field(lines, "NARRATION").SetValue(field(sets().cdsPdHdrTrans, "NARRATION").AsString());
}

// Lets the user pick the header account from the module's "H" account filter for this type; line
// accounts use the "D" filter instead. Closing the search without a choice changes nothing.
void TPDCForm::HeaderAccountSearch()
{
    const TdmAccounts::AccountLookup lookup = dm().OpenCodeFilterAC(QStringLiteral("H"), ATranCode);
    QVariant picked;
    const QString layout = QStringLiteral("PDC-") + QString::number(ATranCode);
    if (!TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_name"), layout, layout, false, {}, lookup.params) ||
        picked.isNull())
        return;
    ClientDataSet& h = sets().cdsPdHdrTrans;
    // A field can be set only in an editing state, so a header that is just being browsed is put
    // into edit first.
    voucher_rules::editIfBrowsing(h);
    field(h, "AC_CODE").SetValue(picked.toString().trimmed());
}

void TPDCForm::LineAccountSearch()
{
    const TdmAccounts::AccountLookup lookup = dm().OpenCodeFilterAC(QStringLiteral("D"), ATranCode);
    QVariant picked;
    const QString layout = QStringLiteral("PDC-") + QString::number(ATranCode);
    if (!TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_name"), layout, layout, false, {}, lookup.params) ||
        picked.isNull())
        return;
    ClientDataSet& lines = sets().cdsPdDetTrans;
    // In browse state an empty set needs a new line, while otherwise the current line is edited. A
    // line already being inserted or edited is used as it is, which is the case when the search
    // opens on leaving a blank account cell.
    if (lines.State() == DataSetState::Browse) {
        if (lines.IsEmpty())
            lines.Append();
        else
            lines.Edit();
    }
    field(lines, "AC_CODE").SetValue(picked.toString().trimmed());
}
