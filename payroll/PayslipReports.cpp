/*
 * Builds three reports, the payslip, the salary list and the salary posting, from SQL and from
 * layouts put together in code. Data runs from a client dataset through a pipeline, bound to the
 * report under a fixed name, into the fields of the layout. The payslip is made in two steps, a
 * Load method (or a cursor cloned by the caller) and then PreparePayslip, while the other two
 * fetch their data in their Prepare method. Groups break where a column changes, so every query
 * sorts in the order of its layout's groups.
 */
#include "payroll/PayslipReports.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "payroll/PayrollJournal.h"
#include "payroll/PayrollReportParts.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"

using namespace report;
using namespace payroll::report_parts;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

const QString PayslipName = QStringLiteral("Payslip");
const QString SalaryListName = QStringLiteral("SalaryList");
const QString PostingName = QStringLiteral("SalaryPosting");
// The layouts name their data source by these strings, and the Prepare methods bind the real
// pipelines under the same ones. A field whose pipeline name differs from the bound one would find
// no data.
const QString PayslipPipe = QStringLiteral("plPayslip");
const QString SalaryListPipe = QStringLiteral("plSalaryList");
const QString PostingPipe = QStringLiteral("plSalaryPosting");

// The payslip lines of a month and its loan instalments (each instalment a deduction line), for
// the employees the two conditions choose; the columns every payslip source delivers.
QString payslipSql(const QString& lineCondition, const QString& loanCondition, bool withIdAndBank)
{
    // Without ID and bank account the columns are still delivered, as typed nulls, so the same
    // layout fits every source and just prints blanks there.
    const QString id = withIdAndBank ? QStringLiteral("E.ID") : QStringLiteral("cast(null as varchar(20))");
    const QString bank = withIdAndBank ? QStringLiteral("E.BANKACNO") : QStringLiteral("cast(null as varchar(30))");
    // Both halves must deliver the same columns in the same order, as a union matches them by
    // position. "union all" keeps two lines that happen to be equal, which a plain union would
    // merge and so change the pay. An instalment is negated to count as a deduction: a salary line
    // of 1000 and an instalment of 100 give a net payment of 900. Sorting is by employee, then pay
    // type descending, then basic pay descending, so loan lines, with a basic pay of 0, follow any
    // line of their type that has some.
    return QStringLiteral(
               "select S.AC_CODE, %1 as ID, E.EMPNAME, E.SALUTATION, PO.POSITIONDESC, S.PAYTYPE, M.PAYMENTCODE, "
               "M.PAYMENTDESC, S.NARRATION, S.AMOUNT, S.BASICPAY, %2 as BANKACNO "
               "from E_PAYSLIP S join E_EMPMAS E on E.AC_CODE = S.AC_CODE "
               "left join E_POSITIONS PO on PO.POSITIONID = S.POSITIONID "
               "join E_PAYMENTS M on M.PAYMENTID = S.PAYMENTID "
               "where S.FIN_YR_CODE = :FIN_YR_CODE and S.PERIOD = :PERIOD and %3 "
               "union all "
               "select H.EMP_AC_CODE, %1, E.EMPNAME, E.SALUTATION, cast(null as varchar(50)), 'Deductions', 'LOAN', "
               "'Loan Installment', cast(null as varchar(100)), -D.INST_AMOUNT, 0, %2 "
               "from E_LOANDET D join E_LOANHDR H on H.TRAN_CODE = D.TRAN_CODE and H.TRAN_NO = D.TRAN_NO "
               "join E_EMPMAS E on E.AC_CODE = H.EMP_AC_CODE "
               "where D.INST_DATE = :INST_DATE and %4 "
               "order by 1, 6 desc, 11 desc")
        .arg(id, bank, lineCondition, loanCondition);
}

// Makes a fresh layout on each call, owned by the caller. Positions are in millimetres on a width
// of 190. Two nested groups carry it: the employee outside and the pay type within him.
std::unique_ptr<ReportLayout> payslipLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = PayslipName;
    layout->pipeline = PayslipPipe;
    ReportGroup& employee = layout->addGroup(QStringLiteral("EmployeeGroup"), QStringLiteral("AC_CODE"));
    // Each employee starts on a page of his own, so the printed run can be handed out sheet by
    // sheet.
    employee.startNewPage = true;
    ReportBand& header = employee.header;
    header.heightMm = 62;
    companyHeader(header, 155);
    header.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(160, 0, 30, 16));
    label(header, QStringLiteral("Heading"), QStringLiteral("PAYSLIP"), 0, 18, 190, true).alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    // Left empty here; PreparePayslip finds it by this name and puts the month in. LblCurrency
    // below is filled in the same way.
    label(header, QStringLiteral("LblMonth"), QString(), 0, 24, 190).alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(header, QStringLiteral("LblID"), QStringLiteral("ID"), 0, 31, 30, true);
    field(header, PayslipPipe, "ID", 32, 31, 60);
    label(header, QStringLiteral("LblName"), QStringLiteral("Name:"), 0, 37, 30, true);
    field(header, PayslipPipe, "SALUTATION", 32, 37, 12);
    field(header, PayslipPipe, "EMPNAME", 45, 37, 80);
    label(header, QStringLiteral("LblDesignation"), QStringLiteral("Designation:"), 0, 43, 30, true);
    field(header, PayslipPipe, "POSITIONDESC", 32, 43, 80);
    label(header, QStringLiteral("LblBank"), QStringLiteral("Bank A/c. No."), 0, 49, 30, true);
    field(header, PayslipPipe, "BANKACNO", 32, 49, 80);
    label(header, QStringLiteral("LblCurrencyCaption"), QStringLiteral("Currency: "), 130, 49, 25, true);
    label(header, QStringLiteral("LblCurrency"), QString(), 156, 49, 34);
    // The left edges are those of the code, description and narration columns in the detail band,
    // and have to move together with them.
    const std::pair<const char*, double> headings[] = {{"Code", 0}, {"Description", 25}, {"Narration", 85}};
    for (const auto& [caption, left] : headings)
        label(header, QStringLiteral("Lbl") + QLatin1String(caption), QLatin1String(caption), left, 56, 55, true);
    label(header, QStringLiteral("LblAmount"), QStringLiteral("Amount"), 150, 56, 40, true).alignment =
        Qt::AlignRight | Qt::AlignTop;
    employee.footer.heightMm = 20;
    label(employee.footer, QStringLiteral("LblNetPayment"), QStringLiteral("Net Payment"), 85, 2, 60, true);
    // Tied to the employee group, so the sum starts again for each employee. Deductions are stored
    // as negative amounts in the loan lines, which makes a plain sum the net figure.
    sum(employee.footer, QStringLiteral("NetPayment"), PayslipPipe, "AMOUNT", 150, 2, 40, employee.name).tag = 1;
    label(employee.footer, QStringLiteral("LblComputerGenerated"),
          QStringLiteral("This is a computer generated report and no signature is required"), 0, 12, 190);

    // Added after the employee group, which makes it the inner one. It relies on the query sorting
    // by PAYTYPE within AC_CODE; otherwise one type would break into several groups with partial
    // totals.
    ReportGroup& type = layout->addGroup(QStringLiteral("PayTypeGroup"), QStringLiteral("PAYTYPE"));
    type.header.heightMm = 7;
    field(type.header, PayslipPipe, "PAYTYPE", 0, 1, 60).font.setBold(true);
    type.footer.heightMm = 8;
    // The caption ends at 99, exactly where the pay type begins, so the two read as one text, such
    // as "Total Deductions".
    label(type.footer, QStringLiteral("LblTotalType"), QStringLiteral("Total "), 85, 1, 14, true);
    field(type.footer, PayslipPipe, "PAYTYPE", 99, 1, 45).font.setBold(true);
    sum(type.footer, QStringLiteral("TypeTotal"), PayslipPipe, "AMOUNT", 150, 1, 40, type.name).tag = 1;

    layout->detail.heightMm = 6;
    field(layout->detail, PayslipPipe, "PAYMENTCODE", 0, 0.5, 23);
    field(layout->detail, PayslipPipe, "PAYMENTDESC", 25, 0.5, 58);
    // A memo component, unlike its neighbours, as a narration can be longer than one line of its
    // 63 mm.
    auto& narration = layout->detail.add<MemoComponent>(QStringLiteral("memoNARRATION"), QRectF(85, 0.5, 63, 5));
    narration.data = {PayslipPipe, QStringLiteral("NARRATION")};
    auto& amount = field(layout->detail, PayslipPipe, "AMOUNT", 150, 0.5, 40);
    amount.alignment = Qt::AlignRight | Qt::AlignTop;
    amount.tag = 1;
    return layout;
}

// One line per employee under department headings, with a single total at the end. The group has
// no footer, so no total is printed per department.
std::unique_ptr<ReportLayout> salaryListLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = SalaryListName;
    layout->pipeline = SalaryListPipe;
    ReportBand& header = layout->pageHeader;
    header.heightMm = 40;
    companyHeader(header, 155);
    label(header, QStringLiteral("Address3"), QString(), 0, 16, 155);
    header.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(160, 0, 30, 16));
    label(header, QStringLiteral("Heading"), QStringLiteral("SALARY LIST"), 0, 23, 100, true);
    label(header, QStringLiteral("LblMonth"), QString(), 100, 23, 90).alignment = Qt::AlignRight | Qt::AlignTop;
    const std::pair<const char*, double> headings[] = {{"ID", 0}, {"Employee Name", 27}, {"Position", 100}};
    // The component name is made from the caption with the spaces taken out: "Employee Name" gives
    // LblEmployeeName.
    for (const auto& [caption, left] : headings)
        label(header, QStringLiteral("Lbl") + QString::fromLatin1(caption).remove(QLatin1Char(' ')),
              QLatin1String(caption), left, 33, 60, true);
    label(header, QStringLiteral("LblSalary"), QStringLiteral("Salary"), 150, 33, 40, true).alignment =
        Qt::AlignRight | Qt::AlignTop;
    // Depends on the salary list query sorting by DEPTNAME first. Employees without a department
    // come through the query's left join and share the group of the empty name.
    ReportGroup& department = layout->addGroup(QStringLiteral("DepartmentGroup"), QStringLiteral("DEPTNAME"));
    department.header.heightMm = 7;
    field(department.header, SalaryListPipe, "DEPTNAME", 0, 1, 120).font.setBold(true);
    layout->detail.heightMm = 6;
    field(layout->detail, SalaryListPipe, "ID", 0, 0.5, 25);
    field(layout->detail, SalaryListPipe, "SALUTATION", 27, 0.5, 12);
    field(layout->detail, SalaryListPipe, "EMPNAME", 40, 0.5, 58);
    field(layout->detail, SalaryListPipe, "POSITIONDESC", 100, 0.5, 48);
    auto& salary = field(layout->detail, SalaryListPipe, "SALARY", 150, 0.5, 40);
    salary.alignment = Qt::AlignRight | Qt::AlignTop;
    salary.displayFormat = QStringLiteral("#,0.00;-#,0.00");
    salary.tag = 1;
    layout->summary.heightMm = 9;
    label(layout->summary, QStringLiteral("LblTotal"), QStringLiteral("Total:"), 100, 2, 40, true);
    // No group is given, so the sum runs over the whole report.
    auto& total = sum(layout->summary, QStringLiteral("SalaryTotal"), SalaryListPipe, "SALARY", 150, 2, 40);
    total.displayFormat = QStringLiteral("#,0.00;-#,0.00");
    total.tag = 1;
    return layout;
}

// The posting details by employee (or by account): month, employee (account, department) groups.
std::unique_ptr<ReportLayout> postingLayout(bool byEmployee)
{
    // Both variants share page, header and totals and differ in their columns and groups. The
    // landscape page is 277 mm wide, and either set of columns ends there: 242 + 35 by employee,
    // 230 + 47 by account.
    auto layout = std::make_unique<ReportLayout>();
    layout->name = PostingName;
    layout->pipeline = PostingPipe;
    layout->page.orientation = QPageLayout::Landscape;
    ReportBand& header = layout->pageHeader;
    header.heightMm = 32;
    companyHeader(header, 277);
    label(header, QStringLiteral("Heading"), QStringLiteral("Salary Posting"), 0, 17, 150, true);
    label(header, QStringLiteral("LblFromTo"), QString(), 150, 17, 127).alignment = Qt::AlignRight | Qt::AlignTop;
    using Column = std::tuple<const char*, const char*, double, double>;
    const std::vector<Column> columns =
        byEmployee ? std::vector<Column>{{"Code", "AC_CODE", 0, 20},
                                         {"Department", "DEPTNAME", 22, 35},
                                         {"Payment Description", "PAYMENTDESC", 59, 40},
                                         {"Employee Name", "EMPNAME", 101, 45},
                                         {"Amount", "AMOUNT", 148, 28},
                                         {"Narration", "NARRATION", 180, 40},
                                         {"A/c Code", "PAY_AC_CODE", 222, 18},
                                         {"A/c Name", "AC_NAME", 242, 35}}
                   : std::vector<Column>{{"Code", "AC_CODE", 0, 22},
                                         {"Employee Name", "EMPNAME", 24, 60},
                                         {"Particulars", "PAYMENTDESC", 86, 60},
                                         {"Narration", "NARRATION", 148, 80},
                                         {"Amount", "AMOUNT", 230, 47}};
    // The groups are listed from the outermost inwards, the month first in both variants. A change
    // here needs the matching change to the sort order in PrepareSalaryPosting.
    std::vector<QString> groups{QStringLiteral("MONTHTEXT")};
    if (byEmployee)
        groups.push_back(QStringLiteral("EMPNAME"));
    else
        groups.insert(groups.end(), {QStringLiteral("PAY_AC_CODE"), QStringLiteral("DEPTNAME")});
    double amountLeft = 0;
    double amountWidth = 0;
    for (const auto& [caption, column, left, width] : columns) {
        auto& heading = label(header, QStringLiteral("Lbl") + QLatin1String(column), QLatin1String(caption), left, 25,
                              width, true);
        auto& value = field(layout->detail, PostingPipe, column, left, 0.5, width);
        // Remembers where the amount column lies, since it differs between the variants and the
        // totals below must stand under it. For this reason the columns are laid out before the
        // groups.
        if (QLatin1String(column) == QLatin1String("AMOUNT")) {
            heading.alignment = value.alignment = Qt::AlignRight | Qt::AlignTop;
            value.tag = 1;
            amountLeft = left;
            amountWidth = width;
        }
    }
    layout->detail.heightMm = 6;
    for (const QString& by : groups) {
        // The column name is part of the group's name and of its total's name, which keeps the
        // component names apart when the loop runs more than once.
        ReportGroup& group = layout->addGroup(by + QStringLiteral("Group"), by);
        group.header.heightMm = 7;
        field(group.header, PostingPipe, by.toLatin1().constData(), 0, 1, 100).font.setBold(true);
        // The account code alone says little, so its name is printed beside it.
        if (by == QLatin1String("PAY_AC_CODE"))
            field(group.header, PostingPipe, "AC_NAME", 102, 1, 100).font.setBold(true);
        group.footer.heightMm = 7;
        // The caption ends 2 mm before the amounts: by employee these begin at 148, so it runs
        // from 108 to 146; by account they begin at 230, so it runs from 190 to 228.
        label(group.footer, QStringLiteral("LblTotal") + by, QStringLiteral("Total"), amountLeft - 40, 1, 38, true);
        sum(group.footer, QStringLiteral("Total") + by, PostingPipe, "AMOUNT", amountLeft, 1, amountWidth, group.name)
            .tag = 1;
    }
    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("LblGrandTotal"), QStringLiteral("Total"), amountLeft - 40, 1, 38, true);
    sum(layout->summary, QStringLiteral("GrandTotal"), PostingPipe, "AMOUNT", amountLeft, 1, amountWidth).tag = 1;
    return layout;
}

// Shared by the account list and the posting details, so the accounts offered are those that occur
// in the range. A period belongs to the range by its first day, with TO_DATE itself excluded: from
// 1 January to 1 March takes January and February. The trailing space matters, because callers
// append "and" or "order by" directly.
const QString PostingLines = QStringLiteral(
    "from E_PAYSLIP S join PERIODS P on P.FIN_YR_CODE = S.FIN_YR_CODE and P.PERIOD = S.PERIOD "
    "join E_EMPMAS E on E.AC_CODE = S.AC_CODE join DEPT D on D.DEPTCODE = E.DEPTCODE "
    "join E_PAYMENTS M on M.PAYMENTID = S.PAYMENTID left join ACMASTER A on A.AC_CODE = M.AC_CODE "
    "where P.START_DATE >= :FROM_DATE and P.START_DATE < :TO_DATE ");

// Binds the parameters that every payslipSql query has. The instalment date is compared with the
// first day of the month, so only instalments dated on that day are found.
void setMonth(ClientDataSet& set, const TPayslipReports::Month& month)
{
    set.SetParam(QStringLiteral("FIN_YR_CODE"), month.finYrCode);
    set.SetParam(QStringLiteral("PERIOD"), month.period);
    set.SetParam(QStringLiteral("INST_DATE"), month.start);
}

} // namespace

// The account list query delivers the same text as a literal, and PrepareSalaryPosting compares
// the chosen account with this constant, so the two must stay equal.
const QString TPayslipReports::AllAccounts = QStringLiteral("<All>");

TPayslipReports::TPayslipReports()
{
    // Gets no SQL here: usePayslipSql supplies it, or the caller clones a cursor into this set.
    fdqPayslip.SetReadOnly(true);
    // Grouping by AC_CODE, which is not among the selected columns, keeps employees with equal
    // names and details apart. The salary is the sum of the E_PAYSLIP lines alone; loan
    // instalments are not part of it.
    UseAccountsConnection(
        fdqSalaryList,
        QStringLiteral("select D.DEPTNAME, E.ID, E.SALUTATION, E.EMPNAME, E.EMAIL, PO.POSITIONDESC, A.AC_NAME, "
                       "sum(S.AMOUNT) as SALARY from E_PAYSLIP S join E_EMPMAS E on E.AC_CODE = S.AC_CODE "
                       "left join DEPT D on D.DEPTCODE = E.DEPTCODE "
                       "left join E_POSITIONS PO on PO.POSITIONID = E.POSITIONID "
                       "join ACMASTER A on A.AC_CODE = E.PAC_CODE "
                       "where S.FIN_YR_CODE = :FIN_YR_CODE and S.PERIOD = :PERIOD "
                       "group by D.DEPTNAME, E.ID, E.SALUTATION, E.EMPNAME, E.EMAIL, PO.POSITIONDESC, A.AC_NAME, "
                       "E.AC_CODE order by 1, 2, 3, 4, 5, 6, 7"));
    fdqSalaryList.SetReadOnly(true);
    fdqSalaryPosting.SetReadOnly(true);
    // A calculated field, since the month's text is worked out in code from END_DATE. The posting
    // layout groups by it, while the query sorts by END_DATE itself, which keeps the months in
    // calendar order and not in that of their names.
    fdqSalaryPosting.AddCalcField(QStringLiteral("MONTHTEXT"), FieldType::String, 20);
    fdqSalaryPosting.OnCalcFields = [](ClientDataSet& lines) {
        lines.FieldByName(QStringLiteral("MONTHTEXT"))
            .SetValue(payroll::MonthYearText(lines.FieldByName(QStringLiteral("END_DATE")).AsDate()));
    };
    // RDB$DATABASE is Firebird's one-row system table and serves to produce the "<All>" entry.
    // SORTKEY 0 puts that entry ahead of the real accounts, which carry 1 and follow by name.
    UseAccountsConnection(fdqPostingAccounts,
                          QStringLiteral("select cast('<All>' as varchar(8)) as AC_CODE, cast('<All>' as varchar(100)) "
                                         "as AC_NAME, 0 as SORTKEY from RDB$DATABASE union "
                                         "select distinct M.AC_CODE, A.AC_NAME, 1 ") +
                              PostingLines + QStringLiteral("order by 3, 2"));
    fdqPostingAccounts.SetReadOnly(true);
    // Each pipeline is made once for its dataset and kept; closing and reopening the set with
    // other SQL or parameters does not call for a new one.
    payslipPipe_ = std::make_unique<ClientDataSetPipeline>(fdqPayslip);
    salaryListPipe_ = std::make_unique<ClientDataSetPipeline>(fdqSalaryList);
    postingPipe_ = std::make_unique<ClientDataSetPipeline>(fdqSalaryPosting);
    payslip_ = std::make_unique<Report>(payslipLayout());
    salaryList_ = std::make_unique<Report>(salaryListLayout());
    // The variant by employee is only a starting point: PrepareSalaryPosting loads the layout its
    // caller asks for.
    salaryPosting_ = std::make_unique<Report>(postingLayout(true));
}

TPayslipReports::~TPayslipReports() = default;

// With a display format of dd/MM/yyyy, January 2024 gives "01/01/2024 - 31/01/2024".
QString TPayslipReports::MonthText(const QDate& start, const QDate& end)
{
    const QString shown = platform::db::DateDisplayFormat();
    return start.toString(shown) + QStringLiteral(" - ") + end.toString(shown);
}

// Common start of the three payslip loads. It leaves the set closed, so that the caller can bind
// the parameters of its own conditions before opening it.
void TPayslipReports::usePayslipSql(const QString& select, const Month& month)
{
    fdqPayslip.Close();
    // A print of chosen employees filtered the payroll screen's lines shown here.
    fdqPayslip.SetFiltered(false);
    // The filter text goes as well, since it names the employees of that print and would hide
    // others if filtering were turned on again.
    fdqPayslip.SetFilter(QString());
    UseAccountsConnection(fdqPayslip, select);
    setMonth(fdqPayslip, month);
}

void TPayslipReports::LoadPayslipReport(const Month& month)
{
    // The employees marked for printing, by the same values 1 and 3 as the "To Print" list. An
    // instalment also needs an active employee, whereas payslip lines are taken whatever ISACTIVE
    // says.
    usePayslipSql(payslipSql(QStringLiteral("E.PRINT_PAYSLIP in (1, 3)"),
                                                 QStringLiteral("E.ISACTIVE = 1 and E.PRINT_PAYSLIP in (1, 3)"), true),
                  month);
    fdqPayslip.Open();
}

void TPayslipReports::LoadMyPayslip(const Month& month, const QString& userId)
{
    // Lines of a month not yet posted may still change: the user sees them once it is posted.
    const QString posted = QStringLiteral(
        "exists (select 1 from E_PAYHDR Y where Y.FIN_YR_CODE = :%1 and Y.PERIOD = :%2 and Y.ISCLOSED = 1)");
    // The posted condition stands in both halves of the union, because each half is filtered by
    // itself: without it in the second, the instalments of an unposted month would show. Its two
    // markers are filled with different names each time, giving :YEAR1 and :PERIOD1 for the lines
    // and :YEAR2 and :PERIOD2 for the loans.
    usePayslipSql(
        payslipSql(QStringLiteral("E.USERID = :USERID and ") + posted.arg(QStringLiteral("YEAR1"), QStringLiteral("PERIOD1")),
                   QStringLiteral("E.USERID = :LOANUSERID and E.ISACTIVE = 1 and ") +
                       posted.arg(QStringLiteral("YEAR2"), QStringLiteral("PERIOD2")),
                   true),
        month);
    // Every name used in the conditions needs its value before Open; these loops give both names
    // of a pair the same one.
    for (const char* name : {"USERID", "LOANUSERID"})
        fdqPayslip.SetParam(QLatin1String(name), userId);
    for (const char* name : {"YEAR1", "YEAR2"})
        fdqPayslip.SetParam(QLatin1String(name), month.finYrCode);
    for (const char* name : {"PERIOD1", "PERIOD2"})
        fdqPayslip.SetParam(QLatin1String(name), month.period);
    fdqPayslip.Open();
}

void TPayslipReports::LoadEmployeePayslip(const Month& month, const QString& acCode)
{
    // Chooses by account code whatever the employee's delivery setting is, as the caller has
    // already decided whom to serve. ID and bank account are left out, so a payslip loaded this
    // way prints them blank.
    usePayslipSql(payslipSql(QStringLiteral("S.AC_CODE = :AC_CODE"),
                             QStringLiteral("H.EMP_AC_CODE = :LOAN_AC_CODE and E.ISACTIVE = 1"), false),
                  month);
    fdqPayslip.SetParam(QStringLiteral("AC_CODE"), acCode);
    fdqPayslip.SetParam(QStringLiteral("LOAN_AC_CODE"), acCode);
    fdqPayslip.Open();
}

// Works on whatever rows fdqPayslip holds, so that set must be loaded or cloned beforehand.
void TPayslipReports::PreparePayslip(const QString& monthText, bool baseFormats)
{
    // The layout is loaded anew first, because the texts, the logo and the formats set below go
    // into its components and would be lost if it were replaced after them.
    resetAndLoad(*payslip_, payslipLayout(), PayslipName);
    payslip_->setPipeline(PayslipPipe, payslipPipe_.get());
    payslip_->fileName = PayslipName;
    SetReportComponentText(QStringLiteral("LblMonth"), monthText, *payslip_);
    SetReportComponentText(QStringLiteral("LblCurrency"), dmAccounts().AC_BaseCurrency(), *payslip_);
    SetReportCompanyLogo(*payslip_);
    // Asked for by the two print preparations of TPayslipDelivery, but not for the mailed
    // payslips.
    if (baseFormats)
        SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *payslip_);
}

void TPayslipReports::PrepareSalaryList(const Month& month)
{
    // The set is closed first so that the parameters of the new month take effect; the report
    // layout is then renewed as for the payslip.
    fdqSalaryList.Close();
    fdqSalaryList.SetParam(QStringLiteral("FIN_YR_CODE"), month.finYrCode);
    fdqSalaryList.SetParam(QStringLiteral("PERIOD"), month.period);
    fdqSalaryList.Open();
    resetAndLoad(*salaryList_, salaryListLayout(), SalaryListName);
    salaryList_->setPipeline(SalaryListPipe, salaryListPipe_.get());
    salaryList_->fileName = SalaryListName;
    SetReportComponentText(QStringLiteral("LblMonth"), MonthText(month.start, month.end), *salaryList_);
    SetReportComponentText(QStringLiteral("LblCurrency"), dmAccounts().AC_BaseCurrency(), *salaryList_);
    SetReportCompanyLogo(*salaryList_);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *salaryList_);
}

void TPayslipReports::LoadPostingAccounts(const QDate& from, const QDate& to)
{
    // Must run with the same dates as PrepareSalaryPosting for the list to match the report. Dates
    // are bound as midnight, so a period that starts on the last date is outside the range.
    fdqPostingAccounts.Close();
    fdqPostingAccounts.SetParam(QStringLiteral("FROM_DATE"), QDateTime(from, QTime(0, 0)));
    fdqPostingAccounts.SetParam(QStringLiteral("TO_DATE"), QDateTime(to, QTime(0, 0)));
    fdqPostingAccounts.Open();
}

void TPayslipReports::PrepareSalaryPosting(const QDate& from, const QDate& to, const QString& account,
                                           bool byEmployee)
{
    fdqSalaryPosting.Close();
    // The SQL is set on every call, because the sort order depends on the variant. By employee it
    // sorts by month, name and department; by account it sorts by month, account name, account
    // code and department, so two accounts of the same name still form separate groups.
    UseAccountsConnection(
        fdqSalaryPosting,
        QStringLiteral("select P.END_DATE, S.AC_CODE, E.EMPNAME, D.DEPTNAME, M.PAYMENTDESC, S.NARRATION, "
                       "M.AC_CODE as PAY_AC_CODE, A.AC_NAME, S.AMOUNT ") +
            PostingLines +
            QStringLiteral("and (cast(:ALL_ACCOUNTS as integer) = 1 or M.AC_CODE = :AC_CODE) order by 1, ") +
            (byEmployee ? QStringLiteral("3, 4") : QStringLiteral("8, 7, 4")));
    fdqSalaryPosting.SetParam(QStringLiteral("FROM_DATE"), QDateTime(from, QTime(0, 0)));
    fdqSalaryPosting.SetParam(QStringLiteral("TO_DATE"), QDateTime(to, QTime(0, 0)));
    // With 1 the condition holds for every line, including components that have no account, and
    // the AC_CODE value no longer matters. With 0 only the lines of the given account remain. The
    // cast in the query gives this parameter a type, as it is compared with nothing but a
    // constant.
    fdqSalaryPosting.SetParam(QStringLiteral("ALL_ACCOUNTS"), account == AllAccounts ? 1 : 0);
    fdqSalaryPosting.SetParam(QStringLiteral("AC_CODE"), account);
    fdqSalaryPosting.Open();
    // The layout has to be built for the same variant as the sort order above, or its groups would
    // break in the wrong places.
    resetAndLoad(*salaryPosting_, postingLayout(byEmployee), PostingName);
    salaryPosting_->setPipeline(PostingPipe, postingPipe_.get());
    salaryPosting_->fileName = PostingName;
    const QString shown = platform::db::DateDisplayFormat();
    SetReportComponentText(QStringLiteral("LblFromTo"), from.toString(shown) + QStringLiteral(" - ") + to.toString(shown),
                           *salaryPosting_);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *salaryPosting_);
}
