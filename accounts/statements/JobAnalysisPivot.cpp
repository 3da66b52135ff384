/*
 * Shows the job ledger lines as a pivot grid and a bar chart, both reading the one data set
 * cdsJobAnalysis. The constructor adds the side buttons to the frame's criteria, sets up the set's
 * month fields and builds the two pages on it. Load then fills the set for the chosen dates and
 * side.
 */
#include "accounts/statements/JobAnalysisPivot.h"

#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "platform/ui/PivotChart.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

using ui::PivotArea;

TJobAnalysisPivotForm::TJobAnalysisPivotForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Job wise Analysis"), QStringLiteral("Execute"), parent)
{
    // The three buttons share this parent, which makes them exclude one another; Both is the
    // starting choice.
    auto* sides = new QGroupBox(criteria);
    rbCredits = new QRadioButton(QStringLiteral("Credits"), sides);
    rbDebits = new QRadioButton(QStringLiteral("Debits"), sides);
    rbBoth = new QRadioButton(QStringLiteral("Both"), sides);
    rbBoth->setChecked(true);
    auto* sideLayout = new QHBoxLayout(sides);
    for (QRadioButton* b : {rbCredits, rbDebits, rbBoth})
        sideLayout->addWidget(b);
    criteria->layout()->addWidget(sides);

    AddMonthCalcFields(cdsJobAnalysis, false);
    // VOUCHER_DATE feeds the month columns and also the PivotMonth field, so the column field
    // carries a name of its own.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), cdsJobAnalysis, {
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Row},
        {.fieldName = "JOB_DESCRIPTION", .caption = "Job Description", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("AMOUNT", "Amount"),
        PivotMonth("VOUCHER_DATE"),
        {.fieldName = "AC_NAME", .caption = "Account", .area = PivotArea::Filter},
        {.fieldName = "DEPARTMENT", .caption = "Department", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graphical Analysis"), cdsJobAnalysis,
                 {{.fieldName = "DEPARTMENT", .caption = "Department"}, {.fieldName = "JOB_NO", .caption = "Job No"},
                  {.fieldName = "AC_NAME", .caption = "Account"}},
                 {AmountField("AMOUNT", "Amount")}, ui::PivotChartKind::Bar);
    SetExport(QStringLiteral("Job wise Analysis"), {}, false);
    OfferPrintDesign();
    SetWorkingRange(*this);
}

TJobAnalysisPivotForm::~TJobAnalysisPivotForm() = default;

// Reads the dates and buttons afresh, so a changed choice counts from the next load on.
void TJobAnalysisPivotForm::Load()
{
    const QString side = rbCredits->isChecked() ? QStringLiteral("C") : QStringLiteral("D");
    // The statement takes two side parameters. Both passes C and D; a single side fills the two
    // with the same letter, so Credits passes C and C, and Debits passes D and D.
    OpenAnalysisRows(cdsJobAnalysis, JobAnalysisSql(), cxDtFrom->date(), cxDtTo->date(),
                     {{QStringLiteral("dr_cr1"), rbBoth->isChecked() ? QStringLiteral("C") : side},
                      {QStringLiteral("dr_cr2"), rbBoth->isChecked() ? QStringLiteral("D") : side}});
}
