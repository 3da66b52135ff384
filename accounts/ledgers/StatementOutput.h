#pragma once
// The outstanding and full statements of the statement screen: built for the selected accounts
// (StatementLedger.h) and printed (StatementPrint.h), or mailed one account at a time as its
// outstanding statement (the "Email" output).
//
// The mail run: one PDF per account under a new name in the user's output folder, sent by the
// user's mail route and removed after an SMTP or Office 365 send (the desktop mail program still
// reads its file); every attempt is logged in EMAIL_SENTLOG, a refused send as "NOT SEND" with the
// server's message, and the run goes on with the next account. The counts at the end also name
// attempts whose log row could not be written.
#include "accounts/ledgers/StatementLedger.h"
#include "accounts/ledgers/StatementPrint.h"

#include <QString>
#include <QStringList>

#include <vector>

class TStatementForm;

namespace statement_output {

struct Recipient {
    QString acCode;
    QString email;
    QString contact;
};

struct MailCounts {
    int sent = 0;
    int failed = 0;
    int notLogged = 0;
};

// "Number of Email(s) Sent: 2\n\rNumber of Email(s) Sent Failed: 1", and the log rows not written.
QString CountsText(const MailCounts& counts);
// The confirmation dialog's lines: the contact in proper case, " <", the address, "> ".
QStringList RecipientLines(const std::vector<Recipient>& recipients);
// The letter: the greeting, the company's mail text (or the standard sentence), the signature.
QString MessageTemplate();

} // namespace statement_output

class TStatementOutput
{
public:
    TStatementOutput();

    TStatementLedger ledger;
    TStatementPrint print{ledger};

    // The statement of the screen's report type for the selected codes, on the chosen output;
    // "Email" asks for confirmation and mails.
    void Run(TStatementForm& form, const QStringList& codes);
    // Builds, saves and sends the outstanding statement of each recipient with an address.
    statement_output::MailCounts EmailStatement(const std::vector<statement_output::Recipient>& recipients,
                                                const QDate& from, const QDate& to,
                                                const statement_ledger::Options& ledgerOptions,
                                                const statement_print::Options& printOptions, const QString& subject,
                                                const QString& cc, const QString& bcc, const QString& message);

private:
    void email(TStatementForm& form, const QStringList& codes, const statement_ledger::Options& ledgerOptions,
               const statement_print::Options& printOptions);
};
