// The report engine on a 100,000-row ledger (account groups with opening and sums, page totals,
// "Page n of m"), against reading the same rows through the report's pipeline: rendering, and
// rendering to PDF, as ratios; the memory the rendered document holds per detail row; and a
// child sub-report per row against the same report without it.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include "bench/RatioReporter.h"
#include "testkit/ScratchDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

using namespace report;

namespace {

// Measures what the report engine adds on top of reading its data, in time and in memory. One
// scratch ledger feeds the read, render and PDF benchmarks, each of which opens the dataset afresh
// in its loop, so the query is paid for on both sides of those ratios. The sub-report pair works
// on small tables in memory instead. main prints the three time ratios, then renders the ledger
// once more to weigh the document, and returns 1 if any limit is exceeded.
constexpr int kRows = 100000;
constexpr int kChildRows = 5000;
// The group in ledgerLayout breaks when AC_CODE changes, so the rows of an account have to arrive
// together; ID then fixes their order. This gives 400 groups of 250 rows.
const QString kSelect = QStringLiteral(
    "SELECT AC_CODE, AC_NAME, VOUCHER_DATE, VOUCHER_NO, NARRATION, DEBIT, CREDIT FROM BENCH_LEDGER ORDER BY AC_CODE, ID");
// Has to name the same columns as kSelect, because LedgerReadRows fetches each of them by name.
const QStringList kFields{"AC_CODE", "AC_NAME", "VOUCHER_DATE", "VOUCHER_NO", "NARRATION", "DEBIT", "CREDIT"};

testkit::ScratchDatabase& database()
{
    static std::unique_ptr<testkit::ScratchDatabase> scratch = [] {
        auto db = std::make_unique<testkit::ScratchDatabase>();
        using platform::db::execute;
        execute(db->connection(), QStringLiteral(
            "CREATE TABLE BENCH_LEDGER (ID INTEGER NOT NULL PRIMARY KEY, AC_CODE VARCHAR(8), AC_NAME VARCHAR(60), "
            "VOUCHER_DATE DATE, VOUCHER_NO INTEGER, NARRATION VARCHAR(100), DEBIT DOUBLE PRECISION, CREDIT DOUBLE PRECISION)"));
        // Row 405 belongs to account '11010005', named 'Account 5'. Even rows carry a debit and
        // odd rows a credit, so row 3 has a credit of 2.25 and a debit of 0. As 400 is even, an
        // account has rows of one kind only.
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BENCH_LEDGER VALUES (:I, '1101' || LPAD(MOD(:I, 400), 4, '0'), 'Account ' || MOD(:I, 400), "
            "DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'), :I, 'Narration of voucher ' || :I, "
            "IIF(MOD(:I, 2) = 0, :I * 1.25, 0), IIF(MOD(:I, 2) = 1, :I * 0.75, 0)); I = I + 1; END END").arg(kRows));
        return db;
    }();
    return *scratch;
}

// The caller owns the dataset and must keep it alive while a pipeline built on it is in use.
std::unique_ptr<platform::db::ClientDataSet> openLedger()
{
    auto cds = std::make_unique<platform::db::ClientDataSet>();
    cds->SetConnection(database().connection());
    cds->SetCommandText(kSelect);
    cds->Open();
    return cds;
}

template <typename T>
T& at(ReportBand& band, const QString& name, double left, double top, double width)
{
    // The fixed height of 4.5 fits the lowest band, the detail at 5 mm; a component placed at top
    // 0.5 needs a band of at least 5.
    return band.add<T>(name, QRectF(left, top, width, 4.5));
}

// One name serves as both the component's name and the field it prints.
DBTextComponent& field(ReportBand& band, const char* name, double left, double width, const char* format = "")
{
    auto& t = at<DBTextComponent>(band, name, left, 0, width);
    t.data = {"", name};
    t.displayFormat = format;
    return t;
}

// Here the component's name and the summed field are separate, so DEBIT can be totalled per
// account, per page and for the report under three names.
VariableComponent& sum(ReportBand& band, const char* name, const char* of, double left, ResetScope reset)
{
    auto& v = at<VariableComponent>(band, name, left, 0.5, 25);
    v.data = {"", of};
    v.reset = reset;
    // Must match the name given to addGroup in ledgerLayout. The other scopes follow no group and
    // leave it empty.
    v.resetGroup = reset == ResetScope::Group ? QStringLiteral("Account") : QString();
    v.displayFormat = "#,0.00";
    return v;
}

std::unique_ptr<ReportLayout> ledgerLayout()
{
    auto l = std::make_unique<ReportLayout>();
    l->name = "Ledger";
    // The key under which renderLedger passes its pipeline; the two must agree.
    l->pipeline = "Ledger";
    l->page.orientation = QPageLayout::Landscape;
    l->pageHeader.heightMm = 12;
    at<LabelComponent>(l->pageHeader, "CompanyName", 0, 0, 150).text = "Freight Forwarders Ltd";
    at<LabelComponent>(l->pageHeader, "Heading", 0, 6, 150).text = "GENERAL LEDGER";
    l->columnHeader.heightMm = 6;
    const char* captions[] = {"Date", "Voucher#", "Narration", "Debit", "Credit"};
    // Runs parallel to captions, and its offsets are the left edges of the detail fields below, so
    // a moved column has to be changed in both places.
    const double lefts[] = {0, 25, 50, 200, 235};
    for (int i = 0; i < 5; ++i)
        at<LabelComponent>(l->columnHeader, captions[i], lefts[i], 0.5, 30).text = captions[i];
    ReportGroup& g = l->addGroup("Account", "AC_CODE");
    g.newPageThresholdMm = 25.4;
    g.header.heightMm = 6;
    field(g.header, "AC_CODE", 0, 25);
    field(g.header, "AC_NAME", 25, 120);
    g.footer.heightMm = 6;
    at<LabelComponent>(g.footer, "CurrentCaption", 50, 0.5, 60).text = "Current Debit / Credit:";
    sum(g.footer, "AccountDebit", "DEBIT", 200, ResetScope::Group);
    sum(g.footer, "AccountCredit", "CREDIT", 235, ResetScope::Group);
    l->detail.heightMm = 5;
    field(l->detail, "VOUCHER_DATE", 0, 24, "dd/mm/yyyy");
    field(l->detail, "VOUCHER_NO", 25, 24);
    field(l->detail, "NARRATION", 50, 145);
    // The third section of the format is for zero and prints nothing, which leaves the unused side
    // of each row blank.
    field(l->detail, "DEBIT", 200, 30, "#,0.00;-#,0.00;''").alignment = Qt::AlignRight | Qt::AlignTop;
    field(l->detail, "CREDIT", 235, 30, "#,0.00;-#,0.00;''").alignment = Qt::AlignRight | Qt::AlignTop;
    l->summary.heightMm = 7;
    sum(l->summary, "TotalDebit", "DEBIT", 200, ResetScope::Report);
    sum(l->summary, "TotalCredit", "CREDIT", 235, ResetScope::Report);
    l->pageFooter.heightMm = 8;
    sum(l->pageFooter, "PageDebit", "DEBIT", 200, ResetScope::Page);
    // The page count is not known until the last page has been laid out, so this text cannot be
    // final when its own page is filled.
    at<SystemVariableComponent>(l->pageFooter, "PageNo", 0, 1, 60).value = SystemValue::PageNoOfCount;
    return l;
}

// Gives a number that depends on each value read, so that the fetches in LedgerReadRows cannot be
// dropped as unused.
size_t weigh(const QVariant& v) { return v.isNull() ? 0 : size_t(v.typeId()); }

void LedgerReadRows(benchmark::State& state)
{
    for (auto _ : state) {
        auto cds = openLedger();
        ClientDataSetPipeline pipeline(*cds);
        size_t weight = 0;
        int rows = 0;
        // 100,000 rows of seven fields make 700,000 lookups by name, the base that both ledger
        // ratios divide by.
        for (pipeline.first(); !pipeline.eof(); pipeline.next(), ++rows)
            for (const QString& f : kFields)
                weight += weigh(pipeline.fieldValue(f));
        benchmark::DoNotOptimize(weight);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

// The dataset and the pipeline end with this call, while the returned document lives on without
// them.
RenderedDocument renderLedger(ReportLayout& layout)
{
    auto cds = openLedger();
    ClientDataSetPipeline pipeline(*cds);
    return renderLayout(layout, {{"Ledger", &pipeline}});
}

void LedgerRender(benchmark::State& state)
{
    // Built once, outside the timing, and rendered again in each iteration.
    auto layout = ledgerLayout();
    for (auto _ : state) {
        const RenderedDocument doc = renderLedger(*layout);
        benchmark::DoNotOptimize(doc.pages.size());
        state.counters["pages"] = double(doc.pages.size());
    }
}

void LedgerRenderPdf(benchmark::State& state)
{
    auto layout = ledgerLayout();
    QTemporaryDir dir;
    // Rendering is timed along with the writing, so the limit of 4 in main covers both. The
    // directory and the file go when dir is destroyed.
    for (auto _ : state)
        writePdf(renderLedger(*layout), dir.filePath("ledger.pdf"));
}

// A master report of kChildRows rows, with or without a child sub-report per row that prints
// the row's one detail line.
struct ChildData {
    TablePipeline master{{"NO", "NAME", "AMOUNT"}};
    TablePipeline lines{{"NO", "ACCOUNT", "AMOUNT"}};
    // Built from references to the two tables above, so it has to be declared after them: members
    // are constructed in order of declaration. Rows are matched on NO, and both tables are still
    // empty at this point.
    DetailPipeline detail{master, lines, {{"NO", "NO"}}};
    ChildData()
    {
        // The same i goes into both tables, so each master row finds exactly one line.
        for (int i = 0; i < kChildRows; ++i) {
            master.appendRow({i, QStringLiteral("Line %1").arg(i), i * 1.5});
            lines.appendRow({i, QStringLiteral("Account %1").arg(i % 97), i * 1.5});
        }
    }
};

std::unique_ptr<ReportLayout> masterLayout(bool withChild)
{
    auto l = std::make_unique<ReportLayout>();
    l->pipeline = "Master";
    // The child starts 5 below the top of the band and is 5 high, so the band doubles to hold it
    // under the master's own line.
    l->detail.heightMm = withChild ? 10 : 5;
    field(l->detail, "NO", 0, 20);
    field(l->detail, "NAME", 25, 80);
    field(l->detail, "AMOUNT", 120, 30, "#,0.00");
    if (withChild) {
        auto& sub = l->detail.add<SubReportComponent>("Lines", QRectF(10, 5, 150, 5));
        sub.layout->pipeline = "Detail";
        sub.layout->detail.heightMm = 5;
        field(sub.layout->detail, "ACCOUNT", 0, 80);
        field(sub.layout->detail, "AMOUNT", 110, 30, "#,0.00");
    }
    return l;
}

void ChildReport(benchmark::State& state, bool withChild)
{
    ChildData data;
    auto layout = masterLayout(withChild);
    // The map holds pointers into data, which therefore has to outlive it. "Detail" is passed in
    // both variants, though the layout without a child never names it.
    const PipelineMap pipelines{{"Master", &data.master}, {"Detail", &data.detail}};
    for (auto _ : state)
        benchmark::DoNotOptimize(renderLayout(*layout, pipelines).pages.size());
}
// Each variant needs a function of its own, because the reporter files times under the function
// name and main looks them up by it.
void ReportWithoutChild(benchmark::State& state) { ChildReport(state, false); }
void ReportWithChildPerRow(benchmark::State& state) { ChildReport(state, true); }

BENCHMARK(LedgerReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LedgerRender)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LedgerRenderPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReportWithoutChild)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReportWithChildPerRow)->Unit(benchmark::kMillisecond)->Iterations(10);

// Heap bytes the rendered ledger holds per detail row (the dataset is released first).
double bytesPerRow()
{
    auto layout = ledgerLayout();
    auto cds = openLedger();
    ClientDataSetPipeline pipeline(*cds);
    // Taken with the layout built and the dataset open, so memory they already hold is in both
    // readings and cancels out.
    const size_t before = mallinfo2().uordblks;
    const RenderedDocument doc = renderLayout(*layout, {{"Ledger", &pipeline}});
    // doc must still be alive here for its memory to count. Growth of 51,200,000 bytes, for
    // instance, would come to 512 per row.
    const size_t after = mallinfo2().uordblks;
    return double(after - before) / kRows;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // fonts are measured as printed
    benchmark::Initialize(&argc, argv);
    // Fills the ledger now, so that the first benchmark to use it does not have the inserts in its
    // time.
    database();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Gives 0 for a benchmark that did not run, which the ratio lambda below takes as a sign to
    // skip the pair.
    auto time = [&](const char* name) {
        const auto found = reporter.times.find(name);
        return found == reporter.times.end() ? 0.0 : found->second;
    };
    bool ok = true;
    auto ratio = [&](const char* what, const char* ours, const char* bare, double limit) {
        if (time(ours) <= 0 || time(bare) <= 0)
            return;  // a filter left one of them out
        const double r = time(ours) / time(bare);
        std::printf("%s: %.2f (must stay within %.0f)\n", what, r, limit);
        // Once a pair exceeds its limit ok stays false, but the remaining pairs are still printed.
        ok = ok && r <= limit;
    };
    ratio("Ledger of 100,000 rows rendered / its rows read from the pipeline", "LedgerRender", "LedgerReadRows", 2);
    ratio("Ledger of 100,000 rows rendered to PDF / its rows read from the pipeline", "LedgerRenderPdf", "LedgerReadRows", 4);
    ratio("5,000 rows with a child sub-report per row / without it", "ReportWithChildPerRow", "ReportWithoutChild", 3);
    // Runs whatever filter was given, so even a run without ledger benchmarks renders the ledger
    // once and can fail on memory.
    const double perRow = bytesPerRow();
    std::printf("Rendered ledger: %.0f bytes per detail row (must stay under 1024)\n", perRow);
    ok = ok && perRow < 1024;
    return ok ? 0 : 1;
}
