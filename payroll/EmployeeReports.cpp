/*
 * Builds and fills four employee reports: expiring documents, the employee list, one employee's
 * details and the attendance sheet. The constructor sets up the queries, wraps each in a pipeline
 * and creates each report from its coded layout. A Prepare method then reopens its query with new
 * parameters, loads the layout afresh, connects the pipelines and sets any texts that vary.
 * Layout, pipeline and query are tied together by name only, so a column or pipeline renamed in
 * one place must be renamed in the others. The caller takes the finished report from its accessor
 * after Prepare.
 */
#include "payroll/EmployeeReports.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/ReportComponents.h"
#include "payroll/PayrollReportParts.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace payroll::report_parts;

namespace {

const QString DocExpiryName = QStringLiteral("DocExpiry");
const QString ListName = QStringLiteral("EmployeeList");
const QString DetailsName = QStringLiteral("EmployeeDetails");
const QString AttendanceName = QStringLiteral("Attendance");
// The layouts refer to their data by these names, and setPipeline must use the same ones to
// connect it.
const QString DocPipe = QStringLiteral("plDocExpiry");
const QString ListPipe = QStringLiteral("plEmployeeList");
const QString EmployeePipe = QStringLiteral("plEmployee");
const QString PayPipe = QStringLiteral("plEmployeePay");
const QString AttendancePipe = QStringLiteral("plAttendance");

std::unique_ptr<ReportLayout> docExpiryLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = DocExpiryName;
    layout->pipeline = DocPipe;
    logoHeader(*layout, QStringLiteral("LblTitle"), QStringLiteral("DOCUMENT EXPIRY REPORT"));
    // Empty here; PrepareDocExpiry finds the label by this name and puts in the base currency.
    label(layout->pageHeader, QStringLiteral("LblCurrency"), QString(), 160, 24, 30);
    label(layout->pageHeader, QStringLiteral("LblID"), QStringLiteral("ID"), 0, 31, 25, true);
    label(layout->pageHeader, QStringLiteral("LblName"), QStringLiteral("Employee Name"), 27, 31, 90, true);
    label(layout->pageHeader, QStringLiteral("LblDocNo"), QStringLiteral("Document No"), 119, 31, 40, true);
    label(layout->pageHeader, QStringLiteral("LblExpiry"), QStringLiteral("Expiry Date"), 161, 31, 29, true);
    // A group starts whenever DOC_NAME changes from one row to the next, so the query has to sort
    // by DOC_NAME first. Otherwise one document type would get several headings.
    ReportGroup& group = layout->addGroup(QStringLiteral("DocumentGroup"), QStringLiteral("DOC_NAME"));
    group.header.heightMm = 7;
    field(group.header, DocPipe, "DOC_NAME", 0, 1, 100).font.setBold(true);
    layout->detail.heightMm = 6;
    field(layout->detail, DocPipe, "ID", 0, 0.5, 25);
    field(layout->detail, DocPipe, "EMPNAME", 27, 0.5, 90);
    field(layout->detail, DocPipe, "DOC_NO", 119, 0.5, 40);
    field(layout->detail, DocPipe, "EXPIRY_DATE", 161, 0.5, 29);
    return layout;
}

// Captions and data columns are two separate tables that share their left positions, so moving a
// column means changing both. The last column starts at 262 and is 15 wide, which ends it at 277,
// the width given to the company header.
std::unique_ptr<ReportLayout> employeeListLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = ListName;
    layout->pipeline = ListPipe;
    layout->page.orientation = QPageLayout::Landscape;
    layout->pageHeader.heightMm = 32;
    companyHeader(layout->pageHeader, 277);
    label(layout->pageHeader, QStringLiteral("Heading"), QStringLiteral("EMPLOYEE LIST"), 0, 17, 277, true);
    const std::pair<const char*, double> captions[] = {{"ID", 0},        {"Name", 20},      {"Address", 75},
                                                       {"Telephone", 130}, {"Email", 160},  {"Position", 200},
                                                       {"DOJ", 225},     {"A/c", 245},     {"Status", 262}};
    // The component name takes the first three characters of the caption, so Telephone becomes
    // LblTel. A new caption must differ from the others in those characters to keep the names
    // distinct.
    for (const auto& [caption, left] : captions)
        label(layout->pageHeader, QStringLiteral("Lbl") + QLatin1String(caption).left(3), QLatin1String(caption), left, 25,
              25, true);
    // Relies on the query's sort by DEPTNAME to bring each department together under one heading.
    ReportGroup& group = layout->addGroup(QStringLiteral("DepartmentGroup"), QStringLiteral("DEPTNAME"));
    group.header.heightMm = 7;
    field(group.header, ListPipe, "DEPTNAME", 0, 1, 150).font.setBold(true);
    layout->detail.heightMm = 6;
    const std::tuple<const char*, double, double> columns[] = {
        {"ID", 0, 19},         {"EMPNAME", 20, 54},       {"ADDRESS", 75, 54}, {"TELEPHONE", 130, 29},
        {"EMAIL", 160, 39},    {"POSITIONDESC", 200, 24}, {"DOJ", 225, 19},    {"PAC_CODE", 245, 16},
        {"STATUS", 262, 15}};
    for (const auto& [column, left, width] : columns)
        field(layout->detail, ListPipe, column, left, 0.5, width);
    return layout;
}

// Layout of the sub-report inside the employee details. It reads its own pipeline, PayPipe, which
// PrepareEmployeeDetails connects on the outer report.
std::unique_ptr<ReportLayout> paymentsLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->pipeline = PayPipe;
    layout->columnHeader.heightMm = 7;
    label(layout->columnHeader, QStringLiteral("LblPayment"), QStringLiteral("Payment"), 0, 1, 80, true);
    label(layout->columnHeader, QStringLiteral("LblAmount"), QStringLiteral("Amount"), 82, 1, 40, true).alignment =
        Qt::AlignRight | Qt::AlignTop;
    layout->detail.heightMm = 6;
    field(layout->detail, PayPipe, "PAYMENTDESC", 0, 0.5, 80);
    auto& amount = field(layout->detail, PayPipe, "AMOUNT", 82, 0.5, 40);
    amount.alignment = Qt::AlignRight | Qt::AlignTop;
    // Falls back to two decimals when no amount format has been set, so 1250 prints as 1250.00.
    amount.displayFormat = gvAmountFormat.isEmpty() ? QStringLiteral("0.00") : gvAmountFormat;
    return layout;
}

std::unique_ptr<ReportLayout> employeeDetailsLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = DetailsName;
    layout->pipeline = EmployeePipe;
    layout->pageHeader.heightMm = 26;
    companyHeader(layout->pageHeader, 190);
    label(layout->pageHeader, QStringLiteral("Heading"), QStringLiteral("EMPLOYEE DETAILS"), 0, 18, 190, true);
    ReportBand& detail = layout->detail;
    // The height is just enough for what follows: 18 rows of 6 mm end at 108, and the payments
    // start at 110 and are 10 high, which gives 120. A further row needs more height here.
    detail.heightMm = 120;
    const std::pair<const char*, const char*> rows[] = {
        {"A/c Code", "AC_CODE"},        {"ID", "ID"},
        {"Employee Name", "EMPNAME"},   {"Gender", "GENDER"},
        {"Address", "ADDRESS1"},        {"", "ADDRESS2"},
        {"", "ADDRESS3"},               {"Telephone", "TELEPHONE"},
        {"Mobile", "MOBILE"},           {"Email", "EMAIL"},
        {"Department", "DEPTNAME"},     {"Position", "POSITIONDESC"},
        {"Location", "LOC_NAME"},       {"Work Site", "SITE_NAME"},
        {"Date of Joining", "DOJ"},     {"Country", "COUNTRY_NAME"},
        {"Passport No", "PASSPORTNO"},  {"Bank Account No", "BANKACNO"}};
    double top = 0;
    for (const auto& [caption, column] : rows) {
        // An empty caption marks a continuation, as for the second and third address lines: no
        // label is made, but the value is still placed and the row still takes its 6 mm.
        if (*caption)
            label(detail, QStringLiteral("Lbl") + QLatin1String(column), QLatin1String(caption), 0, top, 40, true);
        field(detail, EmployeePipe, column, 42, top, 100);
        top += 6;
    }
    // Stands to the right of the fields, which end at 142 (left 42, width 100), so the photo at
    // 150 does not cover them.
    auto& photo = detail.add<ImageComponent>(QStringLiteral("EmployeePhoto"), QRectF(150, 0, 40, 45));
    photo.data = {EmployeePipe, QStringLiteral("EMPIMAGE")};
    // Placed from the running top, so it moves down by itself when rows are added above.
    auto& payments = detail.add<SubReportComponent>(QStringLiteral("Payments"), QRectF(0, top + 2, 130, 10));
    payments.layout = paymentsLayout();
    return layout;
}

std::unique_ptr<ReportLayout> attendanceLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = AttendanceName;
    layout->pipeline = AttendancePipe;
    logoHeader(*layout, QStringLiteral("Heading"), QStringLiteral("ATTENDANCE"));
    const std::pair<const char*, double> captions[] = {
        {"Employee Name", 0}, {"Code", 80}, {"In Time", 110}, {"Out Time", 140}, {"Hours", 170}};
    // Blanks are taken out to form the component name: "In Time" gives LblInTime.
    for (const auto& [caption, left] : captions)
        label(layout->pageHeader, QStringLiteral("Lbl") + QString::fromLatin1(caption).remove(QLatin1Char(' ')),
              QLatin1String(caption), left, 31, 28, true);
    // Depends on the query sorting by day first. Within a day the rows come by user id, then name,
    // not alphabetically by employee.
    ReportGroup& day = layout->addGroup(QStringLiteral("DayGroup"), QStringLiteral("ADATE"));
    day.header.heightMm = 7;
    label(day.header, QStringLiteral("LblDate"), QStringLiteral("Date"), 0, 1, 15, true);
    field(day.header, AttendancePipe, "ADATE", 16, 1, 40).font.setBold(true);
    layout->detail.heightMm = 6;
    field(layout->detail, AttendancePipe, "EMPNAME", 0, 0.5, 78);
    field(layout->detail, AttendancePipe, "AC_CODE", 80, 0.5, 28);
    field(layout->detail, AttendancePipe, "INTIME", 110, 0.5, 28).displayFormat = QStringLiteral("h:nn:ss AM/PM");
    field(layout->detail, AttendancePipe, "OUTTIME", 140, 0.5, 28).displayFormat = QStringLiteral("h:nn:ss AM/PM");
    // Whole hours only, as the query divides integers: 08:00 to 16:45 is 31,500,000 ms, and
    // divided by 3,600,000 that gives 8. A day with a single log entry has the same in and out
    // time and gives 0.
    field(layout->detail, AttendancePipe, "WTIME", 170, 0.5, 20);
    return layout;
}

} // namespace

TEmployeeReports::TEmployeeReports()
{
    // The date itself is included, and documents that expired long before it are listed too; one
    // without an expiry date fails the comparison and is left out. The left join keeps a document
    // whose type is not found, with an empty DOC_NAME.
    UseAccountsConnection(fdqDocExpiry,
                          QStringLiteral("select E.ID, E.EMPNAME, T.DOC_NAME, D.DOC_NO, D.EXPIRY_DATE from E_EMPDOCS D "
                                         "join E_EMPMAS E on E.AC_CODE = D.AC_CODE "
                                         "left join E_DOCUMENTS T on T.DOC_CODE = D.DOC_CODE "
                                         "where D.ISACTIVE = 1 and D.EXPIRY_DATE <= :AS_ON "
                                         "order by T.DOC_NAME, D.EXPIRY_DATE, E.EMPNAME"));
    // The inner joins leave out an employee whose department or position is not found. Each
    // address and phone part needs its coalesce, because joining a null with || would make the
    // whole text null; an empty part still leaves its comma, as in "Street 1, , ".
    UseAccountsConnection(
        fdqEmployeeList,
        QStringLiteral("select D.DEPTNAME, E.ID, E.SALUTATION, E.EMPNAME, E.GENDER, "
                       "coalesce(E.ADDRESS1, '') || ', ' || coalesce(E.ADDRESS2, '') || ', ' || coalesce(E.ADDRESS3, '') "
                       "as ADDRESS, coalesce(E.TELEPHONE, '') || ', ' || coalesce(E.MOBILE, '') as TELEPHONE, E.EMAIL, "
                       "P.POSITIONDESC, E.DOJ, E.DOB, E.PASSPORTNO, E.PAC_CODE, E.BANKACNO, "
                       "case when E.ISACTIVE = 1 then 'Active' else 'Not Active' end as STATUS from E_EMPMAS E "
                       "join DEPT D on D.DEPTCODE = E.DEPTCODE join E_POSITIONS P on P.POSITIONID = E.POSITIONID "
                       "where E.ISACTIVE = :ISACTIVE "
                       "order by D.DEPTNAME, E.EMPNAME"));
    // Left joins throughout, so an employee without a photo, site, country or the like still gives
    // a row. A GENDER other than 'F', null included, reads as Male.
    UseAccountsConnection(
        fdqEmployee,
        QStringLiteral("select E.AC_CODE, E.ID, E.EMPNAME, E.ADDRESS1, E.ADDRESS2, E.ADDRESS3, E.SALUTATION, "
                       "case when E.GENDER = 'F' then 'Female' else 'Male' end as GENDER, PH.EMPIMAGE, C.COUNTRY_NAME, "
                       "E.TELEPHONE, E.MOBILE, E.EMAIL, D.DEPTNAME, P.POSITIONDESC, E.DOB, E.DOJ, E.PASSPORTNO, "
                       "E.BANKACNO, L.LOC_NAME, S.SITE_NAME from E_EMPMAS E "
                       "left join E_EMPPHOTO PH on PH.AC_CODE = E.AC_CODE "
                       "left join COUNTRY C on C.COUNTRY_CODE = E.COUNTRY_CODE "
                       "left join DEPT D on D.DEPTCODE = E.DEPTCODE "
                       "left join E_POSITIONS P on P.POSITIONID = E.POSITIONID "
                       "left join E_WORKLOCATION L on L.LOC_ID = E.LOC_ID "
                       "left join E_WORKSITE S on S.SITE_ID = E.SITE_ID where E.AC_CODE = :AC_CODE"));
    // Shares the AC_CODE parameter with the query above; PrepareEmployeeDetails sets both to the
    // same code.
    UseAccountsConnection(fdqEmployeePay,
                          QStringLiteral("select P.PAYMENTDESC, EP.AMOUNT from E_EMPPAY EP "
                                         "join E_PAYMENTS P on P.PAYMENTID = EP.PAYMENTID where EP.AC_CODE = :AC_CODE "
                                         "order by P.DISPLAY_ORDER, P.PAYMENTID"));
    // Event -1 is a sign-in or sign-out; the day comes from the log's voucher date, the month's
    // bounds from its time of writing.
    UseAccountsConnection(
        fdqAttendance,
        QStringLiteral("select cast(T.VOUCHER_DATE as date) as ADATE, T.USERID, E.AC_CODE, E.EMPNAME, "
                       "min(T.TRAN_DATE) as INTIME, max(T.TRAN_DATE) as OUTTIME, "
                       "cast(datediff(millisecond from min(T.TRAN_DATE) to max(T.TRAN_DATE)) as bigint) / 3600000 as WTIME "
                       "from TRANSLOG T join E_EMPMAS E on E.USERID = T.USERID "
                       "where T.TRAN_CODE = -1 and cast(T.TRAN_DATE as date) between :START_DATE and :END_DATE "
                       "group by cast(T.VOUCHER_DATE as date), T.USERID, E.EMPNAME, E.AC_CODE "
                       "order by 1, 2, 4, 3"));
    // The sets only feed reports, so none of them may be edited.
    for (platform::db::ClientDataSet* set :
         {&fdqDocExpiry, &fdqEmployeeList, &fdqEmployee, &fdqEmployeePay, &fdqAttendance})
        set->SetReadOnly(true);
    // Each pipeline is built on a set that is a member of this object. The header declares sets,
    // pipelines and reports in that order, so they are destroyed in reverse: reports first, sets
    // last. Keep that order when adding one.
    docExpiryPipe_ = std::make_unique<ClientDataSetPipeline>(fdqDocExpiry);
    listPipe_ = std::make_unique<ClientDataSetPipeline>(fdqEmployeeList);
    employeePipe_ = std::make_unique<ClientDataSetPipeline>(fdqEmployee);
    payPipe_ = std::make_unique<ClientDataSetPipeline>(fdqEmployeePay);
    attendancePipe_ = std::make_unique<ClientDataSetPipeline>(fdqAttendance);
    docExpiry_ = std::make_unique<Report>(docExpiryLayout());
    employeeList_ = std::make_unique<Report>(employeeListLayout());
    employeeDetails_ = std::make_unique<Report>(employeeDetailsLayout());
    attendance_ = std::make_unique<Report>(attendanceLayout());
}

// Defined here because the header only forward-declares Report and ClientDataSetPipeline, and
// unique_ptr needs the full types to delete them.
TEmployeeReports::~TEmployeeReports() = default;

bool TEmployeeReports::PrepareDocExpiry(const QDate& asOn)
{
    // Closed before the parameter changes, so that Open runs the query for the new date instead of
    // keeping the old rows.
    fdqDocExpiry.Close();
    fdqDocExpiry.SetParam(QStringLiteral("AS_ON"), asOn);
    fdqDocExpiry.Open();
    // Returns before the report is touched, so after false it still holds what an earlier call
    // prepared and should not be shown.
    if (fdqDocExpiry.IsEmpty())
        return false;
    // Starts again from a freshly built layout. The pipeline, the texts and the logo belong to
    // that layout and so must be set after this call, at each preparation.
    resetAndLoad(*docExpiry_, docExpiryLayout(), DocExpiryName);
    docExpiry_->setPipeline(DocPipe, docExpiryPipe_.get());
    docExpiry_->fileName = DocExpiryName;
    SetReportComponentText(QStringLiteral("LblMonth"),
                           QStringLiteral("Expiring on or before ") + asOn.toString(platform::db::DateDisplayFormat()),
                           *docExpiry_);
    SetReportComponentText(QStringLiteral("LblCurrency"), dmAccounts().AC_BaseCurrency(), *docExpiry_);
    SetReportCompanyLogo(*docExpiry_);
    return true;
}

bool TEmployeeReports::PrepareEmployeeList(bool active)
{
    fdqEmployeeList.Close();
    // The query compares ISACTIVE with this one value, so a single call lists either the active or
    // the inactive employees, not both.
    fdqEmployeeList.SetParam(QStringLiteral("ISACTIVE"), active ? 1 : 0);
    fdqEmployeeList.Open();
    if (fdqEmployeeList.IsEmpty())
        return false;
    resetAndLoad(*employeeList_, employeeListLayout(), ListName);
    employeeList_->setPipeline(ListPipe, listPipe_.get());
    return true;
}

void TEmployeeReports::PrepareEmployeeDetails(const QString& acCode)
{
    // Both sets must be read for the same code, or the details would show one employee with
    // another's pay.
    for (platform::db::ClientDataSet* set : {&fdqEmployee, &fdqEmployeePay}) {
        set->Close();
        set->SetParam(QStringLiteral("AC_CODE"), acCode);
        set->Open();
    }
    resetAndLoad(*employeeDetails_, employeeDetailsLayout(), DetailsName);
    employeeDetails_->setPipeline(EmployeePipe, employeePipe_.get());
    // The second pipeline feeds the Payments sub-report; the first feeds the employee's own fields
    // and photo.
    employeeDetails_->setPipeline(PayPipe, payPipe_.get());
}

// Both dates are inclusive. Unlike the two list reports there is no test for rows, so a period
// without sign-ins still gives a report with its heading and dates.
void TEmployeeReports::PrepareAttendance(const QDate& start, const QDate& end)
{
    fdqAttendance.Close();
    fdqAttendance.SetParam(QStringLiteral("START_DATE"), start);
    fdqAttendance.SetParam(QStringLiteral("END_DATE"), end);
    fdqAttendance.Open();
    resetAndLoad(*attendance_, attendanceLayout(), AttendanceName);
    attendance_->setPipeline(AttendancePipe, attendancePipe_.get());
    attendance_->fileName = AttendanceName;
    const QString shown = platform::db::DateDisplayFormat();
    // Set after resetAndLoad, which has just replaced the layout that held the previous period's
    // text.
    SetReportComponentText(QStringLiteral("LblMonth"),
                           start.toString(shown) + QStringLiteral(" - ") + end.toString(shown), *attendance_);
    SetReportCompanyLogo(*attendance_);
}
