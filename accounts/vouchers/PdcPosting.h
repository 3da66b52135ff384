#pragma once
// The posting of post-dated cheques that fell due, without a window: the due list of one cheque
// type up to a posting date, the list of cheques already posted, and the run that turns the ticked
// rows into receipts (cheques received) or payments (cheques issued).
//
// Each cheque is posted through the accounting module's voucher save with its cheque line marked
// posted inside the same transaction; the marking only takes a line that is still unposted, so a
// cheque posted meanwhile by another workstation fails with its voucher rolled back instead of
// being posted twice. Consecutive rows of one cheque (same party, bank and number) go to one
// voucher. A receipt or payment entered as post-dated is released in one transaction that checks
// the posting date's period and writes its log line.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QStringList>

namespace pdc_posting {

inline const QString NothingSelected = QStringLiteral("No records selected!");
inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year");
inline const QString MarkFailed = QStringLiteral("Updation to PDC transaction failed.");

// The voucher type a cheque type is posted as: 3 for received (8), 4 for issued (9).
int PostedTranCode(int chequeType);

struct Outcome
{
    int posted = 0;     // cheque lines posted
    int released = 0;   // post-dated receipts and payments released
    QStringList errors; // one text per row that failed, as shown to the user
};

} // namespace pdc_posting

class TPdcPosting
{
public:
    explicit TPdcPosting(int chequeType);

    // The due rows: SelectItem ("Y"/"N") and HDRBANKCODE may be changed, the rest is read only.
    platform::db::ClientDataSet cdsPDPosting;
    // The cheque lines of the type already posted, with the voucher each became.
    platform::db::ClientDataSet cdsPostedPD;
    // The bank accounts a due row may be posted through, by name.
    platform::db::ClientDataSet cdsBank;

    int ChequeType() const { return chequeType_; }
    // Rereads both lists for the posting date.
    void Refresh(const QDate& postingDate);
    // Posts the ticked rows in list order and rereads the lists; a posting date outside the
    // active year's periods refuses before anything is written.
    pdc_posting::Outcome Post(const QDate& postingDate, const QString& remarks);

private:
    bool postCheque(const QDate& postingDate, const QString& remarks, QString& error);
    bool release(const QDate& postingDate, QString& error);

    int chequeType_;
    // The cheque the voucher being built belongs to, and that voucher's TRAN_NO (0: none).
    QString nAcCode;
    QString nBank;
    QString nChequeNo;
    QString nHdrBank;
    int nTranNo = 0;
};
