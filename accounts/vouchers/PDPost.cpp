/*
 * Lets the user tick post-dated cheques in a due list, choose a posting date and have the ticked
 * ones posted. The first show or activation runs FormShow, which creates the posting run, loads it
 * for the date and binds its two sets to the grids. Refresh and a date change load the run again,
 * and Post passes the date to it. The run owns the data and the grids only point at it, so they
 * must be detached before it goes. The screen counters and captions are globals shared with the
 * menu, and release gives them back once.
 */
#include "accounts/vouchers/PDPost.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/PdcPosting.h"
#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using ui::ColumnEditor;
using ui::GridColumn;

TPDpostForm::TPDpostForm(QWidget* parent) : QWidget(parent)
{
    cxdePosting = new ui::DateEditor(this);
    cxdePosting->setObjectName(QStringLiteral("cxdePosting"));
    cxbtnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cxbtnPost = new QPushButton(QStringLiteral("Post"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    cxbtnClose = new QPushButton(QStringLiteral("Close"), this);
    cxgrdPosting = new ui::DataGrid(this);
    cxgrdPosting->setFindPanelVisible(true);
    cxgrdPosted = new ui::DataGrid(this);
    pages = new QTabWidget(this);
    // The tab titles stay empty here because they depend on the receipts or issues choice, which
    // FormShow reads later.
    pages->addTab(cxgrdPosting, QString());
    pages->addTab(cxgrdPosted, QString());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Posting date"), this));
    top->addWidget(cxdePosting);
    top->addWidget(cxbtnRefresh);
    top->addStretch();
    top->addWidget(cxbtnPost);
    top->addWidget(btnPrint);
    top->addWidget(cxbtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages);

    connect(cxbtnRefresh, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnRefreshClick(); }); });
    connect(cxbtnPost, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnPostClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(cxbtnClose, &QPushButton::clicked, this, [this] { close(); });
    // Setting the first date in FormShow fires this signal too. opened_ is still false then, so
    // the lists are not loaded twice during the opening.
    connect(cxdePosting, &QDateEdit::dateChanged, this, [this] {
        if (opened_)
            ui::Guarded([this] { cxbtnRefreshClick(); });
    });
}

TPDpostForm::~TPDpostForm()
{
    // The grids are child widgets, destroyed by the QWidget base after the member run_ is gone, so
    // they must let go of the run's sets here.
    release();
}

bool TPDpostForm::event(QEvent* event)
{
    // opened_ turns true only at the end of FormShow, so an opening that failed halfway is tried
    // again at the next show or activation.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !opened_)
        ui::Guarded([this] { FormShow(); });
    return QWidget::event(event);
}

void TPDpostForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the screen counted and its grids bound.
    if (event->isAccepted())
        release();
}

void TPDpostForm::release()
{
    // Closing and destroying both come here. Without the flag a closed form would lower the
    // counters a second time when it is deleted.
    if (!counted_)
        return;
    counted_ = false;
    // The menu counted this screen as a cheque screen and as a receipt screen.
    if (gvPdcScreens > 0)
        --gvPdcScreens;
    if (gvReceiptScreens > 0)
        --gvReceiptScreens;
    gvPdcScreenCaption.clear();
    gvReceiptScreenCaption.clear();
    cxgrdPosting->setDataSet(nullptr);
    cxgrdPosted->setDataSet(nullptr);
}

void TPDpostForm::FormShow()
{
    if (opened_)
        return;
    // The direction is read once, so the opener must set the Hint property before the first show:
    // "PDR" gives voucher type 8, anything else type 9.
    const bool received = property("Hint").toString() == QLatin1String("PDR");
    run_ = std::make_unique<TPdcPosting>(received ? 8 : 9);
    caption_ = received ? QStringLiteral("PDC Posting - Receipts") : QStringLiteral("PDC Posting - Issues");
    setWindowTitle(caption_);
    // From here on release has counters to give back, even when a later step of the opening fails.
    counted_ = true;
    gvPdcScreenCaption = caption_;
    gvReceiptScreenCaption = caption_;
    pages->setTabText(0, received ? QStringLiteral("PDC - Receipts") : QStringLiteral("PDC - Issues"));
    pages->setTabText(1, received ? QStringLiteral("Posted Receipt Voucher(s)") : QStringLiteral("Posted Payment Voucher(s)"));
    // Without the right for its direction the user can still read both lists, but cannot post.
    cxbtnPost->setEnabled(CanViewForm(received ? 401 : 402, QStringLiteral("AC")));

    TdmAccounts& module = dmAccounts();
    // The range goes in before the date, because a Qt date editor bounds a new date to the range
    // it has at that moment.
    cxdePosting->setDateRange(module.AC_TrStDate(), module.AC_TrEnDate());
    // Today only decides whether the year is over. With a year ending 31 December and today 4
    // January the editor starts at 31 December; within the year it starts at the work date, which
    // may differ from today.
    cxdePosting->setDate(QDate::currentDate() > module.AC_TrEnDate() ? module.AC_TrEnDate() : gvWorkDate);
    // Reads the date back from the editor, so the lists match what is shown even if the editor
    // bounded it.
    run_->Refresh(cxdePosting->date());
    const QString amounts = module.BaseAmountFormat();
    cxgrdPosting->setDataSet(&run_->cdsPDPosting);
    // The tick and the bank are the two columns left editable. The bank column holds an account
    // code and shows the name found for it in the run's bank set.
    cxgrdPosting->setColumns({
        GridColumn{.field = "SelectItem", .caption = " ", .editor = ColumnEditor::Check, .checkedValue = QStringLiteral("Y"),
                   .uncheckedValue = QStringLiteral("N")},
        GridColumn{.field = "VOUCHER_DATE", .caption = "VOUCHER_DATE", .readOnly = true},
        GridColumn{.field = "VOUCHER_NO", .caption = "VOUCHER_NO", .readOnly = true},
        GridColumn{.field = "CHEQUE_NO", .caption = "CHEQUE_NO", .readOnly = true},
        GridColumn{.field = "CHEQUE_DATE", .caption = "CHEQUE_DATE", .readOnly = true},
        GridColumn{.field = "HDRBANKCODE", .caption = "Bank", .editor = ColumnEditor::Lookup, .lookup = &run_->cdsBank,
                   .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME"},
        GridColumn{.field = "AC_CODE", .caption = "AC_CODE", .readOnly = true},
        GridColumn{.field = "PARTY", .caption = "PARTY", .readOnly = true},
        GridColumn{.field = "AMOUNT", .caption = "AMOUNT", .readOnly = true, .displayFormat = amounts},
    });
    cxgrdPosted->setDataSet(&run_->cdsPostedPD);
    cxgrdPosted->setColumns({
        GridColumn{.field = "TRAN_ABBREV", .caption = " ", .readOnly = true},
        GridColumn{.field = "Vch.No", .readOnly = true},
        GridColumn{.field = "Date", .readOnly = true},
        GridColumn{.field = "Chq.No", .readOnly = true},
        GridColumn{.field = "Chq.Date", .readOnly = true},
        GridColumn{.field = "Bank", .readOnly = true},
        GridColumn{.field = "Eff.Date", .readOnly = true},
        GridColumn{.field = "Amount", .readOnly = true, .displayFormat = "0.000"},
        GridColumn{.field = "A/c Code", .readOnly = true},
        GridColumn{.field = "Description", .readOnly = true},
    });
    pages->setCurrentIndex(0);
    opened_ = true;
}

void TPDpostForm::cxbtnRefreshClick()
{
    const TdmAccounts& module = dmAccounts();
    const QDate date = std::clamp(cxdePosting->date(), module.AC_TrStDate(), module.AC_TrEnDate());
    // Once the form is open this change fires dateChanged, which enters the method again. That
    // inner call finds the corrected date and changes nothing more, so the nesting ends there.
    if (date != cxdePosting->date())
        cxdePosting->setDate(date);
    run_->Refresh(date);
}

void TPDpostForm::cxbtnPostClick()
{
    TPdcPosting& run = *run_;
    // Settles a row still being edited, so that a tick made just before the click is counted
    // below.
    run.cdsPDPosting.CheckBrowseMode();
    const QDate date = cxdePosting->date();
    bool any = false;
    // Stops at the first tick, after moving one row further, so nothing below may rely on the
    // current row.
    for (run.cdsPDPosting.First(); !run.cdsPDPosting.Eof() && !any; run.cdsPDPosting.Next())
        any = run.cdsPDPosting.FieldByName(QStringLiteral("SelectItem")).AsString() == QLatin1String("Y");
    if (!any) {
        ui::ShowInformation(pdc_posting::NothingSelected);
        return;
    }
    // The year is checked again for a date that was changed without a successful refresh; the
    // ticks stay as they are when it is refused.
    if (!dmAccounts().GetPeriod(date)) {
        ui::ShowError(pdc_posting::OutsideYear);
        cxdePosting->setFocus();
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Post Selected PD Voucher(s) with date of posting as ") + cxdePosting->text() +
                           QStringLiteral(". Are you sure?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    const pdc_posting::Outcome outcome = run.Post(date, caption_);
    for (const QString& error : outcome.errors)
        ui::ShowError(error);
}

void TPDpostForm::btnPrintClick()
{
    // The tab in front decides what is printed, under the same caption but with its own list
    // title.
    const bool list = pages->currentIndex() == 0;
    PreviewGrid(list ? *cxgrdPosting : *cxgrdPosted, caption_, list ? QStringLiteral("PDC List") : QStringLiteral("Posted PDC List"),
                false, true);
}
