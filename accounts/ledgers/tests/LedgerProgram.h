#pragma once
// The whole program on a scratch company with a customer, a department, a salesman and a job,
// for the ledger screen and the report dialogs: vouchers saved by the voucher save, previews read
// back as text.
#include "testkit/ProgramSession.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ledgertest {

inline const QString Customer = QStringLiteral("12010001");
inline const QString Bank = QStringLiteral("12030003");
inline const QString Sales = QStringLiteral("41010001");
inline const QString Expense = QStringLiteral("52010001");
inline const QString SalesDiscount = QStringLiteral("52040006");
inline const QString Retained = QStringLiteral("33010001");
inline const QString Job = QStringLiteral("J0001");

struct Line {
    QString account{};
    const char* side;
    double amount;
    const char* tax = "";
    const char* job = "";
    const char* dept = "OPS";  // the job's department
};

struct Voucher {
    int code = 1;
    QString account{};
    QDate date{};
    std::vector<Line> lines{};
    double discountPercent = 0;
    double rate = 1;  // other than 1: a USD voucher
    QString refDocNo{};
    QString salesman{};
};

class LedgerProgram : public ::testing::Test
{
protected:
    void SetUp() override;
    static testkit::ProgramOptions options();

    // The voucher's TRAN_NO.
    int save(const Voucher& voucher);
    // The caption is the menu's, or the one given for a form that no menu holds.
    template <typename Screen>
    Screen* open(int formNo, const QString& caption = {})
    {
        const testkit::ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), formNo, caption);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    QStringList act(const std::function<void()>& action) { return program.runAsUserAction(action); }
    // The preview tab in front written to a PDF and read back; empty without one.
    QString previewText(const QString& name);
    static QString pdfText(const QString& pdf);
    // Closes a screen of a tab as the program does, its tab gone afterwards.
    static void closeScreen(QWidget* screen);
    // An amount rounded to the base currency's decimals.
    static double rounded(double value);
    // The account's ACBALANCE of year 1 (opening and movements).
    double yearEndBalance(const QString& account);

    testkit::ProgramSession program{options()};
    QTemporaryDir dir;
};

} // namespace ledgertest
