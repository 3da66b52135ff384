#pragma once
// A job made from the quotation shown: a job number of the job type's series, the job header, one
// house and one charge line per quotation line written straight into the job tables of the
// type's family, and the job number stamped on the quotation, all in one transaction. No window.
#include <QString>

class TQuoteData;

struct QuoteJob
{
    QString jobType;
    QString jobDesc;   // the type's description in the year's job types; empty when it has none
    QString jobNo;     // the quotation's job number afterwards (empty when none was stamped)
    bool written = false;  // a job was made now
};

// Refuses a closed period ("Period is Closed, Can't create/alter transaction."). A quotation that
// has a job number gets nothing written. Otherwise a number is drawn (it stays used whatever
// follows) and, unless the job register already holds it, the job rows and the stamp are written
// together with the quotation itself (a quotation never saved is numbered first), and the
// quotation is left in edit. A text longer than the job column it goes to is refused before any
// number is drawn. Any failure rolls all of it back and raises, with the entry as it was.
QuoteJob CreateJobFromQuote(TQuoteData& quotes);

// The form number of the shipping menu entry of the job type's screen: the entry captioned with
// the job type's description, else the form of its series; 0 when there is none (always for a
// type of no job family).
int JobScreenFormNo(const QString& jobType, const QString& jobDesc);
