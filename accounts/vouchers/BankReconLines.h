#pragma once
// The book side of a bank account's monthly reconciliation: the bank's voucher lines as the
// reconciliation lines (BANKRECON) hold them, and bringing a month's lines in step with the
// vouchers. Runs without a window or a session, so that it can be tested and measured alone.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform::db {
class ClientDataSet;
}

namespace bankrecon {

// The condition on reconciliation lines R that picks a month's lines: those of the account dated
// in the month (PERIOD_FROM..PERIOD_TO), and those dated from START_DATE that are still open or
// were cleared in the month.
const QString& MonthLinesWhere();

// Runs the statement with its named values bound at every place a name appears; throws DbError.
QSqlQuery RunNamed(const QSqlDatabase& db, const QString& sql, const QVariantMap& values);

// One movement of the bank as the vouchers hold it.
struct BookLine {
    int tranCode = 0;
    int tranNo = 0;
    int serialNo = 0;  // the voucher line; a header row carries the transaction code
    QString tranAbbrev;
    int voucherNo = 0;
    QDate date;
    double amount = 0;  // base currency, positive: the bank is debited (a deposit)
    QString narration;
    QString chequeNo;
    QDate chequeDate;
};

// The bank's movements of active vouchers dated from..to, in no particular order, read with one
// statement: receipts and payments on the bank one row per voucher line (the bank takes
// the side opposite the line), every other voucher its ledger rows on the bank. Details
// (narration, cheque) are read only for rows dated on or after detailsFrom; earlier rows carry
// their keys only.
void ReadBookLines(const QSqlDatabase& db, const QString& acCode, const QDate& from, const QDate& to,
                   const QDate& detailsFrom, const std::function<void(const BookLine&)>& take);

// Brings the reconciliation lines loaded for the month (monthFrom..monthTo) in step with the
// vouchers: each movement of the month updates its line or adds one (new lines take their IDs
// from newId), and lines whose voucher line is no longer an active movement of the bank up to
// the month end are deleted. A reconciled line keeps its bank side in step with a changed
// amount. Amounts are rounded to the base currency's decimals. The changes stay pending in lines.
void RefreshLines(platform::db::ClientDataSet& lines, const QSqlDatabase& db, const QString& acCode,
                  const QDate& monthFrom, const QDate& monthTo, int baseDecimals, const std::function<int(int)>& newIds);

} // namespace bankrecon
