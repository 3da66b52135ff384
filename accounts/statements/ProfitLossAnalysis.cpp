/*
 * Shows the ledger lines of a date range in a pivot arranged by a profit and loss schedule, with a
 * panel for the chart and the lines behind a cell. The constructor builds the page, restores its
 * saved layout and fills the schedule list; the base frame supplies the date range and the loading
 * steps that Load and Loaded override. Load runs the query for the chosen schedule, and the pivot
 * and the panel share the resulting data set. The check box controls whether the panel is visible,
 * so other code changes the box and not the panel.
 */
#include "accounts/statements/ProfitLossAnalysis.h"

#include "accounts/statements/AnalysisScreens.h"
#include "app/base/PivotDrillPanel.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Field.h"
#include "platform/ui/PivotGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QSplitter>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using ui::PivotArea;

// The inner joins drop a line whose account group is not on the schedule or whose date is in no
// period of its own financial year. For the listed transaction codes AC_NAME1 is the name of the
// account on the voucher's head, otherwise the line's own; the left join keeps a line whose head
// has no matching account, leaving that name null. The sign is turned, so a debit of 100 becomes
// -100. A group on two schedule lines returns each ledger line twice, and 500 then adds 1000 to
// the grand total.
QString ProfitAnalysisSql()
{
    // An account group on two lines of the schedule counts on both, as the schedule asks.
    return QStringLiteral(
        "SELECT SG.PRINTORDER, SS.PRINTORDER AS PRINTORDER2, SG.GROUPNAME, SS.SUBGROUPNAME, L.PARENT_CODE, G3.L3_NAME, "
        "L.DEPTCODE, L.SALESMAN_NAME, "
        "CASE WHEN L.TRAN_CODE IN (1, 2, 10, 11, 21) THEN HM.AC_NAME ELSE L.AC_NAME END AS AC_NAME1, "
        "L.AC_CODE, L.AC_NAME AS AC_NAME2, F.START_YEAR || ' - ' || F.END_YEAR AS FINYEAR, "
        "L.VOUCHER_DATE, L.VOUCHER_NO, L.TRAN_CODE, L.TRAN_NO, L.FIN_YR_CODE, P.PERIOD, -L.NET_AMOUNT AS AMOUNT "
        "FROM VI_LEDGER L "
        "JOIN FINSCHACCT SA ON SA.PARENT_CODE = L.PARENT_CODE AND SA.FINSCHKEY = :FINSCHKEY "
        "JOIN FINSCHSUBGROUP SS ON SS.FINSCHKEY = SA.FINSCHKEY AND SS.SLNO = SA.SLNO AND SS.SUBSLNO = SA.SUBSLNO "
        "JOIN FINSCHGROUP SG ON SG.FINSCHKEY = SA.FINSCHKEY AND SG.SLNO = SA.SLNO "
        "JOIN ACLEVEL3 G3 ON G3.L3_CODE = L.PARENT_CODE "
        "JOIN FINYEAR F ON F.FIN_YR_CODE = L.FIN_YR_CODE "
        "JOIN PERIODS P ON P.FIN_YR_CODE = L.FIN_YR_CODE "
        "AND L.VOUCHER_DATE BETWEEN CAST(P.START_DATE AS DATE) AND CAST(P.END_DATE AS DATE) "
        "JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
        "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
        "WHERE L.VOUCHER_DATE BETWEEN :fromdate AND :todate "
        "ORDER BY SG.PRINTORDER, SS.PRINTORDER, L.DEPTCODE, G3.L3_NAME, L.SALESMAN_NAME, L.AC_CODE");
}

TProfitLossAnalysisForm::TProfitLossAnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Analysis"), QStringLiteral("Generate"), parent)
{
    criteria->layout()->addWidget(new QLabel(QStringLiteral("Schedule"), criteria));
    cmbSchedule = new QComboBox(criteria);
    cmbSchedule->setMinimumWidth(220);
    criteria->layout()->addWidget(cmbSchedule);
    cbShowChart = new QCheckBox(QStringLiteral("Show Chart and Drill down"), criteria);
    criteria->layout()->addWidget(cbShowChart);

    // Added before the pivot page is built, since one of its filter fields is MonthName. Ten
    // characters hold the longest text, two digits, " - " and a short month name.
    fdqProfitAnalysis.AddCalcField(QStringLiteral("MonthName"), FieldType::String, 10);
    // Period 3 with a June date gives "03 - Jun". The leading zero makes the text sort in period
    // order, with 02 before 10, and the C locale keeps the month names the same for every user.
    fdqProfitAnalysis.OnCalcFields = [](ClientDataSet& ds) {
        const QDate date = ds.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date();
        ds.FieldByName(QStringLiteral("MonthName"))
            .SetValue(QStringLiteral("%1 - %2")
                          .arg(ds.FieldByName(QStringLiteral("PERIOD")).AsInteger(), 2, 10, QLatin1Char('0'))
                          .arg(QLocale::c().monthName(date.month(), QLocale::ShortFormat)));
    };
    // The row fields nest in the order given, from schedule group down to account. VOUCHER_DATE
    // feeds the month columns as well as the year and month fields.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), fdqProfitAnalysis, {
        {.fieldName = "GROUPNAME", .caption = "Group", .area = PivotArea::Row},
        {.fieldName = "SUBGROUPNAME", .caption = "Sub Group", .area = PivotArea::Row},
        {.fieldName = "L3_NAME", .caption = "Account Group", .area = PivotArea::Row},
        {.fieldName = "AC_NAME2", .caption = "A/c Name 2", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        {.fieldName = "FINYEAR", .caption = "Fin.Year", .area = PivotArea::Column},
        AmountField("AMOUNT", "Amount"),
        {.fieldName = "DEPTCODE", .caption = "Dept", .area = PivotArea::Filter},
        {.fieldName = "SALESMAN_NAME", .caption = "Salesman", .area = PivotArea::Filter},
        {.fieldName = "AC_NAME1", .caption = "A/c Name", .area = PivotArea::Filter},
        {.fieldName = "MonthName", .caption = "Period", .area = PivotArea::Filter},
        PivotYear("VOUCHER_DATE"), PivotMonth("VOUCHER_DATE"),
        {.fieldName = "VOUCHER_NO", .caption = "Voucher No", .area = PivotArea::Filter},
    });
    // The caption is this pivot's: other pivots keep the usual grand total.
    cxDBPivotGrid1->table().setRowGrandTotalCaption(QStringLiteral("Profit / Loss"));
    cxDBPivotGrid1->table().setColumnGrandTotalCaption(QStringLiteral("Profit / Loss"));
    // Index 0 is the page just added for the pivot; the print title and the kept layout below use
    // the same index.
    QWidget* page = cxPageControl1->widget(0);
    // The pivot leaves the page's layout so that the splitter can take it over, with the panel
    // below it.
    page->layout()->removeWidget(cxDBPivotGrid1);
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->addWidget(cxDBPivotGrid1);
    pnlChart = new TPivotDrillPanel(*cxDBPivotGrid1, fdqProfitAnalysis, splitter);
    pnlChart->OfferOpenVoucher();
    splitter->addWidget(pnlChart);
    page->layout()->addWidget(splitter);
    // Matches the unchecked box; the two are not connected until the end of the constructor.
    pnlChart->hide();

    SetExport(QStringLiteral("Profit and Loss Analysis"), {}, true);
    SetPrintTitle(0, QStringLiteral("Profit and Loss Analysis"));
    KeepLayoutInRegistry(0, QStringLiteral("ProfitLossAnalysis"));
    // Comes after the fields are defined and the registry name is given, as it needs both.
    RestoreLayouts();
    SetWorkingRange(*this);

    fdqSchedules.SetConnection(AccountsConnection());
    fdqSchedules.SetReadOnly(true);
    fdqSchedules.SetCommandText(
        QStringLiteral("SELECT FINSCHKEY, FINSCHDESC FROM FINSCH WHERE PL_BS = 'P' ORDER BY FINSCHKEY"));
    fdqSchedules.Open();
    for (fdqSchedules.First(); !fdqSchedules.Eof(); fdqSchedules.Next())
        cmbSchedule->addItem(fdqSchedules.FieldByName(QStringLiteral("FINSCHDESC")).AsString(),
                             fdqSchedules.FieldByName(QStringLiteral("FINSCHKEY")).AsInteger());
    // With no schedule the index is -1 and currentData() is an invalid value, the case Load
    // provides for.
    cmbSchedule->setCurrentIndex(cmbSchedule->count() > 0 ? 0 : -1);

    // Showing and hiding go through the box, so its tick and the panel agree when code changes it
    // too.
    connect(cbShowChart, &QCheckBox::toggled, pnlChart, &QWidget::setVisible);
    connect(cxDBPivotGrid1, &ui::PivotGrid::cellDoubleClicked, this, &TProfitLossAnalysisForm::pivotDoubleClicked);
}

TProfitLossAnalysisForm::~TProfitLossAnalysisForm() = default;

// The range may cross financial years; the FINYEAR column then keeps their amounts apart.
void TProfitLossAnalysisForm::Load()
{
    // Without a schedule no line is on one: the pivot is empty.
    OpenAnalysisRows(fdqProfitAnalysis, ProfitAnalysisSql(), cxDtFrom->date(), cxDtTo->date(),
                     {{QStringLiteral("FINSCHKEY"), cmbSchedule->currentData()}});
}

void TProfitLossAnalysisForm::Loaded()
{
    // Closes the panel after a load, so that it does not stay open on a cell of the previous rows.
    cbShowChart->setChecked(false);
    TAnalysisPivotFrame::Loaded();
}

void TProfitLossAnalysisForm::pivotDoubleClicked()
{
    // Shows the panel first. If the box is already ticked no signal follows, but the drill-down
    // below is still brought up for the cell.
    cbShowChart->setChecked(true);
    pnlChart->ShowDrillDown();
}
