/*
 * Lays out and feeds a printed list of customers grouped by salesman. The constructor ties a
 * read-only query to the layout through a named pipeline, once for the life of the object. Prepare
 * then only changes the query's parameters, runs it again and returns the same report.
 */
#include "accounts/core/SalesmanCustomerReport.h"

#include "app/shared/DataSetProcs.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {

// The text components look their data up under this name and the constructor registers the
// pipeline under it, so both sides must use this constant.
const QString Pipeline = QStringLiteral("plSalesmanCustomer");

LabelComponent& label(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                      double width)
{
    auto& component = band.add<LabelComponent>(name, QRectF(left, top, width, 5));
    component.text = caption;
    return component;
}

// The top is fixed at 0.5 with a height of 5, so a text ends at 5.5 and fits both the 6 mm detail
// band and the 7 mm group header.
DBTextComponent& text(ReportBand& band, const QString& name, const char* column, double left, double width)
{
    auto& component = band.add<DBTextComponent>(name, QRectF(left, 0.5, width, 5));
    component.data = {Pipeline, QLatin1String(column)};
    return component;
}

std::unique_ptr<ReportLayout> salesmanCustomerLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("SALESMAN - CUSTOMER");
    layout->pipeline = Pipeline;
    layout->pageHeader.heightMm = 40;
    label(layout->pageHeader, QStringLiteral("CompanyName"), QString(), 0, 0, 190).font.setBold(true);
    // The three lines start at 6, 11 and 16 and the last ends at 21, clear of the heading at 24.
    // The column captions end at 38, inside the 40 mm header.
    for (int line = 1; line <= 3; ++line)
        label(layout->pageHeader, QStringLiteral("Address%1").arg(line), QString(), 0, 1 + 5.0 * line, 190);
    label(layout->pageHeader, QStringLiteral("Heading"), QStringLiteral("SALESMAN - CUSTOMER"), 0, 24, 190).font.setBold(true);
    label(layout->pageHeader, QStringLiteral("CodeCaption"), QStringLiteral("Code"), 10, 33, 30).font.setBold(true);
    label(layout->pageHeader, QStringLiteral("NameCaption"), QStringLiteral("Name"), 42, 33, 140).font.setBold(true);
    // A new group starts when SALESMAN_CODE changes from one row to the next, so the query must
    // sort by that column first. Otherwise a salesman's header would be printed more than once.
    ReportGroup& group = layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_CODE"));
    group.header.heightMm = 7;
    text(group.header, QStringLiteral("SalesmanCode"), "SALESMAN_CODE", 0, 20).font.setBold(true);
    text(group.header, QStringLiteral("SalesmanName"), "SALESMAN_NAME", 21, 150).font.setBold(true);
    layout->detail.heightMm = 6;
    text(layout->detail, QStringLiteral("CustomerCode"), "CUST_CODE", 10, 30);
    text(layout->detail, QStringLiteral("CustomerName"), "AC_NAME", 42, 140);
    return layout;
}

} // namespace

TSalesmanCustomerReport::TSalesmanCustomerReport()
{
    // The inner join leaves out salesmen without customers. The left join keeps a customer whose
    // code is not in ACMASTER, with an empty name.
    UseAccountsConnection(fdqSalesmanCustomers,
                          QStringLiteral("SELECT S.SALESMAN_CODE, S.SALESMAN_NAME, C.CUST_CODE, M.AC_NAME "
                                         "FROM SALESMAN S JOIN SALESMANCUSTOMER C ON C.SALESMAN_CODE = S.SALESMAN_CODE "
                                         "LEFT JOIN ACMASTER M ON M.AC_CODE = C.CUST_CODE "
                                         "WHERE (:ALL_SALESMEN = 1 OR S.SALESMAN_CODE = :SALESMAN_CODE) "
                                         "ORDER BY S.SALESMAN_CODE, M.AC_NAME, C.CUST_CODE"));
    fdqSalesmanCustomers.SetReadOnly(true);
    // The pipeline reads from the data set, which is declared before it in the class and so is
    // destroyed after both pipeline and report.
    pipeline_ = std::make_unique<ClientDataSetPipeline>(fdqSalesmanCustomers);
    report_ = std::make_unique<Report>(salesmanCustomerLayout());
    report_->documentName = QStringLiteral("SALESMAN - CUSTOMER");
    report_->setPipeline(Pipeline, pipeline_.get());
}

TSalesmanCustomerReport::~TSalesmanCustomerReport() = default;

// The report belongs to this object and has one data set, so a second call also changes what an
// earlier returned reference prints. Prepare("S1") sets ALL_SALESMEN to 0 and matches that code;
// with no code it sets 1 and the code no longer matters. The query is closed first so that Open
// runs it with the new values.
Report& TSalesmanCustomerReport::Prepare(const QString& salesmanCode)
{
    fdqSalesmanCustomers.Close();
    fdqSalesmanCustomers.SetParam(QStringLiteral("ALL_SALESMEN"), salesmanCode.isEmpty() ? 1 : 0);
    fdqSalesmanCustomers.SetParam(QStringLiteral("SALESMAN_CODE"), salesmanCode);
    fdqSalesmanCustomers.Open();
    return *report_;
}
