#pragma once
// Vouchers written straight into a scratch company for the job report tests: lines booked to
// jobs, the header on the other side for their sum, each amount rounded to the company's three
// base decimals as the ledger keeps it.
#include "platform/db/Query.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cmath>
#include <vector>

namespace job_vouchers {

struct Line
{
    const char* account;
    const char* side;
    double fc;
    const char* jobNo;
    bool tax = false;
};

// An active (or cancelled) voucher: the header on the other side of the lines, its amount the
// sum of the lines' rounded amounts, so the voucher balances as the ledger keeps it. A line
// without a job number (null) books to no job.
inline void writeVoucher(const QSqlDatabase& db, int tranCode, int tranNo, const char* date, const char* headerAccount,
                         double rate, const std::vector<Line>& lines, const char* status = "A")
{
    const auto exec = [&db](const QString& sql, const QVariantList& params) { platform::db::execute(db, sql, params); };
    const auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
    double fc = 0, amount = 0;
    for (const Line& line : lines) {
        fc += line.fc;
        amount += rounded(line.fc * rate);
    }
    const QString headerSide = QString::fromLatin1(lines.front().side) == "C" ? "D" : "C";
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
         "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, NARRATION) "
         "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'N', 'Job work')",
         {tranCode, tranNo, tranNo - 900, date, headerAccount, rate == 1 ? "AED" : "USD", rate, fc, amount, headerSide,
          status});
    int serial = 1;
    for (const Line& line : lines)
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID, TAX_CODE, JOB_NO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
             {tranCode, tranNo, serial++, line.account, line.side, line.fc, rounded(line.fc * rate), line.tax ? 99 : 0,
              line.tax ? QVariant("VAT") : QVariant(), line.jobNo ? QVariant(line.jobNo) : QVariant()});
}

} // namespace job_vouchers
