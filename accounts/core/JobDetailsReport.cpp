/*
 * Builds the printed sheet of one job: a title with the job's own values, then a table of its
 * budget rows with totals. The constructor sets up the query, the pipeline over it and the layout
 * once; Prepare then fills them for one job and can be called again for another. Budget rows reach
 * the page through the pipeline by column name, while the title texts are written into labels
 * found by component name. The names in the layout therefore have to agree with the query's
 * columns and with the list Prepare walks.
 */
#include "accounts/core/JobDetailsReport.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {

// Amount texts take the debit/credit format of the base currency (tag 1).
constexpr int DrCrTag = 1;

LabelComponent& label(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                      double width)
{
    auto& component = band.add<LabelComponent>(name, QRectF(left, top, width, 5));
    component.text = caption;
    return component;
}

// With this width of 35, the left edges 80, 117 and 154 leave a gap of 2 between the amount
// columns, and the last one ends at 189.
DBTextComponent& amount(ReportBand& band, const QString& name, const char* column, double left)
{
    auto& component = band.add<DBTextComponent>(name, QRectF(left, 0.5, 35, 5));
    component.data = {QString(), QLatin1String(column)};
    component.tag = DrCrTag;
    component.alignment = Qt::AlignRight | Qt::AlignTop;
    return component;
}

// Called with the same column and left edge as the detail amount, so that each total stands under
// its own figures.
VariableComponent& total(ReportBand& band, const QString& name, const char* column, double left)
{
    auto& component = band.add<VariableComponent>(name, QRectF(left, 1, 35, 5));
    component.data = {QString(), QLatin1String(column)};
    component.tag = DrCrTag;
    component.alignment = Qt::AlignRight | Qt::AlignTop;
    component.font.setBold(true);
    return component;
}

// The job's values the title shows, by component name and caption.
const std::pair<const char*, const char*> jobTexts[] = {
    {"JobNo", "Job No"},         {"Description", "Description"}, {"Client", "Client"},
    {"Salesman", "Salesman"},    {"JobDate", "Job Date"},        {"StartDate", "Start Date"},
    {"CompletionDate", "Completion Date"}, {"Status", "Status"},  {"ContractAmount", "Contract Amount"}};

// The column names used here must match the select in the constructor, and the pipeline name must
// match the one given to setPipeline there.
std::unique_ptr<ReportLayout> jobDetailsLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("JOB DETAILS");
    layout->pipeline = QStringLiteral("plJobBudget");
    layout->title.heightMm = 88;
    layout->title.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(160, 0, 30, 20));
    label(layout->title, QStringLiteral("CompanyName"), QString(), 0, 0, 150).font.setBold(true);
    // The lines start at 6, 11 and 16 and are 5 high, so the block ends at 21, above the heading
    // at 24.
    for (int line = 1; line <= 3; ++line)
        label(layout->title, QStringLiteral("Address%1").arg(line), QString(), 0, 1 + 5.0 * line, 150);
    auto& heading = label(layout->title, QStringLiteral("Heading"), QStringLiteral("JOB DETAILS"), 0, 24, 190);
    heading.font.setBold(true);
    double top = 32;
    // Nine rows of 5.5 starting at 32 put the last one at 76 and its lower edge at 81, within the
    // title height of 88; check that height when adding entries to jobTexts. The value label
    // carries the plain name that Prepare looks up, the caption the same name with a suffix.
    for (const auto& [name, caption] : jobTexts) {
        label(layout->title, QLatin1String(name) + QStringLiteral("Caption"), QLatin1String(caption), 0, top, 40);
        label(layout->title, QLatin1String(name), QString(), 42, top, 140);
        top += 5.5;
    }
    layout->columnHeader.heightMm = 7;
    label(layout->columnHeader, QStringLiteral("AccountCaption"), QStringLiteral("Account"), 0, 1, 75);
    label(layout->columnHeader, QStringLiteral("BudgetedCaption"), QStringLiteral("Budgeted"), 80, 1, 35);
    label(layout->columnHeader, QStringLiteral("ActualsCaption"), QStringLiteral("Actuals"), 117, 1, 35);
    label(layout->columnHeader, QStringLiteral("VarianceCaption"), QStringLiteral("Variance"), 154, 1, 35);
    layout->detail.heightMm = 6;
    auto& account = layout->detail.add<DBTextComponent>(QStringLiteral("AccountName"), QRectF(0, 0.5, 78, 5));
    account.data = {QString(), QStringLiteral("AC_NAME")};
    amount(layout->detail, QStringLiteral("Budgeted"), "BUDGETAMT", 80);
    // The stored actuals are in VARIANCEAMT; VARIANCE is the difference the query works out from
    // them.
    amount(layout->detail, QStringLiteral("Actuals"), "VARIANCEAMT", 117);
    amount(layout->detail, QStringLiteral("Variance"), "VARIANCE", 154);
    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("TotalCaption"), QStringLiteral("Total"), 0, 1, 75).font.setBold(true);
    total(layout->summary, QStringLiteral("TotalBudgeted"), "BUDGETAMT", 80);
    total(layout->summary, QStringLiteral("TotalActuals"), "VARIANCEAMT", 117);
    total(layout->summary, QStringLiteral("TotalVariance"), "VARIANCE", 154);
    layout->pageFooter.heightMm = 8;
    auto& printDate = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(0, 1, 60, 5));
    printDate.value = SystemValue::PrintDate;
    auto& pageNo = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"), QRectF(130, 1, 60, 5));
    pageNo.value = SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

} // namespace

TJobDetailsReport::TJobDetailsReport()
{
    // A null amount counts as 0 in the difference: a budget of 1000 with actuals of 380 gives 620,
    // and with no actuals 1000. The left join keeps a budget row whose account is not in ACMASTER,
    // with no name.
    UseAccountsConnection(fdqJobBudget,
                          QStringLiteral("SELECT B.SERIALNO, B.ACCODE, M.AC_NAME, B.BUDGETAMT, B.VARIANCEAMT, "
                                         "COALESCE(B.BUDGETAMT, 0) - COALESCE(B.VARIANCEAMT, 0) AS VARIANCE "
                                         "FROM JOB_BUDG B LEFT JOIN ACMASTER M ON M.AC_CODE = B.ACCODE "
                                         "WHERE B.JOB_NO = :JOB_NO ORDER BY M.AC_NAME, B.ACCODE"));
    fdqJobBudget.SetReadOnly(true);
    pipeline_ = std::make_unique<ClientDataSetPipeline>(fdqJobBudget);
    report_ = std::make_unique<Report>(jobDetailsLayout());
    report_->documentName = QStringLiteral("JOB DETAILS");
    // The report gets a plain pointer. The header declares pipeline_ before report_, so on
    // destruction the report goes first and its pipeline after it.
    report_->setPipeline(QStringLiteral("plJobBudget"), pipeline_.get());
}

// Defined here, where the report classes are complete: the header only declares them, and the
// unique_ptr members need the full types to delete them.
TJobDetailsReport::~TJobDetailsReport() = default;

// Returns the one report this object owns, so the reference lasts only as long as the object, and
// the next call overwrites its texts.
Report& TJobDetailsReport::Prepare(const platform::db::ClientDataSet& job)
{
    const auto value = [&job](const char* name) -> platform::db::Field& { return job.FieldByName(QLatin1String(name)); };
    const QString jobNo = value("JOB_NO").AsString();
    // Closed and opened again even for the same job, so the rows come from the database, and
    // budget changes not yet saved do not show.
    fdqJobBudget.Close();
    fdqJobBudget.SetParam(QStringLiteral("JOB_NO"), jobNo);
    fdqJobBudget.Open();
    const QSqlDatabase db = job.Connection();
    const QString client = platform::db::selectValue(db, QStringLiteral("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?"),
                                                     {value("CONTCODE").AsString()})
                               .toString();
    const QString salesman =
        platform::db::selectValue(db, QStringLiteral("SELECT SALESMAN_NAME FROM SALESMAN WHERE SALESMAN_CODE = ?"),
                                  {value("SALESMAN_CODE").AsString()})
            .toString();
    const auto date = [&value](const char* name) {
        const platform::db::Field& f = value(name);
        return f.IsNull() ? QString() : f.AsDate().toString(platform::db::DateDisplayFormat());
    };
    TdmAccounts& dm = dmAccounts();
    // The order must follow jobTexts, since the loop below pairs the two by position. A status
    // other than O prints as Closed. The contract amount takes the base currency's decimals:
    // 1234.5 with two decimals reads 1234.50.
    const QString texts[] = {jobNo,
                             value("JOB_DESCRIPTION").AsString(),
                             client,
                             salesman,
                             date("JOB_DATE"),
                             date("STARTDATE"),
                             date("COMPLETIONDATE"),
                             value("STATUS").AsString() == QLatin1String("O") ? QStringLiteral("Open")
                                                                              : QStringLiteral("Closed"),
                             QString::number(value("CONTRACTAMT").AsFloat(), 'f', dm.AC_BaseCurrencyDecimals())};
    int i = 0;
    for (const auto& entry : jobTexts) {
        for (LabelComponent* text : report_->layout().componentsNamedAs<LabelComponent>(QLatin1String(entry.first)))
            text->text = texts[i];
        ++i;
    }
    SetReportDrCrFormats(dm.AC_BaseCurrency(), *report_);
    SetReportCompanyLogo(*report_);
    return *report_;
}
