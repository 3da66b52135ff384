/*
 * Lets the user pick a chart group and a date range, and shows the group's ledger lines in a pivot
 * and a chart. The constructor builds the choices and both pages over one dataset, then fills the
 * group box for level 3. Choosing another level refills that box, whose items carry the group's
 * code and its debit or credit side. Load takes both from the selected item and opens the rows
 * with them, and Loaded then folds the pivot up.
 */
#include "accounts/statements/AccountsAnalysisPivot.h"

#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Field.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

using ui::PivotArea;
using ui::PivotField;

TAccountsAnalysisPivotForm::TAccountsAnalysisPivotForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Accounts Analysis"), QStringLiteral("Execute"), parent)
{
    auto* levels = new QGroupBox(QStringLiteral("Chart of Account"), criteria);
    rbLevel1 = new QRadioButton(QStringLiteral("Level 1"), levels);
    rbLevel2 = new QRadioButton(QStringLiteral("Level 2"), levels);
    rbLevel3 = new QRadioButton(QStringLiteral("Level 3"), levels);
    // Checked before the toggled signals are connected, so it loads nothing itself; the call at
    // the constructor's end fills the first list.
    rbLevel3->setChecked(true);
    auto* levelLayout = new QHBoxLayout(levels);
    for (QRadioButton* b : {rbLevel1, rbLevel2, rbLevel3})
        levelLayout->addWidget(b);
    cmbGroup = new QComboBox(criteria);
    cmbGroup->setMinimumWidth(220);
    criteria->layout()->addWidget(levels);
    criteria->layout()->addWidget(cmbGroup);

    // Adds Month and FinYear, which the query does not return; the pivot and chart pages below
    // name them as fields.
    AddMonthCalcFields(cdsAccountsAnalysis, true);
    // VOUCHER_DATE appears twice, so each use has its own name: Date groups the columns by month,
    // and VoucherDate is a filter on the date itself.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), cdsAccountsAnalysis, {
        {.fieldName = "ACCOUNT", .caption = "Account Name", .area = PivotArea::Row},
        {.fieldName = "HEADER_ACCOUNT", .caption = "Header Account", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("AMOUNT", "Amount"),
        {.fieldName = "NARRATION", .caption = "Narration", .area = PivotArea::Filter},
        {.fieldName = "FinYear", .caption = "Financial Year", .area = PivotArea::Filter},
        PivotYear("VOUCHER_DATE"), PivotQuarter("VOUCHER_DATE"), PivotMonth("VOUCHER_DATE"),
        {.fieldName = "VOUCHER_NO", .caption = "Voucher No", .area = PivotArea::Filter},
        {.fieldName = "TRAN_ABBREV", .caption = "Type", .area = PivotArea::Filter},
        {.fieldName = "VOUCHER_DATE", .name = "VoucherDate", .caption = "Voucher Date", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graphical Analysis"), cdsAccountsAnalysis,
                 {{.fieldName = "START_YEAR", .caption = "Start Year"}, {.fieldName = "ACCOUNT", .caption = "Account"},
                  {.fieldName = "Month", .caption = "Month"}},
                 {AmountField("AMOUNT", "Amount")}, ui::PivotChartKind::Bar);
    // The layouts are restored only after both pages have been added.
    KeepLayoutInRegistry(0, QStringLiteral("AccountsAnalysisPivot"));
    RestoreLayouts();
    SetWorkingRange(*this);

    cdsAcLevel.SetConnection(AccountsConnection());
    cdsAcLevel.SetReadOnly(true);
    for (QRadioButton* b : {rbLevel1, rbLevel2, rbLevel3})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of level toggles two buttons, one off and one on. Reacting only to the one
            // switched on reloads the groups once.
            if (on)
                ui::Guarded([this] { LevelChanged(); });
        });
    LevelChanged();
}

TAccountsAnalysisPivotForm::~TAccountsAnalysisPivotForm() = default;

int TAccountsAnalysisPivotForm::level() const
{
    // Level 3 is also the answer when no button is checked.
    return rbLevel1->isChecked() ? 1 : rbLevel2->isChecked() ? 2 : 3;
}

void TAccountsAnalysisPivotForm::LevelChanged()
{
    cdsAcLevel.Close();
    cdsAcLevel.SetCommandText(AcLevelSql(AcGroupLevel(level())));
    cdsAcLevel.Open();
    cmbGroup->clear();
    // Load reads the item's data by position, code first and side second, so the order here must
    // match it.
    for (cdsAcLevel.First(); !cdsAcLevel.Eof(); cdsAcLevel.Next())
        cmbGroup->addItem(cdsAcLevel.FieldByName(QStringLiteral("LNAME")).AsString(),
                          QStringList{cdsAcLevel.FieldByName(QStringLiteral("LCODE")).AsString(),
                                      cdsAcLevel.FieldByName(QStringLiteral("DR_CR")).AsString()});
    // An empty level leaves no selection, and Load then asks for a group instead of running the
    // query.
    cmbGroup->setCurrentIndex(cmbGroup->count() > 0 ? 0 : -1);
}

void TAccountsAnalysisPivotForm::Load()
{
    if (cmbGroup->currentIndex() < 0) {
        ui::MessageDlg(QStringLiteral("Please select an account group"), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    const QStringList group = cmbGroup->currentData().toStringList();
    // The level is read from the buttons again here. It fits the selected code because each change
    // of level refills the box.
    OpenAnalysisRows(cdsAccountsAnalysis, AccountsAnalysisSql(AcGroupLevel(level())), cxDtFrom->date(), cxDtTo->date(),
                     {{QStringLiteral("LCODE"), group.value(0)}, {QStringLiteral("NATURE"), group.value(1)}});
}

void TAccountsAnalysisPivotForm::Loaded()
{
    // Shown collapsed; "Expand" opens every level.
    SetExpanded(false);
    cxDBPivotGrid1->collapseAll();
}
