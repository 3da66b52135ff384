/*
 * Lists the open year's recurring-voucher templates of one voucher type with their lines, and
 * posts the ticked ones on a chosen date. The constructor builds the widgets and runs FormShow,
 * which fills the type choice and loads the list; a later change of type loads it again. Ticks
 * live in the checkcol field of the header set, not in the grid, so posting needs only the
 * accounting module. The template sets, the voucher edit sets and the receipt-screen counter are
 * shared with other screens, so release must hand them back exactly once.
 */
#include "accounts/vouchers/PJpost.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/RecurringVoucherListReport.h"
#include "accounts/vouchers/RecurringVoucherPosting.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using ui::GridColumn;

namespace {

// The type chosen at opening, and the one type whose templates may be combined into a single
// voucher.
constexpr int JournalType = 5;
// The type's name as the list's title shows it, beside the "name (abbreviation)" of the choice.
constexpr int TypeNameRole = Qt::UserRole + 1;
// Set by FormShow and cleared by release, so it does not outlive the form it points to.
TPJpostForm* liveScreen = nullptr;

// Builds a read-only column. The tick column is built without it, being the one the user may
// change.
GridColumn shown(const char* field, const char* caption)
{
    return GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true};
}

TPeriodicJournalSets& templates()
{
    return dmAccounts().PeriodicJournals();
}

} // namespace

// The report is created over the same template sets the grids show, so the accounting module must
// exist before this form does.
TPJpostForm::TPJpostForm(QWidget* parent)
    : QWidget(parent), rptPJList(std::make_unique<TRecurringVoucherListReport>(templates()))
{
    // Qt deletes the closed form later, from the event loop. By then closeEvent has already run
    // release, and the destructor calls it again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Periodic Journal Posting"));
    cxLkpTranType = new QComboBox(this);
    cxLkpTranType->setObjectName(QStringLiteral("cxLkpTranType"));
    cxLkpTranType->setMinimumWidth(240);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Transaction Type"), this));
    top->addWidget(cxLkpTranType);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    top->addWidget(btnPrint);
    top->addStretch();

    cxgrdPJList = new ui::DataGrid(this);
    cxgrdPJList->setObjectName(QStringLiteral("cxgrdPJList"));
    cxgrdPJList->setDataSet(&templates().cdsPJHdrL);
    // The Type column holds a code and shows the name from cdsTranCtrlL, which is why FormShow
    // makes sure that set is open.
    cxgrdPJList->setColumns({shown("VOUCHER_NO", "Vch.No"), shown("VOUCHER_DATE", "Date"),
                             GridColumn{.field = QStringLiteral("TRAN_TYPE_ID"), .caption = QStringLiteral("Type"),
                                        .readOnly = true, .editor = ui::ColumnEditor::Lookup,
                                        .lookup = &dmAccounts().cdsTranCtrlL,
                                        .lookupKeyField = QStringLiteral("TRAN_CODE"),
                                        .lookupListField = QStringLiteral("TRAN_NAME_AC")},
                             shown("NARRATION", "Narration"), shown("REMAINING", "Remaining"),
                             shown("LASTPOSTEDON", "Last Posted on"),
                             GridColumn{.field = QStringLiteral("checkcol"), .caption = QStringLiteral(" "),
                                        .editor = ui::ColumnEditor::Check}});
    cxgrdPJDet = new ui::DataGrid(this);
    cxgrdPJDet->setObjectName(QStringLiteral("cxgrdPJDet"));
    cxgrdPJDet->setDataSet(&templates().cdsPJDetL);
    cxgrdPJDet->setColumns({shown("AC_CODE", "A/c Code"), shown("acname", "A/c Name"), shown("NARRATION", "Narration"),
                            shown("DEPTCODE", "Dept"), shown("JOB_NO", "Job No"), shown("FC_AMOUNT", "Amount"),
                            shown("DR_CR", " ")});
    auto* page = new QGroupBox(QStringLiteral("Periodic Voucher List"), this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(cxgrdPJList, 3);
    pageLayout->addWidget(cxgrdPJDet, 2);

    cxbtnSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    cxbtnClearAll = new QPushButton(QStringLiteral("Clear All"), this);
    cxdtPostDate = new QDateEdit(this);
    cxdtPostDate->setObjectName(QStringLiteral("cxdtPostDate"));
    cxdtPostDate->setCalendarPopup(true);
    cxdtPostDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxchkSingleVoucher = new QCheckBox(QStringLiteral("Post in Single Voucher"), this);
    cxbtnPost = new QPushButton(QStringLiteral("Post"), this);
    cxbtnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxbtnSelectAll);
    bottom->addWidget(cxbtnClearAll);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Date of Posting"), this));
    bottom->addWidget(cxdtPostDate);
    bottom->addWidget(cxchkSingleVoucher);
    bottom->addWidget(cxbtnPost);
    bottom->addWidget(cxbtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(page, 1);
    layout->addLayout(bottom);

    // Turns a member handler into a slot run under ui::Guarded. The slot takes no arguments, so it
    // also fits currentIndexChanged, whose index is simply dropped.
    const auto guarded = [this](void (TPJpostForm::*handler)()) {
        return [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(cxbtnSelectAll, &QPushButton::clicked, this, guarded(&TPJpostForm::cxbtnSelectAllClick));
    connect(cxbtnClearAll, &QPushButton::clicked, this, guarded(&TPJpostForm::cxbtnClearAllClick));
    connect(cxbtnPost, &QPushButton::clicked, this, guarded(&TPJpostForm::cxbtnPostClick));
    connect(btnPrint, &QPushButton::clicked, this, guarded(&TPJpostForm::btnPrintClick));
    connect(cxbtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Runs before the type signal is connected. Adding the first item and then selecting the
    // journal type would each fire it and load the list for nothing.
    FormShow();
    connect(cxLkpTranType, &QComboBox::currentIndexChanged, this,
            guarded(&TPJpostForm::cxLkpTranTypePropertiesChange));
}

TPJpostForm::~TPJpostForm()
{
    release();
}

TPJpostForm* TPJpostForm::OpenScreen()
{
    return liveScreen;
}

void TPJpostForm::FormShow()
{
    liveScreen = this;
    TdmAccounts& module = dmAccounts();
    PostedNumbers.clear();
    // The caption left by the opener wins over the window title. It is also passed to the posting
    // and shown to other screens as the holder of the sets.
    menuCaption_ = gvFormCaption.isEmpty() ? windowTitle() : gvFormCaption;
    gvReceiptScreenCaption = menuCaption_;
    counted_ = true;
    cxdtPostDate->setDate(gvWorkDate);
    voucher_edit_sets::OpenLookups(module);
    TdmAccounts::OpenWhenClosed(module.cdsTranCtrlL);
    QSqlQuery types = platform::db::execute(AccountsConnection(),
                                            QStringLiteral("SELECT TRAN_CODE, TRAN_NAME_AC, TRAN_ABBREV FROM TRANCTRL "
                                                           "WHERE TRAN_CODE BETWEEN 1 AND 5 ORDER BY TRAN_CODE"));
    // The item data holds the type code and the extra role the bare name. A type named Journal
    // with the abbreviation JV is listed as "Journal (JV)" but printed as "Journal".
    while (types.next()) {
        const QString name = types.value(1).toString().trimmed();
        cxLkpTranType->addItem(name + QStringLiteral(" (") + types.value(2).toString().trimmed() + QLatin1Char(')'),
                               types.value(0).toInt());
        cxLkpTranType->setItemData(cxLkpTranType->count() - 1, name, TypeNameRole);
    }
    // If the type is not in the table, findData gives -1, nothing is chosen and ChosenType returns
    // 0.
    cxLkpTranType->setCurrentIndex(cxLkpTranType->findData(JournalType));
    // Called directly, because the signal is not connected yet and the first list would otherwise
    // not be loaded.
    cxLkpTranTypePropertiesChange();
}

int TPJpostForm::ChosenType() const
{
    return cxLkpTranType->currentData().toInt();
}

void TPJpostForm::cxLkpTranTypePropertiesChange()
{
    cxchkSingleVoucher->setVisible(ChosenType() == JournalType);
    // Cleared at each change of type, so a tick made for journals does not come back unnoticed
    // when journals are chosen again.
    cxchkSingleVoucher->setChecked(false);
    templates().OpenPostingList(dmAccounts().AC_ActiveFinYrCode(), ChosenType());
}

void TPJpostForm::tickAll(int tick)
{
    ClientDataSet& list = templates().cdsPJHdrL;
    // Each row is edited and posted before moving on, so no row is left in edit state; the list
    // then returns to its first row. The tick is 1 for selected and 0 for cleared.
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(QStringLiteral("checkcol")).SetValue(tick);
        list.Post();
    }
    list.First();
}

void TPJpostForm::cxbtnSelectAllClick()
{
    tickAll(1);
}

void TPJpostForm::cxbtnClearAllClick()
{
    tickAll(0);
}

void TPJpostForm::cxbtnPostClick()
{
    // Asked before anything is cleared: after a No, PostedNumbers still holds the result of the
    // previous run.
    if (!ui::ConfirmYesNo(QStringLiteral("Post Selected Periodic Journal Voucher(s) with date of posting as ") +
                          cxdtPostDate->text() + QStringLiteral(". Are you sure?")))
        return;
    PostedNumbers.clear();
    ClientDataSet& list = templates().cdsPJHdrL;
    // Settles a row still being edited, so that the last tick made in the grid takes part in the
    // posting.
    list.CheckBrowseMode();
    recurring::PostingRun run;
    {
        // The inner block ends the wait cursor before the messages below appear, and the guard
        // restores it also when the posting throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The single-voucher choice counts only while its box is shown, which is for the journal
        // type; for the other types false is passed.
        run = recurring::PostTickedTemplates(dmAccounts(), ChosenType(), cxdtPostDate->date(),
                                             cxchkSingleVoucher->isVisible() && cxchkSingleVoucher->isChecked(),
                                             menuCaption_);
    }
    PostedNumbers = run.postedNumbers;
    // Errors and posted numbers are reported independently, so the user sees both when a run
    // returns both.
    for (const QString& error : run.errors)
        ui::ShowError(error);
    if (!PostedNumbers.isEmpty())
        ui::ShowInformation(QStringLiteral("Posted to voucher(s) ") + PostedNumbers.join(QStringLiteral(", ")));
}

void TPJpostForm::btnPrintClick()
{
    rptPJList->Print(dmAccounts().AC_ActiveFinYrCode(), ChosenType(), cxLkpTranType->currentData(TypeNameRole).toString());
}

void TPJpostForm::closeEvent(QCloseEvent* event)
{
    release();
    QWidget::closeEvent(event);
}

void TPJpostForm::release()
{
    // Compared with this, so that a form that goes away late does not clear the pointer of a newer
    // one.
    if (liveScreen == this)
        liveScreen = nullptr;
    // Without this flag the second call, from the deferred deletion, would lower the counter again
    // and close the sets under a screen opened in between.
    if (!counted_)
        return;
    counted_ = false;
    // The dispatcher counted this screen when it opened; the next screen over the voucher sets may open.
    if (gvReceiptScreens > 0)
        --gvReceiptScreens;
    gvReceiptScreenCaption.clear();
    TPeriodicJournalSets& sets = templates();
    // Narrations and lines are closed before the header set they belong to.
    for (ClientDataSet* set : {&sets.fdqPJList, &sets.cdsPJAddlNarrL, &sets.cdsPJDetL, &sets.cdsPJHdrL})
        set->Close();
    voucher_edit_sets::CloseAll();
}
