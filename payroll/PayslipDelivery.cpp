/*
 * Lists the employees of a month by how their payslips are delivered, keeps a selection flag on
 * each row, and prepares the chosen payslips for print or mails them one by one. Load fills the
 * three lists and keeps the month, which PrepareSelectedPayslips and SendSelected use later, so it
 * has to run before them. Printing and mailing share the one payslip dataset and report in
 * reports: each preparation replaces what the one before had put there.
 */
#include "payroll/PayslipDelivery.h"

#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "app/shared/MailProcs.h"
#include "app/shared/Session.h"
#include "app/shared/UserMailSettings.h"
#include "platform/db/DataSetErrors.h"
#include "platform/mail/MailRoute.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QStringList>

using platform::db::ClientDataSet;

namespace {

const QString Selected = QStringLiteral("pselect");

// One row per employee with payslip lines in the month whose delivery the condition chooses.
QString deliverySql(const QString& condition)
{
    // pselect is a constant 0 in the query, so the flag exists only in the client dataset.
    // Grouping by AC_CODE keeps two employees of the same name on separate rows. The order numbers
    // are column positions: ID, salutation, name, e-mail, department, position and account name.
    return QStringLiteral(
               "select E.AC_CODE, D.DEPTNAME as DEPT, E.ID, E.SALUTATION, E.EMPNAME, E.EMAIL, PO.POSITIONDESC, "
               "A.AC_NAME, sum(S.AMOUNT) as SALARY, cast(0 as smallint) as pselect "
               "from E_PAYSLIP S join E_EMPMAS E on E.AC_CODE = S.AC_CODE "
               "left join DEPT D on D.DEPTCODE = E.DEPTCODE "
               "left join E_POSITIONS PO on PO.POSITIONID = E.POSITIONID "
               "join ACMASTER A on A.AC_CODE = E.PAC_CODE "
               "where S.FIN_YR_CODE = :FIN_YR_CODE and S.PERIOD = :PERIOD and %1 "
               "group by E.AC_CODE, D.DEPTNAME, E.ID, E.SALUTATION, E.EMPNAME, E.EMAIL, PO.POSITIONDESC, A.AC_NAME "
               "order by 3, 4, 5, 6, 2, 7, 8")
        .arg(condition);
}

void useList(ClientDataSet& list, const QString& condition)
{
    UseAccountsConnection(list, deliverySql(condition));
    // Rows are chosen, never added or removed, and nothing is written back.
    list.BeforeInsert = [](ClientDataSet&) { platform::db::Abort(); };
    list.BeforeDelete = [](ClientDataSet&) { platform::db::Abort(); };
}

void selectAll(ClientDataSet& list)
{
    // The flag is changed by ordinary edits, one row at a time, and the cursor ends on the first
    // row.
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(Selected).SetValue(1);
        list.Post();
    }
    list.First();
}

QStringList selectedCodes(ClientDataSet& list)
{
    // Posts a tick the user has just set but not yet left, so that it counts. The rows are then
    // read by position, which leaves the cursor where it is.
    list.CheckBrowseMode();
    QStringList codes;
    const platform::db::Field& flag = list.FieldByName(Selected);
    const platform::db::Field& code = list.FieldByName(QStringLiteral("AC_CODE"));
    for (int row = 0; row < list.ViewCount(); ++row)
        if (list.ValueAt(row, flag).toInt() == 1)
            codes << list.ValueAt(row, code).toString().trimmed();
    return codes;
}

// Sends the file by the user's mail route; true when the route reported success. The file is
// removed unless a mail program is to read it later.
bool mailFile(const QString& to, const QString& subject, const QString& message, const QString& file)
{
    using platform::mail::MailRoute;
    const MailRoute route = platform::mail::mailRoute(gvUserMail.mailRoute, platform::mail::MailKind::DirectSend);
    // These routes return before the removal below, because the mail program still has to read the
    // file.
    if (route == MailRoute::DesktopClient || route == MailRoute::SystemMailClient)
        return SendMailOutlook(subject, to, {}, {}, file, message);
    bool sent = false;
    try {
        sent = route == MailRoute::SubmissionSmtp
                   ? SendMailOffice365(gvUserMail.emailAddress, gvSignedInUser.userName, to, subject, {}, {}, message, file)
                   : SendMailSmtp(gvUserMail.emailAddress, gvSignedInUser.userName, to, subject, {}, {}, message, file);
    } catch (const std::exception&) {
        // Shown by the sending procedure; counted as not sent.
    }
    // Reached after success and failure alike, so no payslip PDF is left behind on the SMTP
    // routes.
    QFile::remove(file);
    return sent;
}

// The month's first day to the last day of its month, in the short date format.
QString wholeMonthText(const QDate& start)
{
    return TPayslipReports::MonthText(start, EndOfMonthOf(start));
}

} // namespace

TPayslipDelivery::TPayslipDelivery(QObject* parent) : QObject(parent)
{
    // The value 3 puts an employee in both the print and the mail list, and a missing value counts
    // as 0. An employee therefore appears in "not to print" only when he is in neither of the
    // others.
    useList(cdsToPrint, QStringLiteral("E.PRINT_PAYSLIP in (1, 3)"));
    useList(cdsToEmail, QStringLiteral("E.PRINT_PAYSLIP in (2, 3)"));
    useList(cdsNotToPrint, QStringLiteral("coalesce(E.PRINT_PAYSLIP, 0) = 0"));
    UseAccountsConnection(cdsSentLog,
                          QStringLiteral("select ID, SENT_ON, USER_ID, SENT_FROM, SENT_TO, CONTACT_PERSON, AC_CODE, "
                                         "CC_ADDRESS, REPORT_TYPE, STATUS, STATUS_MESSAGE from EMAIL_SENTLOG "
                                         "where REPORT_TYPE = 'Payslip' order by ID"));
    cdsSentLog.SetReadOnly(true);
}

TPayslipDelivery::~TPayslipDelivery() = default;

void TPayslipDelivery::Load(const TPayslipReports::Month& month)
{
    month_ = month;
    for (ClientDataSet* list : {&cdsToPrint, &cdsToEmail, &cdsNotToPrint}) {
        list->Close();
        list->SetParam(QStringLiteral("FIN_YR_CODE"), month.finYrCode);
        list->SetParam(QStringLiteral("PERIOD"), month.period);
        list->Open();
    }
    // The third list is left unselected.
    selectAll(cdsToPrint);
    selectAll(cdsToEmail);
}

void TPayslipDelivery::LoadSentLog()
{
    ReopenDataSet(cdsSentLog);
    // The log is ordered by ID, so the cursor lands on the entry with the highest one.
    cdsSentLog.Last();
}

void TPayslipDelivery::InvertSelection(ClientDataSet& list)
{
    if (!list.Active() || list.IsEmpty())
        return;
    list.CheckBrowseMode();
    // The code of the current row is remembered because the loop runs to the end of the list;
    // Locate returns to it afterwards.
    const QVariant current = list.FieldByName(QStringLiteral("AC_CODE")).Value();
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(Selected).SetValue(list.FieldByName(Selected).AsInteger() == 1 ? 0 : 1);
        list.Post();
    }
    list.Locate(QStringLiteral("AC_CODE"), current);
}

bool TPayslipDelivery::PrepareSelectedPayslips(ClientDataSet& payslipLines)
{
    QStringList quoted;
    // A quote inside a code is doubled for the filter text: A'1 becomes 'A''1'. The loop takes
    // each code by value because replace changes it.
    for (QString code : selectedCodes(cdsToPrint))
        quoted << QLatin1Char('\'') + code.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    // Returns before the report dataset is touched, so an earlier preparation stays intact when
    // nobody is selected.
    if (quoted.isEmpty())
        return false;
    ClientDataSet& lines = reports.fdqPayslip;
    lines.Close();
    // The clone reads the payroll screen's rows through a cursor of its own, so the filter set
    // next narrows the report only and not the screen.
    lines.CloneCursor(payslipLines);
    lines.SetFilter(QStringLiteral("AC_CODE IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    lines.SetFiltered(true);
    reports.PreparePayslip(wholeMonthText(month_.start), true);
    return true;
}

void TPayslipDelivery::PrepareAllPayslips(ClientDataSet& payslipLines, const QDate& end)
{
    ClientDataSet& lines = reports.fdqPayslip;
    lines.Close();
    lines.CloneCursor(payslipLines);
    // The first day comes from the parameter the screen's lines were opened with and the last from
    // the caller, so this works without Load.
    reports.PreparePayslip(TPayslipReports::MonthText(payslipLines.Param(QStringLiteral("INST_DATE")).toDate(), end), true);
}

TPayslipDelivery::Sent TPayslipDelivery::SendSelected(const QString& subject, const QString& message)
{
    Sent sent;
    // The codes are collected before the loop, since Locate moves the cursor of the same list on
    // every pass.
    const QStringList codes = selectedCodes(cdsToEmail);
    const QString monthText = wholeMonthText(month_.start);
    for (const QString& code : codes) {
        cdsToEmail.Locate(QStringLiteral("AC_CODE"), code);
        const QString to = cdsToEmail.FieldByName(QStringLiteral("EMAIL")).AsString().trimmed();
        const QString name = cdsToEmail.FieldByName(QStringLiteral("EMPNAME")).AsString().trimmed();
        bool ok = false;
        if (!to.isEmpty()) {
            // The dataset is loaded again for this one employee, so the PDF made from it can hold
            // no other employee's lines. After the run the report still shows the last employee
            // mailed.
            reports.LoadEmployeePayslip(month_, code);
            reports.PreparePayslip(monthText, false);
            QString file;
            SaveReportPdf(reports.PayslipReport(), QStringLiteral("Payslip"), file);
            ok = mailFile(to, subject, message, file);
        }
        // An employee without an address is logged as well and counted as failed. Ten selected,
        // one of them without an address and one refused by the mail route, give 8 sent and 2
        // failed.
        LogEmailSent(gvUserMail.smtpLogin, to, name, code, QString(), QStringLiteral("Payslip"),
                     ok ? QStringLiteral("SEND") : QStringLiteral("NOT SEND"), QString());
        ++(ok ? sent.sent : sent.failed);
    }
    return sent;
}

QString TPayslipDelivery::SentText(const Sent& sent)
{
    return QStringLiteral("Number of Email(s) Sent: ") + QString::number(sent.sent) + QStringLiteral("\n\r") +
           QStringLiteral("Number of Email(s) Sent Failed: ") + QString::number(sent.failed);
}
