/*
 * Shows income, expense and profit per account and month in a pivot, with a chart and drill-down
 * panel that can be opened beside it. The constructor sets up the calculated profit, then the
 * pivot page that uses it, then moves the pivot into a splitter with the panel. Load fills the
 * data set for the dates in the criteria, and the pivot and the panel are both built on that one
 * set. The check box is the single switch for the panel's visibility, and a double click goes
 * through it too.
 */
#include "accounts/statements/SalesDataAnalysis.h"

#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "app/base/PivotDrillPanel.h"
#include "platform/db/Field.h"
#include "platform/ui/PivotGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QSplitter>
#include <QTabWidget>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using ui::PivotArea;

TSalesDataAnalysisForm::TSalesDataAnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QString(), QStringLiteral("Generate"), parent)  // the menu's caption
{
    cbShowChart = new QCheckBox(QStringLiteral("Show Chart and Drill down"), criteria);
    criteria->layout()->addWidget(cbShowChart);

    // Profit is worked out per row and is not a column of the query: income 500 and expense 320
    // give 180. The field is added before the pivot below refers to it by name.
    fdqSalesAnalysis.AddCalcField(QStringLiteral("AMOUNT"), FieldType::Float);
    fdqSalesAnalysis.OnCalcFields = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("AMOUNT"))
            .SetValue(ds.FieldByName(QStringLiteral("INCOME")).AsFloat() - ds.FieldByName(QStringLiteral("EXPENSE")).AsFloat());
    };
    // VOUCHER_DATE serves several times: grouped by month across the columns, and again through
    // the year, quarter and month fields.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), fdqSalesAnalysis, {
        {.fieldName = "L3_NAME", .caption = "Account Group", .area = PivotArea::Row},
        {.fieldName = "ACCOUNT2", .caption = "Account", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("INCOME", "Income"),
        AmountField("EXPENSE", "Expense"),
        AmountField("AMOUNT", "Profit"),
        {.fieldName = "VOUCHER_NO", .caption = "Voucher No", .area = PivotArea::Filter},
        {.fieldName = "SALESMAN_NAME", .caption = "Salesman", .area = PivotArea::Filter},
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Filter},
        PivotYear("VOUCHER_DATE"), PivotQuarter("VOUCHER_DATE"), PivotMonth("VOUCHER_DATE"),
        {.fieldName = "DEPTNAME", .caption = "Department", .area = PivotArea::Filter},
        {.fieldName = "ACCOUNT1", .caption = "Party / Account", .area = PivotArea::Filter},
    });
    // The panel sits beside the pivot on its page.
    QWidget* page = cxPageControl1->widget(0);
    // The pivot is taken out of the page's layout before the splitter adopts it, so that the
    // layout no longer manages a widget that has moved to another parent. The splitter then fills
    // its place.
    page->layout()->removeWidget(cxDBPivotGrid1);
    auto* splitter = new QSplitter(Qt::Horizontal, page);
    splitter->addWidget(cxDBPivotGrid1);
    pnlChart = new TPivotDrillPanel(*cxDBPivotGrid1, fdqSalesAnalysis, splitter);
    splitter->addWidget(pnlChart);
    page->layout()->addWidget(splitter);
    // Matches the check box, which starts unticked; the connection below reacts to changes and
    // would not hide the panel at the start.
    pnlChart->hide();

    SetExport(QStringLiteral("Sales Data Analysis"),
              QStringLiteral("Excel File|*.xlsx|Text File|*.txt|HTML File|*.html|XML File|*.xml"), true);
    KeepLayoutInRegistry(0, QStringLiteral("SalesDataAnalysis"));
    // Comes after the page exists and has been given its registry name, as both are needed to find
    // and apply a kept layout.
    RestoreLayouts();
    SetWorkingRange(*this);

    connect(cbShowChart, &QCheckBox::toggled, pnlChart, &QWidget::setVisible);
    connect(cxDBPivotGrid1, &ui::PivotGrid::cellDoubleClicked, this, &TSalesDataAnalysisForm::pivotDoubleClicked);
}

TSalesDataAnalysisForm::~TSalesDataAnalysisForm() = default;

void TSalesDataAnalysisForm::Load()
{
    OpenAnalysisRows(fdqSalesAnalysis, SalesDataAnalysisSql(), cxDtFrom->date(), cxDtTo->date());
}

void TSalesDataAnalysisForm::pivotDoubleClicked()
{
    // Ticking the box shows the panel through its toggled signal before the drill-down is filled.
    // If it is already ticked, no signal is raised and the panel simply stays open.
    cbShowChart->setChecked(true);
    pnlChart->ShowDrillDown();
}
