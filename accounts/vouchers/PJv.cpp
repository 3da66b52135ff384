/*
 * Edits the recurring-voucher templates of the open year: a header, its debit and credit lines and
 * an extra narration, plus the voucher type to post and the number of postings. The constructor
 * reshapes the general voucher screen and binds it to the template sets of the accounting module;
 * FormShow then opens the data and shows the highest number. Every movement goes the same way:
 * stepTo or the search finds a voucher number, loadTemplate places the header set on it and
 * records it in shownNo_. Print, Delete and Undo rely on that number, where 0 means that no
 * template is shown.
 */
#include "accounts/vouchers/PJv.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/RecurringVoucherTemplates.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "accounts/vouchers/VoucherScreenParts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QAction>
#include <QFormLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The voucher type of the templates themselves, stored in TRAN_CODE. The type a template posts as
// is kept apart in TRAN_TYPE_ID and is chosen from types 1 to 5.
constexpr int TemplateCode = 6;
// Both the template search and the line account search receive this key, so changing it affects
// the two of them.
const QString LayoutKey = QStringLiteral("PJV-6");

// The search over the open year's templates: one row each, with the account and narration of its
// first line and the name of the type it posts. Templates without lines are not listed.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) VOUCHER_DATE, T.TRAN_NAME_AC TYPE, D.AC_CODE, A2.AC_NAME, "
    "D.NARRATION FROM PJHEAD H, PJDET D, ACMASTER A2, TRANCTRL T WHERE H.TRAN_CODE = D.TRAN_CODE "
    "AND H.TRAN_NO = D.TRAN_NO AND D.SERIAL_NO = (SELECT MIN(PD.SERIAL_NO) FROM PJDET PD WHERE PD.TRAN_NO = H.TRAN_NO) "
    "AND D.AC_CODE = A2.AC_CODE AND T.TRAN_CODE = H.TRAN_TYPE_ID AND H.TRAN_CODE = :TRAN_CODE "
    "AND H.FIN_YR_CODE = :FIN_YR_CODE");

TPeriodicJournalSets& sets()
{
    return dmAccounts().PeriodicJournals();
}

} // namespace

TPJvForm::TPJvForm(QWidget* parent) : TAcBaseTransForm(parent)
{
    setWindowTitle(QStringLiteral("Periodic Journal Voucher"));
    TPeriodicJournalSets& s = sets();
    ClientDataSet& h = s.cdsPJHdrTrans;
    // A template has no header account, salesman, terms or second reference of its own.
    for (QWidget* unused : std::initializer_list<QWidget*>{cxdbbeAcCode, cxdbeAcName, cxdbeSalesman, cxdbeCrDays,
                                                           cxdbeDueDate, cxdbeNarration, cxdbeRef1, cxdbeRefDate,
                                                           cxdbeNarration2, cxdbeDepartment})
        voucher_rows::ShowRow(unused, false);
    voucher_rows::CaptionRow(cxdbeRef2, QStringLiteral("Ref.No"));
    // The new editors get the same parent as the reference field and are added to its form, so
    // they line up with the rows the base screen already has.
    QFormLayout* head = voucher_rows::FormOf(cxdbeRef2);
    cxdbmNarration = new ui::DbMemo(cxdbeRef2->parentWidget());
    cxdbmNarration->setObjectName(QStringLiteral("cxdbmNarration"));
    cxdbmNarration->setMaximumHeight(60);
    head->addRow(QStringLiteral("Narration"), cxdbmNarration);
    cxdblkpTranType = new ui::DbLookupCombo(cxdbeRef2->parentWidget());
    cxdblkpTranType->setObjectName(QStringLiteral("cxdblkpTranType"));
    head->addRow(QStringLiteral("Transaction Type"), cxdblkpTranType);
    cxdbeRemaining = new ui::DbNumberEdit(cxdbeRef2->parentWidget());
    cxdbeRemaining->setObjectName(QStringLiteral("cxdbeRemaining"));
    head->addRow(QStringLiteral("No of Posting"), cxdbeRemaining);
    cxdbeLastPosted = new ui::DbDateEdit(cxdbeRef2->parentWidget());
    cxdbeLastPosted->setObjectName(QStringLiteral("cxdbeLastPosted"));
    head->addRow(QStringLiteral("Last Post date"), cxdbeLastPosted);
    cxdbeNextPosting = new ui::DbDateEdit(cxdbeRef2->parentWidget());
    cxdbeNextPosting->setObjectName(QStringLiteral("cxdbeNextPosting"));
    ui::setTag(cxdbeNextPosting, -1);
    head->addRow(QStringLiteral("Next Posting date"), cxdbeNextPosting);

    for (QWidget* unused :
         std::initializer_list<QWidget*>{cxdbeSubTotal, cxdbeDiscPerc, cxdbeDiscount, cxdbeTotal, cxdbeNetAmount})
        voucher_rows::ShowRow(unused, false);
    QFormLayout* totals = voucher_rows::FormOf(cxdbeSubTotal);
    // Creates the three total boxes alike, as children of the widget that holds the hidden
    // subtotal, so they take the place of the totals a template does not use.
    const auto total = [this](const char* name) {
        auto* edit = new ui::DbNumberEdit(cxdbeSubTotal->parentWidget());
        edit->setObjectName(QLatin1String(name));
        ui::setTag(edit, -1);
        return edit;
    };
    cxdbeDrTotal = total("cxdbeDrTotal");
    cxdbeCrTotal = total("cxdbeCrTotal");
    cxdbeBalance = total("cxdbeBalance");
    totals->addRow(QStringLiteral("Debit Total"), cxdbeDrTotal);
    totals->addRow(QStringLiteral("Credit Total"), cxdbeCrTotal);
    totals->addRow(QString(), cxdbeBalance);

    // Only prepares the query for the type choice; it is opened in FormShow, after the accounting
    // lookups.
    UseAccountsConnection(smDsTranCtrl, QStringLiteral("SELECT TRAN_CODE, TRAN_ABBREV, TRAN_NAME_AC FROM TRANCTRL "
                                                       "WHERE TRAN_CODE BETWEEN 1 AND 5 ORDER BY TRAN_CODE"));
    smDsTranCtrl.SetReadOnly(true);
    setEntrySource(&h);
    // The header columns a template does not have stay unbound.
    for (ui::DataAware* unused : std::initializer_list<ui::DataAware*>{
             cxdbeRef1, cxdbeRefDate, cxdbbeAcCode, cxdbeAcName, cxdbeNarration, cxdbeNarration2, cxdbeSalesman,
             cxdbeDepartment, cxdbeDueDate, cxdbeDiscPerc, cxdbeDiscount})
        unused->link().bind(nullptr, {});
    cxdbmNarration->bind(&h, QStringLiteral("NARRATION"));
    cxdblkpTranType->bind(&h, QStringLiteral("TRAN_TYPE_ID"));
    cxdblkpTranType->setLookup(&smDsTranCtrl, QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_NAME_AC;TRAN_ABBREV"));
    cxdbeRemaining->bind(&h, QStringLiteral("REMAINING"));
    cxdbeLastPosted->link().bind(&h, QStringLiteral("LASTPOSTEDON"));
    cxdbeNextPosting->link().bind(&h, QStringLiteral("nextpostingdate"));
    cxdbeDrTotal->bind(&h, QStringLiteral("PJvDrTotal"));
    cxdbeCrTotal->bind(&h, QStringLiteral("PJvCrTotal"));
    // The balance box shows the header's own FC_AMOUNT, while the two totals come from separate
    // fields of the same set.
    cxdbeBalance->bind(&h, QStringLiteral("FC_AMOUNT"));
    cxdblkpCurr->setLookup(&dmAccounts().cdsCurrencyL, QStringLiteral("CURRENCY_CODE"),
                           QStringLiteral("CURRENCY_CODE;CURRENCY_NAME"));
    // The currency is shown but cannot be chosen here, and its rate is read-only as well.
    cxdblkpCurr->setEnabled(false);
    cxdbtxtCurrRate->setEditorReadOnly(true);
    setDetailSource(&s.cdsPJDetTrans);
    setAddlNarrSource(&s.cdsPJAddlNarrTrans);

    // The account can be typed, in capitals, or picked through the column's button. The name
    // beside it is read-only, as it follows from the code.
    ui::GridColumn account{.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")};
    account.charCase = ui::CharCase::Upper;
    account.editor = ui::ColumnEditor::Button;
    account.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AccountSearch(); }); };
    ui::GridColumn name{.field = QStringLiteral("acname"), .caption = QStringLiteral("A/c Name")};
    name.readOnly = true;
    ui::GridColumn amount{.field = QStringLiteral("FC_AMOUNT"), .caption = QStringLiteral("Amount")};
    amount.editor = ui::ColumnEditor::Number;
    // The side is limited to D or C by the list, and a small letter is turned into a capital.
    ui::GridColumn side{.field = QStringLiteral("DR_CR"), .caption = QStringLiteral(" ")};
    side.editor = ui::ColumnEditor::List;
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    side.charCase = ui::CharCase::Upper;
    cxgrdAcEntry->setColumns({account, name, {.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")},
                              {.field = QStringLiteral("DEPTCODE"), .caption = QStringLiteral("Dept")},
                              {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job No")}, amount, side});

    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFirst, [this] { btnFirstClick(); });
    bindClick(btnPrior, [this] { btnPriorClick(); });
    bindClick(btnNext, [this] { btnNextClick(); });
    bindClick(btnLast, [this] { btnLastClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintDirectClick(); });
    btnPrintDirect->setText(QStringLiteral("Print Direct"));
    mnuReminder->setShortcut(Qt::Key_F6);
    connect(mnuReminder, &QAction::triggered, this, [this] { ui::Guarded([this] { Reminder1Click(); }); });
    bindStateChange([this] { dsEntryStateChange(); });
    // FormShow can be reached from here and from event, whichever comes first; opened_ lets only
    // one of them through.
    bindShow([this] { FormShow(); });
}

TPJvForm::~TPJvForm()
{
    // The sets belong to the accounting module and outlive the form, so they are closed here and
    // not destroyed. The narrations and lines go before their header, and the form's own type
    // query last.
    TPeriodicJournalSets& s = sets();
    for (ClientDataSet* set : {&s.cdsPJAddlNarrTrans, &s.cdsPJDetTrans, &s.cdsPJHdrTrans, &smDsTranCtrl})
        set->Close();
}

TdmAccounts& TPJvForm::dm() const
{
    return dmAccounts();
}

bool TPJvForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !opened_)
        ui::Guarded([this] { FormShow(); });
    return TAcBaseTransForm::event(event);
}

void TPJvForm::FormShow()
{
    // opened_ is set before the work starts, so an activation that arrives while the screen is
    // opening does not begin a second opening. It also means that a failed opening is not
    // repeated.
    if (opened_)
        return;
    opened_ = true;
    TAcBaseTransForm::FormShow();
    // Taken after the base opening and applied to both the window and the heading label;
    // SaveTemplate receives the same text later.
    menuCaption_ = gvFormCaption.isEmpty() ? windowTitle() : gvFormCaption;
    setWindowTitle(menuCaption_);
    lblTranName->setText(menuCaption_);
    TdmAccounts& module = dm();
    gvPjTranCode = TemplateCode;
    voucher_edit_sets::OpenLookups(module);
    // Must come before the TypeText calls below: they take no voucher type and read the settings
    // loaded here for type 6.
    module.GetTranControlDefaults(TemplateCode);
    voucher_rows::CaptionRow(cxdbeVchNo, voucher_screen::TypeText(module, "TRAN_ABBREV") + QStringLiteral(".NO"));
    // The department column needs both the global job allocation switch and a "Y" in the type's
    // own setting; either one missing hides it.
    const bool dept = gvJobAllocation && voucher_screen::TypeText(module, "SHOWDEPT") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("DEPTCODE"), dept);
    voucher_screen::ApplyExtraNarration(module, cxdbeAddlNarr);
    smDsTranCtrl.Open();
    // The sets must be open before loadTemplate can locate a row in them.
    sets().Open();
    // Starts at the highest number. In a year without templates stepTo gives 0 and the screen
    // opens with none shown.
    loadTemplate(stepTo("MAX"));
}

int TPJvForm::stepTo(const char* step) const
{
    // "MAX" and "MIN" ask the table for the last or first number, and an empty year gives NULL,
    // which becomes 0. "NEXT" looks one number up and any other word one number down. The result
    // is 0 when there is nothing to go to.
    const QString which = QLatin1String(step);
    const QVariantList params{TemplateCode, dm().AC_ActiveFinYrCode()};
    const QString year = QStringLiteral(" FROM PJHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ?");
    if (which == QLatin1String("MAX") || which == QLatin1String("MIN"))
        return platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT %1(VOUCHER_NO)").arg(which) + year,
                                         params)
            .toInt();
    // A gap in the numbers stops the movement.
    const int wanted = shownNo_ + (which == QLatin1String("NEXT") ? 1 : -1);
    // The number is returned only if it exists. From 7, "NEXT" tests 8; if 8 was deleted the
    // result is 0 and the screen stays on 7, even when there is a 9. The third parameter follows
    // the type and year because the placeholders are filled by position.
    return platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT COUNT(*)") + year +
                                                               QStringLiteral(" AND VOUCHER_NO = ?"),
                                     params + QVariantList{wanted})
                       .toInt() > 0
               ? wanted
               : 0;
}

void TPJvForm::loadTemplate(int voucherNo)
{
    ClientDataSet& h = sets().cdsPJHdrTrans;
    sets().Open();
    // A number of 0 or less skips the search. The year is part of the key because the number alone
    // does not identify a template.
    const bool found = voucherNo > 0 && h.Locate(QStringLiteral("TRAN_CODE;FIN_YR_CODE;VOUCHER_NO"),
                                                 {TemplateCode, dm().AC_ActiveFinYrCode(), voucherNo});
    // shownNo_ is set to 0 when the template is not found, so Print and Delete do nothing although
    // the set itself is moved to its last row below.
    shownNo_ = found ? voucherNo : 0;
    if (!found)
        h.Last();
    // Called directly, since moving to another row need not change the state of the set.
    dsEntryStateChange();
}

void TPJvForm::dsEntryStateChange()
{
    TAcBaseTransForm::dsEntryStateChange();
    if (!dsEntry())
        return;
    // The debit and credit totals help while lines are being entered and are hidden otherwise; the
    // balance row is left alone.
    const bool editing = entryEditing();
    for (QWidget* shown : std::initializer_list<QWidget*>{cxdbeDrTotal, cxdbeCrTotal})
        voucher_rows::ShowRow(shown, editing);
}

void TPJvForm::btnSaveClick()
{
    // Brings text still held in an editor into the sets, so that the check and the save below see
    // what is on screen.
    ui::flushEditors(this);
    TdmAccounts& module = dm();
    // An empty text means the template may be saved. Otherwise the reason is shown and the entry
    // stays open for correction.
    const QString refused = recurring::CheckTemplate(module);
    if (!refused.isEmpty()) {
        ui::ShowInformation(refused);
        return;
    }
    const recurring::TemplateWrite saved = recurring::SaveTemplate(module, menuCaption_);
    // A save can also end without a message, in which case nothing is shown. The entry is not
    // reloaded, so what was typed is not replaced; only the buttons and rows are brought up to
    // date.
    if (!saved.written) {
        if (!saved.error.isEmpty())
            ui::ShowInformation(saved.error);
        dsEntryStateChange();
        return;
    }
    // Uses the number returned by the save, since a new template has no number of its own in
    // shownNo_ until it is loaded.
    loadTemplate(saved.voucherNo);
}

void TPJvForm::btnUndoClick()
{
    TPeriodicJournalSets& s = sets();
    // The lines and narrations are undone before their header. Cancel gives up the row being
    // edited and CancelUpdates the changes already posted to the set; closed sets are left out.
    for (ClientDataSet* set : {&s.cdsPJDetTrans, &s.cdsPJAddlNarrTrans, &s.cdsPJHdrTrans})
        if (set->Active()) {
            set->Cancel();
            set->CancelUpdates();
        }
    TBaseTransForm::btnUndoClick();
    // Editing does not touch shownNo_, so undoing a new template brings back the one that was
    // shown before it.
    loadTemplate(shownNo_);
}

void TPJvForm::btnDeleteClick()
{
    // With no template shown the question is not even asked.
    if (shownNo_ == 0 || !ui::ConfirmYesNo(recurring::DeleteQuestion))
        return;
    const recurring::TemplateWrite removed = recurring::DeleteTemplate(dm());
    if (!removed.error.isEmpty())
        ui::ShowInformation(removed.error);
    // Runs after a failed delete too, so the screen moves to the highest number in both cases.
    // When the last template is gone this passes 0 and leaves none shown.
    loadTemplate(stepTo("MAX"));
}

void TPJvForm::btnFirstClick()
{
    // A result of 0 keeps the present template on screen instead of emptying it; the other three
    // movement buttons follow the same rule.
    if (const int no = stepTo("MIN"))
        loadTemplate(no);
}

void TPJvForm::btnPriorClick()
{
    if (const int no = stepTo("PRIOR"))
        loadTemplate(no);
}

void TPJvForm::btnNextClick()
{
    if (const int no = stepTo("NEXT"))
        loadTemplate(no);
}

void TPJvForm::btnLastClick()
{
    if (const int no = stepTo("MAX"))
        loadTemplate(no);
}

void TPJvForm::btnFindClick()
{
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), TemplateCode},
                             {QStringLiteral("FIN_YR_CODE"), dm().AC_ActiveFinYrCode()}};
    // The parameters are passed by name here, to match the search text, unlike the placeholders in
    // stepTo. Leaving the search without a choice keeps the template on screen.
    if (TSearchExForm::GetCodeFromQuery(searchSql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("AC_NAME"), LayoutKey, LayoutKey, false, false, {}, params) &&
        !picked.isNull())
        loadTemplate(picked.toInt());
}

void TPJvForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();
    // The number is tested after the base handler has run, so an empty screen opens no print
    // dialog.
    if (shownNo_ > 0)
        ShowAcVoucherPrintDialog(TemplateCode, shownNo_, QStringLiteral("C"));
}

void TPJvForm::btnPrintDirectClick()
{
    // Starts with the same base step as the normal print and differs only in skipping the dialog.
    TBaseTransForm::btnPrintClick();
    if (shownNo_ > 0)
        PrintAcVoucherDirect(TemplateCode, shownNo_, QStringLiteral("C"));
}

void TPJvForm::Reminder1Click()
{
    const ClientDataSet& h = sets().cdsPJHdrTrans;
    // A header row is required, because the number, the key and the date of the reminder are read
    // from it.
    if (!h.Active() || h.IsEmpty())
        return;
    const ClientDataSet& lines = sets().cdsPJDetTrans;
    // The account name is taken from the line the cursor is on, and stays empty when there are no
    // lines.
    const QString account =
        lines.Active() && !lines.IsEmpty() ? lines.FieldByName(QStringLiteral("acname")).AsString() : QString();
    const auto number = [&h](const char* name) { return h.FieldByName(QLatin1String(name)).AsInteger(); };
    // The text is put together from abbreviation, number and account: PJ, 12 and Rent give "PJ 12
    // Rent". The reminder carries the voucher date, not today's.
    integrationServices().ShowQuickReminder(voucher_screen::TypeText(dm(), "TRAN_ABBREV") + QLatin1Char(' ') +
                                                QString::number(number("VOUCHER_NO")) + QLatin1Char(' ') + account,
                                            QString(), QStringLiteral("AC"), number("VOUCHER_NO"), number("TRAN_NO"),
                                            number("TRAN_CODE"),
                                            h.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDate());
}

void TPJvForm::AccountSearch()
{
    // Hands over the template's line set explicitly, so the search works on these lines and not on
    // those of an ordinary voucher.
    voucher_edit_sets::SearchLineAccount(dm(), TemplateCode, LayoutKey, &sets().cdsPJDetTrans);
}
