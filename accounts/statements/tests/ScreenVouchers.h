#pragma once
// Vouchers entered in the accounting module's voucher sets and saved by its voucher save, as a
// voucher screen of the signed-in program saves them.
#include <QDate>
#include <QString>

#include "testkit/ProgramSession.h"

#include <vector>

struct Line {
    QString account;
    const char* side;
    double amount;
    const char* taxCode;
};

// tranNo, when given, receives the saved voucher's number.
void saveVoucher(int code, const QString& account, const QDate& date, const std::vector<Line>& lines,
                 int* tranNo = nullptr);

// A company whose customer 12010001 "GULF TRADERS" has a party row with this registration number.
testkit::ProgramOptions CompanyWithCustomer(const QString& regNo);
