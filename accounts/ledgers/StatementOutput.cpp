/*
 * Carries out a statement request from the screen: the form's choices become two option sets, one
 * for building the ledger and one derived from it for printing, so both agree on layout, currency
 * and ageing. The build fills the ledger's memory tables, which the print object reads, so a build
 * has to come before its print or PDF. Screen, Excel and printer output build once for the whole
 * selection, while mailing rebuilds the same tables for one account after another and collects
 * counts. The mail texts are put together here too.
 */
#include "accounts/ledgers/StatementOutput.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/EmailConfirm.h"
#include "accounts/ledgers/Statement.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MailProcs.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "app/shared/TextProcs.h"
#include "app/shared/UserMailSettings.h"
#include "app/shared/WaitWindow.h"
#include "platform/mail/MailError.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace statement_output;

namespace {

const QString ReportType = QStringLiteral("Statement");

// Excel and Screen have devices of their own and any other choice prints. Email does not reach
// this mapping, because Run branches off to the mail run first.
QString device(int output)
{
    switch (output) {
    case TStatementForm::Excel:
        return report::devices::Xlsx;
    case TStatementForm::Screen:
        return report::devices::Screen;
    default:
        return report::devices::Printer;
    }
}

// Opens the company set on first use. A missing data module, an unknown column or an empty set
// gives an empty string, which MessageTemplate takes as the sign to use its standard sentence.
QString companyText(const char* column)
{
    if (!LoginDataMod)
        return {};
    platform::db::ClientDataSet& company = LoginDataMod->cdsCompany;
    if (!company.Active())
        company.Open();
    const platform::db::Field* field = company.FindField(QLatin1String(column));
    if (!field || company.IsEmpty())
        return {};
    const QVariant value = field->Value();
    // A column delivered as raw bytes is decoded as UTF-8; other types use their normal text form.
    return (value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString()).trimmed();
}

statement_ledger::Options ledgerOptions(const TStatementForm& form)
{
    statement_ledger::Options o;
    o.acType = form.AcType;
    o.hidePdc = form.cxCbPDCDetails->isChecked();
    o.merge = form.cxCBGroup->isChecked();
    o.layout = form.cxCmbOutputFormat->currentIndex();
    // The combo text starts with the code, so "USD - US Dollar" gives "USD"; text without " - " is
    // taken whole.
    o.currency = form.cxLkpCurrency->currentText().section(QStringLiteral(" - "), 0, 0).trimmed();
    o.currencyRate = form.cxCurrencyRate->value();
    o.filterByCurrency = form.cbFilterByCurrency->isChecked();
    o.suppress = gvSuppressDecimal;
    return o;
}

statement_print::Options printOptions(const TStatementForm& form, const statement_ledger::Options& l)
{
    statement_print::Options o;
    o.layout = l.layout;
    o.acType = form.AcType;
    // The choices read "Ref#1", "Ref#2", "None".
    o.refField = form.cxRgRef[2]->isChecked()   ? statement_print::NoReference
                 : form.cxRgRef[1]->isChecked() ? statement_print::Ref2
                                                : statement_print::Ref1;
    o.stretch = form.cxCBStretch->isChecked();
    o.printLines = form.cxcbPrintLines->isChecked();
    o.companyHeader = form.cxcbLogo->isChecked();
    o.showSalesman = form.cxCbShowSalesman->isChecked();
    o.hidePdc = l.hidePdc;
    o.currency = l.currency;
    o.currencyRate = l.currencyRate;
    o.from = form.edtFromDate->date();
    o.to = form.edtToDate->date();
    // Labels follow the ledger's own bounds, each range starting one day after the last one ended.
    // With 30, 60, 90 and 120 this gives "0 - 30 days", "31 - 60 days", "61 - 90 days", "91 - 120
    // days" and then "Above 120 days".
    int low = 0;
    for (size_t i = 0; i < 4; ++i) {
        o.ageLabels[i] = QString::number(low) + QStringLiteral(" - ") + QString::number(l.ageBounds[i]) +
                         QStringLiteral(" days");
        low = l.ageBounds[i] + 1;
    }
    o.ageLabels[4] = QStringLiteral("Above ") + QString::number(l.ageBounds[3]) + QStringLiteral(" days");
    return o;
}

// Reads by account code instead of from the list's current row, since the mail run needs the
// address and contact of each selected account.
QString listText(const platform::db::ClientDataSet& list, const QString& code, const char* column)
{
    return list.Lookup(QStringLiteral("AC_CODE"), {code}, QLatin1String(column)).toString().trimmed();
}

} // namespace

QString statement_output::CountsText(const MailCounts& counts)
{
    QString text = QStringLiteral("Number of Email(s) Sent: ") + QString::number(counts.sent) + QStringLiteral("\n\r") +
                   QStringLiteral("Number of Email(s) Sent Failed: ") + QString::number(counts.failed);
    // The third count is shown only when a log row failed. It overlaps the other two: a mail can
    // be sent and still not be logged.
    if (counts.notLogged > 0)
        text += QStringLiteral("\n\rNumber of Email(s) not written to the Email Sent Log: ") +
                QString::number(counts.notLogged);
    return text;
}

QStringList statement_output::RecipientLines(const std::vector<Recipient>& recipients)
{
    QStringList lines;
    for (const Recipient& r : recipients)
        lines << ProperCase(r.contact) + QStringLiteral(" <") + r.email + QStringLiteral("> ");
    return lines;
}

// The greeting must keep the words "Dear Customer,", because EmailStatement searches for them to
// put in the contact's name.
QString statement_output::MessageTemplate()
{
    const QString body = companyText("EMAILBODY");
    return QStringLiteral("Dear Customer,\n\r") +
           (body.isEmpty() ? QStringLiteral("Please find your Outstanding Statement as attached.") : body) +
           QStringLiteral("\n\r") + QStringLiteral("Sincerely,") + QStringLiteral("\n\r") +
           QStringLiteral("Accounts Department") + QStringLiteral("\r") + ProperCase(companyText("COMPANY_NAME"));
}

TStatementOutput::TStatementOutput() = default;

void TStatementOutput::Run(TStatementForm& form, const QStringList& codes)
{
    const int kind = form.RptType() == TStatementForm::Full ? statement_ledger::Full : statement_ledger::Outstanding;
    const statement_ledger::Options lo = ledgerOptions(form);
    const statement_print::Options po = printOptions(form, lo);
    // Mailing leaves before the common build, as EmailStatement builds the ledger per account. It
    // sends outstanding statements even when the screen's report type is Full.
    if (form.PrintOption() == TStatementForm::Email) {
        email(form, codes, lo, po);
        return;
    }
    ledger.BuildStatementLedger(kind, codes, form.edtFromDate->date(), form.edtToDate->date(), lo);
    // A hidden check box may still be ticked, so it counts only while it is not hidden.
    const bool save = !form.cxCbSaveReport->isHidden() && form.cxCbSaveReport->isChecked();
    if (lo.merge) {
        print.PrintMergedStatement(kind, po, device(form.PrintOption()), save);
        return;
    }
    // Name, address and contact come from the list's current row, even when several codes were
    // selected.
    const platform::db::ClientDataSet& list = form.sets.fdqAcList;
    print.PrintStatement(kind, po, device(form.PrintOption()), list.FieldByName(QStringLiteral("AC_NAME")).AsString(),
                         list.FieldByName(QStringLiteral("EMAIL")).AsString().trimmed(),
                         list.FieldByName(QStringLiteral("CONTACT_PERSON")).AsString().trimmed(), save);
}

void TStatementOutput::email(TStatementForm& form, const QStringList& codes, const statement_ledger::Options& lo,
                             const statement_print::Options& po)
{
    std::vector<Recipient> recipients;
    // Accounts without an address are kept here, so the confirmation shows them too;
    // EmailStatement passes over them.
    for (const QString& code : codes)
        recipients.push_back({code, listText(form.sets.fdqAcList, code, "EMAIL"),
                              listText(form.sets.fdqAcList, code, "CONTACT_PERSON")});
    QString subject = QStringLiteral("Outstanding Statement");
    QString cc = RegReadString(QStringLiteral("Statement_CC"), QString());
    QString bcc = RegReadString(QStringLiteral("Statement_BCC"), QString());
    QString message = MessageTemplate();
    const bool send = TEmailConfirmForm::ConfirmEmail(subject, cc, bcc, RecipientLines(recipients), message);
    if (send) {
        const MailCounts counts = EmailStatement(recipients, form.edtFromDate->date(), form.edtToDate->date(), lo, po,
                                                 subject, cc, bcc, message);
        ui::ShowInformation(CountsText(counts));
    }
    // Both copy addresses are stored whether or not the mails were confirmed, and are offered
    // again next time.
    RegWriteString(QStringLiteral("Statement_CC"), cc);
    RegWriteString(QStringLiteral("Statement_BCC"), bcc);
}

MailCounts TStatementOutput::EmailStatement(const std::vector<Recipient>& recipients, const QDate& from, const QDate& to,
                                            const statement_ledger::Options& lo, const statement_print::Options& po,
                                            const QString& subject, const QString& cc, const QString& bcc,
                                            const QString& message)
{
    MailCounts counts;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out of the method, including an exception.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const WaitWindowScope wait(QStringLiteral("Sending Emails"));
    static const QRegularExpression greeting(QStringLiteral("Dear Customer,"), QRegularExpression::CaseInsensitiveOption);
    for (const Recipient& r : recipients) {
        // An address without "@" is skipped before anything is built, so it is neither counted nor
        // logged: sent plus failed equals the recipients that were tried.
        if (!r.email.contains(u'@'))
            continue;
        UpdateWaitWindow(QStringLiteral("Sending Email to ") +
                         (r.contact.isEmpty() ? r.email : r.contact + QStringLiteral(" (") + r.email + QStringLiteral(") ")));
        // The build replaces the previous account's rows, so this account's PDF must be written
        // before the loop moves on.
        ledger.BuildStatementLedger(statement_ledger::Outstanding, {r.acCode}, from, to, lo);
        print.PrepareStatementReport(statement_ledger::Outstanding, po);
        // Works on a fresh copy, so one contact's name does not carry over to the next mail. With
        // no contact, or if the greeting was edited away, the text goes out unchanged.
        QString text = message;
        if (!r.contact.isEmpty())
            text.replace(greeting, QStringLiteral("Dear ") + ProperCase(r.contact) + u',');
        // Each account's statement is a file of its own, so no mail can carry another account's.
        const QString file = print.SaveStatementPdf(QStringLiteral("Outstanding Statement"));
        bool sent = false;
        QString failure;
        const QString route = gvUserMail.mailRoute.trimmed();
        // Route "Y" hands over to Outlook, "N" uses SMTP, and any other value, an empty one
        // included, goes through Office 365.
        if (route == QLatin1String("Y")) {
            sent = SendMailOutlook(subject, r.email, cc, bcc, file, text);
        } else {
            try {
                sent = route == QLatin1String("N")
                           ? SendMailSmtp(gvUserMail.emailAddress, gvSignedInUser.userName, r.email, subject, cc, bcc,
                                          text, file)
                           : SendMailOffice365(gvUserMail.emailAddress, gvSignedInUser.userName, r.email, subject, cc,
                                               bcc, text, file);
            } catch (const platform::mail::MailError& e) {
                // A refused send becomes a failed attempt with its message kept for the log, and
                // the loop continues. A send that just returns false leaves the message empty.
                failure = e.message();
            }
            QFile::remove(file);
        }
        if (sent)
            ++counts.sent;
        else
            ++counts.failed;
        // Logged after the send so that the row holds the real outcome. If one of three mails is
        // refused and its row cannot be written, the counts are 2 sent, 1 failed and 1 not logged.
        if (!LogEmailSent(gvUserMail.smtpLogin, r.email, r.contact, r.acCode, cc, ReportType,
                          sent ? QStringLiteral("SEND") : QStringLiteral("NOT SEND"), failure))
            ++counts.notLogged;
    }
    return counts;
}
