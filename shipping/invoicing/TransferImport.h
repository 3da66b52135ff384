#pragma once
// Writing the vouchers of a transfer file into the receiving company's accounts, one database
// transaction per voucher. A voucher of the same transaction code, voucher number and financial
// year is replaced (it keeps its TRAN_NO, its lines are replaced); a new one takes its TRAN_NO from
// the generator TRANNO. Voucher numbers are taken over as they are; in the same transaction the
// counter of the voucher's type and year in the table TRANNO is raised to the number when it is
// behind it, so that a voucher typed by hand afterwards never draws a transferred number.
//
// The file comes from outside, so each voucher is checked before it is written, and a voucher that
// fails a check is listed with the reason while the others go on: it is a sales voucher (1, 11 or
// 21); its header account and the accounts of its lines are in the chart; a period of its year
// holds its date and is open; its sides are D or C; the user may add and edit vouchers of its type;
// and, once written, its ledger rows balance in the base currency with every base amount its FC
// amount at the voucher's rate (else it is rolled back).
#include "shipping/invoicing/TransferFile.h"

#include <QDate>
#include <QMultiHash>
#include <QSet>
#include <QSqlDatabase>

#include <functional>

class TransferImport
{
public:
    // The message log; the screen repaints in it, which is how a stop is noticed.
    using Log = std::function<void(const QString&)>;
    // Asked before each voucher and each line.
    using StopAsked = std::function<bool()>;
    // May the user add and edit vouchers of the transaction code.
    using MayWrite = std::function<bool(int tranCode)>;

    TransferImport(QSqlDatabase db, Log log, StopAsked stopAsked, MayWrite mayWrite);

    struct Result
    {
        int written = 0;
        int refused = 0;   // skipped or rolled back
        bool stopped = false;
    };
    // Throws EZnException for an empty discount amount in a line, which ends the import (the
    // vouchers written before stay), and DbError when the chart or the periods cannot be read.
    Result Run(const std::vector<TransferVoucher>& vouchers);

private:
    QString refusal(const TransferVoucher& v) const;
    // False when a stop was asked for during the lines (nothing of the voucher is written).
    bool write(const TransferVoucher& v);
    void checkWrittenVoucher(int tranCode, int tranNo) const;

    struct Period
    {
        QDate start, end;
        bool closed = false;
    };

    QSqlDatabase db_;
    Log log_;
    StopAsked stopAsked_;
    MayWrite mayWrite_;
    QSet<QString> accounts_;
    QMultiHash<int, Period> periods_;
};

// The shipping voucher screen whose add and edit rights cover a transaction code (form numbers
// of the package "SP"); 0 for a code that no sales voucher screen serves.
int SalesVoucherFormNo(int tranCode);
