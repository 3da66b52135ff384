#pragma once
// Vouchers written in a whole-program test as a voucher screen writes them: through the voucher
// sets of the program's accounting module and its voucher save.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace programvouchers {

struct Line {
    const char* account;
    const char* side;
    double amount;
    const char* dept = "";
    const char* job = "";
    const char* tax = "";  // a tax code: the save then adds the voucher's tax line
};

// A voucher in another currency than the base one.
struct Foreign {
    QString currency;
    double rate = 1;
};

// A customer "GULF TRADERS" (12010001) and a supplier "OCEAN LINES" (21010001), for a company's
// first rows.
void writeParties(const QSqlDatabase& db);

// The voucher's TRAN_NO; a failed save fails the test.
int save(int code, const QString& account, const QDateTime& when, const std::vector<Line>& lines,
         const QString& salesman = {}, const Foreign& foreign = {});
// Cancels a saved voucher through the module's cancel.
void cancel(int code, int tranNo);

} // namespace programvouchers
