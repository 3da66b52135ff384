/*
 * Lays out a month choice, three grids and the Post and Print buttons, and drives the depreciation
 * sets behind them. The as-on date is held in the hidden date edit: FormShow and a month choice
 * write it through setAsOnDate, and the calculation, the question before posting and the print
 * titles read it back. Each new date must be followed by calculate(), which refills the sets the
 * grids are bound to. Posting then works on what the last calculation left in those sets.
 */
#include "accounts/ledgers/AssetDepreciation.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/DepreciationSets.h"
#include "accounts/vouchers/Jv.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DateProcs.h"
#include "app/shared/Globals.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using ui::GridColumn;
using ui::SummaryKind;

namespace {

// Also reaches PostDepreciation, which is given the window title.
const QString Caption = QStringLiteral("Asset Depreciation Details");

// Adding the widget to the box's layout makes the box its parent, whatever parent it was made
// with.
QGroupBox* boxed(const QString& title, QWidget* inside, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
}

} // namespace

TAssetDepreciationForm::TAssetDepreciationForm(QWidget* parent)
    : QWidget(parent), sets_(std::make_unique<TDepreciationSets>())
{
    setWindowTitle(Caption);
    TdmAccounts& dm = dmAccounts();
    const QString amounts = dm.BaseAmountFormat();

    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(160);
    btnPrint1 = new QPushButton(QStringLiteral("Format 1"), this);
    btnPrint2 = new QPushButton(QStringLiteral("Format 2"), this);
    cxbtnClose = new QPushButton(QStringLiteral("Close"), this);
    cxdeAsOnDate = new QDateEdit(this);
    cxdeAsOnDate->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Month"), this));
    top->addWidget(cxLkpPeriod);
    top->addWidget(btnPrint1);
    top->addWidget(btnPrint2);
    top->addStretch();
    top->addWidget(cxbtnClose);

    cxgrdAsset = new ui::DataGrid(this);
    cxgrdAsset->setEditingAllowed(false);
    cxgrdAsset->setMultiSelect(true);
    cxgrdAsset->setGroupRowSummaries(true);
    cxgrdAsset->groupModel()->setGroupRowValueOnly(true);
    cxgrdAsset->setDataSet(&sets_->cdsAssetTrans);
    // Holds the amount format by reference, so it may be used only while the constructor runs.
    // Without a summary kind the column gets no total.
    const auto money = [&amounts](const char* name, const char* caption, SummaryKind summary = SummaryKind::None) {
        return GridColumn{.field = QLatin1String(name), .caption = QLatin1String(caption), .displayFormat = amounts,
                          .summary = summary, .summaryFormat = amounts};
    };
    cxgrdAsset->setColumns({
        GridColumn{.field = "ac_name", .caption = "Asset A/c", .visible = false},
        GridColumn{.field = "ASSET_CODE", .caption = "Asset Code", .summary = SummaryKind::Count, .summaryFormat = "0"},
        GridColumn{.field = "DESCRIPTION", .caption = "Asset Name"},
        GridColumn{.field = "PCH_DATE", .caption = "Purchase Date"},
        GridColumn{.field = "DEPR_PERC", .caption = "Depr. %", .displayFormat = "0.00"},
        GridColumn{.field = "expirydate", .caption = "Expiry Date"},
        money("COST", "Cost"),
        money("SALVAGE_VALUE", "Salvage Value"),
        money("depreciable_value", "Depreciable Value"),
        money("DEPRECIATIONCURRENTMONTH", "This Month Depreciation", SummaryKind::Sum),
        GridColumn{.field = "months_depreciated", .caption = "Months Depreciated"},
        money("totalamount", "Total Depreciation"),
        money("bookValue", "Book Value"),
    });
    // Grouping on the hidden ac_name column puts the asset account at the head of its group
    // instead of on each row.
    cxgrdAsset->groupBy({QStringLiteral("ac_name")});

    // Both sides are totalled, so that debit and credit can be compared before the journal is
    // posted.
    cxgrdJv = new ui::DataGrid(this);
    cxgrdJv->setEditingAllowed(false);
    cxgrdJv->setDataSet(&sets_->cdsDeprJv);
    cxgrdJv->setColumns({GridColumn{.field = "Ac_code", .caption = "A/c Code"},
                         GridColumn{.field = "Ac_name", .caption = "A/c Name"}, money("Debit", "Debit", SummaryKind::Sum),
                         money("Credit", "Credit", SummaryKind::Sum)});

    cxgrdPosted = new ui::DataGrid(this);
    cxgrdPosted->setEditingAllowed(false);
    cxgrdPosted->setDataSet(&sets_->cdsPostedJV);
    cxgrdPosted->setColumns({GridColumn{.field = "VOUCHER_NO", .caption = "JV#"},
                             GridColumn{.field = "VOUCHER_DATE", .caption = "Date"},
                             GridColumn{.field = "NARRATION", .caption = "Narration"}});

    cxbtnPost = new QPushButton(QStringLiteral("Post"), this);
    lblPostingDate = new QLabel(QStringLiteral("Date of Posting:"), this);
    auto* postBar = new QVBoxLayout;
    postBar->addWidget(lblPostingDate);
    postBar->addWidget(cxbtnPost);
    postBar->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(boxed(QStringLiteral("Depreciation Journal"), cxgrdJv, this), 3);
    bottom->addWidget(boxed(QStringLiteral("Posted Journals"), cxgrdPosted, this), 2);
    bottom->addLayout(postBar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxgrdAsset, 3);
    layout->addLayout(bottom, 2);

    // activated is sent for a user's choice only, so filling the list and setting its index in
    // FormShow starts no calculation and does not replace the as-on date worked out there.
    connect(cxLkpPeriod, &QComboBox::activated, this, [this] { ui::Guarded([this] { cxLkpPeriodPropertiesEditValueChanged(); }); });
    connect(cxbtnPost, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnPostClick(); }); });
    connect(btnPrint1, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrint1Click(); }); });
    connect(btnPrint2, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrint2Click(); }); });
    connect(cxbtnClose, &QPushButton::clicked, this, &QWidget::close);

    FormShow();
}

TAssetDepreciationForm::~TAssetDepreciationForm()
{
    // The sets are a member and go before the QWidget base deletes its child grids; unbinding here
    // keeps the grids from holding pointers to sets that are gone.
    for (ui::DataGrid* grid : {cxgrdAsset, cxgrdJv, cxgrdPosted})
        grid->setDataSet(nullptr);
}

// The month shown in the list comes from today's date, the as-on date from the work date and the
// bounds of the open year. Both are settled before the first calculation reads the date.
void TAssetDepreciationForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    TDepreciationSets& sets = *sets_;
    sets.LoadPeriods();
    const QDate thisMonth = StartOfMonthOf(QDate::currentDate());
    int chosen = -1;
    for (sets.cdsPeriods.First(); !sets.cdsPeriods.Eof(); sets.cdsPeriods.Next()) {
        const QDate start = sets.cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate();
        // The period number travels as the item's data; the month handler finds the period's row
        // by it, not by the text.
        cxLkpPeriod->addItem(sets.cdsPeriods.FieldByName(QStringLiteral("MonthYear")).AsString(),
                             sets.cdsPeriods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
        if (start == thisMonth)
            chosen = cxLkpPeriod->count() - 1;
    }
    // Today lies in none of the periods. From the year's start onwards the last entry is taken,
    // before it the first: with twelve periods from April 2023, a day in June 2024 gives index 11
    // and one in January 2023 gives index 0. This counts on the periods coming in date order. An
    // empty list keeps -1, no choice.
    if (chosen < 0 && cxLkpPeriod->count() > 0)
        chosen = thisMonth >= dm.AC_TrStDate() ? cxLkpPeriod->count() - 1 : 0;
    cxLkpPeriod->setCurrentIndex(chosen);

    // A year that ended before the work date is shown as on its last day; a work date inside the
    // year gives the end of its month. For a year from 1 April 2023 to 31 March 2024, 5 May 2024
    // gives 31 March 2024 and 10 August 2023 gives 31 August 2023.
    QDate asOn = dm.AC_TrEnDate();
    if (dm.AC_TrEnDate() >= gvWorkDate)
        asOn = gvWorkDate < dm.AC_TrStDate() ? dm.AC_TrStDate() : EndOfMonthOf(gvWorkDate);
    setAsOnDate(asOn);

    // Closing first makes Open read the assets again, even when the shared set was already open.
    dm.cdsAssetL.Close();
    dm.cdsAssetL.Open();
    sets.LoadPostedJournals();
    // A missing depreciation account is told, and the schedule is still shown.
    ui::Guarded([this] { calculate(); });
}

// Date and label change together here, so that the label beside Post names the date used by the
// calculation and the question.
void TAssetDepreciationForm::setAsOnDate(const QDate& date)
{
    cxdeAsOnDate->setDate(date);
    lblPostingDate->setText(QStringLiteral("Date of Posting: ") + date.toString(QStringLiteral("dd/MM/yyyy")));
}

void TAssetDepreciationForm::calculate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs when the calculation throws as well, so the wait cursor does not stay and whatever rows
    // the grid then has are expanded.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        cxgrdAsset->expandAll();
    });
    sets_->CalcDepreciation(cxdeAsOnDate->date());
}

void TAssetDepreciationForm::cxLkpPeriodPropertiesEditValueChanged()
{
    // The periods are closed once closeEvent has run. In that case, or with nothing chosen or no
    // such period, the date and the schedule stay as they are.
    ClientDataSet& periods = sets_->cdsPeriods;
    if (!periods.Active() || cxLkpPeriod->currentIndex() < 0)
        return;
    // Locate also moves the set to the period's row, from which END_DATE is read below.
    if (!periods.Locate(QStringLiteral("PERIOD"), cxLkpPeriod->currentData()))
        return;
    setAsOnDate(periods.FieldByName(QStringLiteral("END_DATE")).AsDate());
    calculate();
}

// The question, the year check and the check for an open journal screen all come before
// PostDepreciation, so a refusal at any of them leaves the vouchers untouched.
void TAssetDepreciationForm::cxbtnPostClick()
{
    const QDate asOn = cxdeAsOnDate->date();
    const QString dateText = asOn.toString(QStringLiteral("dd/MM/yyyy"));
    if (!ui::ConfirmYesNo(QStringLiteral("Post Depreciation Journal Voucher with date of posting as ") + dateText +
                          QStringLiteral(". Are you sure?"))) {
        sets_->LoadPostedJournals();
        return;
    }
    if (!dmAccounts().GetPeriod(asOn)) {
        ui::ShowError(QStringLiteral("Date is outside the active financial year"));
        cxLkpPeriod->setFocus();
        return;
    }
    // The journal goes through the voucher sets that an open journal screen is editing.
    if (const TJvForm* journal = TJvForm::OpenScreen()) {
        ui::ShowError(QStringLiteral("Please close ") + journal->MenuCaption() + QStringLiteral(" before posting."));
        return;
    }
    // A second click during the posting finds the button disabled; the guard enables it again on
    // every way out, a throw included.
    cxbtnPost->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        cxbtnPost->setEnabled(true);
    });
    // No date is passed: this form gives it to the sets only through CalcDepreciation, so the last
    // calculation must have been for the date named in the question. A journal posted earlier is
    // told as information, another message as an error, and an empty message shows nothing.
    const TDepreciationSets::PostResult result = sets_->PostDepreciation(windowTitle());
    if (result.outcome == TDepreciationSets::PostOutcome::AlreadyPosted)
        ui::ShowInformation(result.message);
    else if (!result.message.isEmpty())
        ui::ShowError(result.message);
}

QString TAssetDepreciationForm::scheduleTitle() const
{
    // The C locale keeps the month names English whatever the system's language, as in
    // 31-Aug-2023.
    return QStringLiteral("SCHEDULE OF ASSETS AND DEPRECIATION AS ON ") +
           QLocale::c().toString(cxdeAsOnDate->date(), QStringLiteral("dd-MMM-yyyy"));
}

void TAssetDepreciationForm::btnPrint1Click()
{
    // The set may be closed, as after closeEvent; the report needs its rows, so they are
    // calculated first.
    if (!sets_->cdsAssetTrans.Active())
        calculate();
    FinRpt().GenerateAssetReport(sets_->cdsAssetTrans, scheduleTitle());
}

TdmFinRpt& TAssetDepreciationForm::FinRpt()
{
    if (!finRpt_)
        finRpt_ = std::make_unique<TdmFinRpt>(dmAccounts());
    return *finRpt_;
}

void TAssetDepreciationForm::btnPrint2Click()
{
    // Prints from the grid and not from the set, so it takes the grid's columns and starts no
    // calculation.
    PreviewGrid(*cxgrdAsset, QStringLiteral("Schedule of Asset Preview"), scheduleTitle(), false, true);
}

void TAssetDepreciationForm::closeEvent(QCloseEvent* event)
{
    // The form object can outlive its closing, which is why the handlers test Active() before they
    // use these sets.
    sets_->cdsAssetTrans.Close();
    sets_->cdsPostedJV.Close();
    sets_->cdsPeriods.Close();
    event->accept();
}
