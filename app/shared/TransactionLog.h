#pragma once
// The transaction log (TRANSLOG) through the stored procedure UPDATETRANSLOG. Callers write it
// inside the database transaction of the save they record, just before the rows are applied,
// so that the log line commits or rolls back with the save. The package (gvPkgCode) and the user
// (gvUserID) come from the session.
//
// A line that cannot be written is recorded in the error log (Error.txt) and reported to the
// caller as false, so that a save whose log line fails can roll back.
#include <QDateTime>
#include <QString>

// The previous voucher date is logged only when it is valid and after the zero date (30
// December 1899): a new voucher has none.
//
// Remarks are logged as the workstation (the browser's address under browser access, else the
// computer's name), ": " and the remarks, cut to 50 characters. False when the line could
// not be written.
bool LogTransaction(int tranCode, int tranNo, int voucherNo, const QString& tranType, const QDateTime& voucherDate,
                    const QDateTime& prevVoucherDate, const QString& headerAccount, const QString& prevHeaderAccount,
                    double itemTotal, double prevItemTotal, double netAmount, double prevNetAmount,
                    const QString& remarks);

// The same on the second connection, with remarks "Module: " + module + "  PC: " + the computer's
// name cut to 50 characters; false when the line could not be written.
bool LogTransactionFD(int tranCode, int tranNo, int voucherNo, const QString& tranType, const QDateTime& voucherDate,
                      const QDateTime& prevVoucherDate, const QString& headerAccount, const QString& prevHeaderAccount,
                      double itemTotal, double prevItemTotal, double netAmount, double prevNetAmount,
                      const QString& module);
