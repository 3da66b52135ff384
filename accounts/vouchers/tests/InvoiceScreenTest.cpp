// The invoice screen in the program's main window on a scratch company (base currency of three
// decimals, tax enabled), opened from its accounts menu form numbers: awkward amounts in the base
// currency and in dollars at 3.6725, a sales invoice and a purchase with tax and a header
// discount saved, printed and cancelled, a row the database refuses, the documents of the
// voucher and its job, the job list of a line's department, the header search from the empty
// account box, the branch of a branch's user, and two workstations saving invoices at once.
#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/core/DocumentFiles.h"
#include "accounts/core/Documents.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/SalesInv.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

using platform::db::ClientDataSet;

// The customer and the supplier are inserted by companyRows. The other accounts are used without
// being created here, so the scratch company must already have them.
const QString Customer = QStringLiteral("12010091");
const QString Supplier = QStringLiteral("21010091");
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");
const QString OutputTax = QStringLiteral("21040001");
const QString InputTax = QStringLiteral("12070003");

// Adds the rows these tests need to a fresh company. The session calls it through the moreRows
// option, before any test opens a screen.
void companyRows(const QSqlDatabase& db)
{
    platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Gulf Traders', '1201')",
                          {Customer});
    platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Bay Lines', '2101')",
                          {Supplier});
    platform::db::execute(db, "UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
}

// The session is a member of the fixture and is built before SetUp runs, so its extra rows have to
// be handed over as options and cannot be inserted in SetUp.
testkit::ProgramOptions withParties()
{
    testkit::ProgramOptions options;
    options.moreRows = companyRows;
    return options;
}

// Each test gets its own signed-in program. A test opens the screen by form number, clicks New,
// fills the header and lines through the module's sets that the screen shares, and clicks Save.
// Whatever the program shows meanwhile comes back as a list of texts, so an empty list means
// nothing was shown, and the outcome is then read from the database.
class InvoiceScreenTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a signed-in session.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    TSalesInvForm* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, QStringLiteral("Invoice"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        // The cast gives null when the form did not open or is of another class, which is why
        // callers check the result before using it.
        return qobject_cast<TSalesInvForm*>(opened.screen);
    }
    // A disabled button ignores the click and the list is empty as well, so tests confirm a save
    // by what is stored or shown afterwards and not just by the absence of messages.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QStringList trigger(QAction* action)
    {
        return session.runAsUserAction([action] { action->trigger(); });
    }
    // This is the module's live set, not a copy: its current record is the voucher the screen
    // shows, and it changes when another voucher is opened or begun.
    ClientDataSet& header() { return dmAccounts().cdsTranHdrTrans; }
    ClientDataSet& lines() { return dmAccounts().cdsTranDetTrans; }
    // A message counts as a failure, so this is for values the rules accept without a word. The
    // check is not fatal, and the test goes on to show what else differs.
    void setHeader(const char* name, const QVariant& value)
    {
        const QStringList shown = session.runAsUserAction([&] { header().FieldByName(QLatin1String(name)).SetValue(value); });
        EXPECT_TRUE(shown.isEmpty()) << name << ": " << shown.join('|').toStdString();
    }
    // A line through the screen's Add button, filled as the grid fills it.
    void addLine(TSalesInvForm* screen, const QString& account, double amount, const QString& taxCode = {},
                 const QString& side = {})
    {
        EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
        // The fields are set in the order a user would fill them, with the side and tax code in
        // place before the amount, and Post comes last. Without a given side the line keeps the
        // one the program gave it.
        const QStringList shown = session.runAsUserAction([&] {
            lines().FieldByName("AC_CODE").SetValue(account);
            if (!side.isEmpty())
                lines().FieldByName("DR_CR").SetValue(side);
            if (!taxCode.isEmpty())
                lines().FieldByName("TAX_CODE").SetValue(taxCode);
            lines().FieldByName("FC_AMOUNT").SetValue(amount);
            lines().Post();
        });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The saved lines of the shown voucher as "account side amount", in serial order.
    QStringList savedLines()
    {
        // Amounts are written to three decimals, the precision of the base currency, so that they
        // compare as text without the noise of doubles. Rows the save made itself, such as tax and
        // rounding, are listed with the typed ones.
        QStringList found;
        for (QSqlQuery q = platform::db::execute(session.database(),
                                                 "SELECT TRIM(AC_CODE), DR_CR, AMOUNT FROM TRANDET WHERE TRAN_CODE = ? "
                                                 "AND TRAN_NO = ? ORDER BY SERIAL_NO",
                                                 {header().FieldByName("TRAN_CODE").AsInteger(),
                                                  header().FieldByName("TRAN_NO").AsInteger()});
             q.next();)
            found << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                    QString::number(q.value(2).toDouble(), 'f', 3));
        return found;
    }

    testkit::ProgramSession session{withParties()};
};

TEST_F(InvoiceScreenTest, AwkwardAmountsAreStoredToTheirCurrenciesAndTheLedgerAgrees)
{
    struct Case
    {
        int formNo;
        QString party;
        QString account;
        double amount;
        QString taxCode;
        QString currency;
        double rate;      // 0: the currency's own
        double reRate;    // 0: not re-rated before the save
        QString headerAmount;
        QStringList stored;
        bool inclusive = false;
        double onHeaderSide = 0;  // a second line on the header's own side
        QString headerSide = {};  // the side the header ends on, when it is not the type's
    };
    // In the first case 10 % of 10.005 is 1.0005, stored as 1.001, and the header is 11.006. In
    // dollars 10.01 becomes 36.762 and a tax of 1.00 becomes 3.673, together 40.435. The header of
    // 11.01 dollars is 40.434, so a line of 0.001 makes up the difference.
    const Case cases[] = {
        {1001, Customer, Sales, 10.005, "VAT", "", 0, 0, "11.006",
         {Sales + " C 10.005", OutputTax + " C 1.001"}},
        {1002, Supplier, Expense, 10.01, "VAT", "USD", 0, 0, "40.434",
         {Expense + " D 36.762", InputTax + " D 3.673", "33010001 C 0.001"}},
        {1001, Customer, Sales, 100, "N/A", "USD", 3.6725, 0, "367.250", {Sales + " C 367.250"}},
        {1001, Customer, Sales, 100, "N/A", "USD", 3.6725, 3.65, "365.000", {Sales + " C 365.000"}},
        {1001, Customer, Sales, 10.005, "VAT", "", 0, 0, "10.005",
         {Sales + " C 10.005", OutputTax + " C 0.910", Sales + " D 0.910"}, true},
        {1002, Supplier, Expense, 10.01, "N/A", "", 0, 0, "10.010", {Expense + " D 10.010", Expense + " C 20.020"},
         false, 20.02, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerAmount.toStdString());
        TSalesInvForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        setHeader("AC_CODE", c.party);
        // Currency, rate and the inclusive flag go in before the lines, so the lines are worked
        // out with them from the start. The later change of rate is a case of its own.
        if (!c.currency.isEmpty())
            setHeader("CURRENCY_CODE", c.currency);
        if (c.rate != 0)
            setHeader("CONV_RATE", c.rate);
        if (c.inclusive)
            setHeader("TAX_INCLUSIVE", QStringLiteral("Y"));
        addLine(screen, c.account, c.amount, c.taxCode);
        if (c.onHeaderSide != 0) {
            // The header's side is read before the line is added, while it is still the side of
            // the type. The check after it sees the side once the second line has turned the
            // balance round.
            addLine(screen, c.account, c.onHeaderSide, c.taxCode, header().FieldByName("DR_CR").AsString());
            EXPECT_EQ(header().FieldByName("DR_CR").AsString(), c.headerSide) << "the lines net below zero";
        }
        if (c.reRate != 0)
            setHeader("CONV_RATE", c.reRate);
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(QString::number(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?",
                                        {header().FieldByName("TRAN_NO").AsInteger()})
                                      .toDouble(),
                                  'f', 3),
                  c.headerAmount);
        EXPECT_EQ(savedLines(), c.stored);
        screen->close();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenTest, ASalesInvoiceAndAPurchaseWithTaxAndDiscountAreSavedPrintedAndCancelled)
{
    QTemporaryDir reports;
    // The reports folder is a global setting, so the old value is kept and put back at the end. In
    // the temporary folder the two layout names both hold the same built-in layout.
    const QString previousReports = gvACReportsPath;
    gvACReportsPath = reports.path();
    for (const char* name : {"Tax Invoice.rtm", "Tax Purchase.rtm"}) {
        QFile file(reports.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuiltInVoucherLayoutRtm(QStringLiteral("TypeA")));
    }
    QStringList written;
    // The finished file would otherwise be opened for the user. The hook notes its path and
    // reports success. It refers to a local list, so it is taken off again before the test
    // returns.
    dmFinRpt().openWrittenFile = [&written](const QString& path) {
        written << path;
        return true;
    };
    struct Case
    {
        int formNo;
        QString party;
        QString account;
        QString headerSide;
        QString discountAccount;
        // Balances are debit positive, so a supplier's is negative. This factor turns both
        // parties' balances into positive amounts that compare with the header.
        double partySign;
    };
    const Case cases[] = {{1001, Customer, Sales, "D", "52040006", 1}, {1002, Supplier, Expense, "C", "42010010", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formNo);
        TSalesInvForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        // The last two digits of the form number are the voucher type, 1 for form 1001 and 2 for
        // form 1002.
        EXPECT_EQ(screen->ATranCode, c.formNo % 100);
        EXPECT_EQ(screen->ShownVoucherNo(), 0) << "none of the type yet: an empty screen ready for New";
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        EXPECT_EQ(header().FieldByName("DR_CR").AsString(), c.headerSide);
        setHeader("AC_CODE", c.party);
        addLine(screen, c.account, 200, QStringLiteral("VAT"));
        // The second amount has a third decimal that counts in the base currency. It also serves
        // as the text looked for in the printed file.
        addLine(screen, c.account, 10.005, QStringLiteral("VAT"));
        EXPECT_EQ(lines().FieldByName("DR_CR").AsString(), c.headerSide == "D" ? QStringLiteral("C") : QStringLiteral("D"));
        setHeader("DISC_PERC", 10.0);
        // The "%" box is left (the boxes are hidden while tax is enabled; the rule is the same).
        EXPECT_TRUE(session.runAsUserAction([screen] { screen->cxdbtxtDiscPercExit(); }).isEmpty());
        EXPECT_GT(header().FieldByName("DISC_FC_AMOUNT").AsFloat(), 0);
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // Both rounds expect number 1, so each voucher type has its own numbering.
        EXPECT_EQ(screen->ShownVoucherNo(), 1);
        const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
        // Tax 10 % of each line after the discount, in one line on the type's tax account; the
        // discount a line of its own on the header's side.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99 AND AC_CODE IN (?, ?)",
                        {tranNo, OutputTax, InputTax})
                      .toInt(),
                  1);
        // The discount row must carry the same amount as the header's discount and stand on the
        // header's side. The TRIM is there because the shorter of the two literals comes back
        // padded to the length of the longer.
        EXPECT_EQ(value("SELECT TRIM(D.AC_CODE) || ' ' || D.DR_CR || ' ' || TRIM(IIF(D.AMOUNT = H.DISC_AMOUNT, 'same', 'other')) "
                        "FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                        "WHERE D.TRAN_NO = ? AND D.TRAN_TYPE_ID = 99 AND D.AC_CODE = ?",
                        {tranNo, c.discountAccount})
                      .toString(),
                  c.discountAccount + " " + c.headerSide + " same");
        // The party owes, or is owed, the header amount less the discount, since the discount has
        // a row of its own.
        EXPECT_DOUBLE_EQ(c.partySign * value("SELECT SUM(CUR_AMOUNT) FROM ACBALANCE WHERE AC_CODE = ?", {c.party}).toDouble(),
                         value("SELECT AMOUNT - DISC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble());

        // The handler has to be set before the click, because the click does not return until the
        // dialog is closed. The cast to a reference throws if some other dialog opens.
        session.answers().handleModal([](QDialog& dialog) {
            auto& print = dynamic_cast<TVchPrnDlgForm&>(dialog);
            print.chooseOutput("PDF");
            print.cxbtnPrint->click();
        });
        QStringList printed = click(screen->btnPrint);
        EXPECT_EQ(printed.value(0), "Print");
        ASSERT_EQ(written.size(), 1);
        // The last argument makes the tool write the text to its standard output, so no second
        // file is needed.
        const QString text = testkit::runTool(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-layout"), written[0], QStringLiteral("-")})
                                 .out;
        EXPECT_TRUE(text.contains("10.005")) << text.toStdString();
        // The list is emptied so that the next round again finds exactly one file.
        written.clear();

        const QStringList beforeCancel = savedLines();
        // Two answers are queued because two questions are asked, and they must be in place before
        // the click.
        session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
        const QStringList cancelled = click(screen->btnDelete);
        EXPECT_EQ(savedLines(), beforeCancel) << "a cancelled voucher keeps its rows, generated ones too";
        EXPECT_EQ(cancelled, (QStringList{"Are you sure to cancel this transaction ?", "Confirm..?"}));
        EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "C");
        // This asks whether the image is shown within its screen, which holds even if the screen
        // itself is not visible on a display.
        EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
        // The voucher is the party's first and only one, so cancelling it must bring the balance
        // back to zero.
        EXPECT_DOUBLE_EQ(value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ?", {c.party}).toDouble(),
                         0);
        screen->close();
    }
    dmFinRpt().openWrittenFile = nullptr;
    gvACReportsPath = previousReports;
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenTest, ARowTheDatabaseRefusesKeepsTheTypedInvoiceWithTheError)
{
    // The trigger makes each insert of a line fail inside the database, past the checks of the
    // screen, so the test reaches the failure of a save that has already begun.
    platform::db::execute(session.database(), "CREATE EXCEPTION TEST_REFUSAL 'no invoice lines today'");
    platform::db::execute(session.database(),
                          "CREATE TRIGGER TEST_REFUSE FOR TRANDET BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSAL; END");
    TSalesInvForm* screen = open(1001);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    setHeader("AC_CODE", Customer);
    addLine(screen, Sales, 10.005, QStringLiteral("VAT"));
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("Error: ")) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains("no invoice lines today")) << shown.front().toStdString();
    // Neither a header nor a log row remains, so the failed save is undone as a whole and not just
    // at the line.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt() + value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1").toInt(),
              0);
    // One line, not two: the tax line made for the save is not left among the typed ones, where a
    // second attempt could add it again.
    EXPECT_EQ(lines().RecordCount(), 1) << "the typed line stays";
    EXPECT_EQ(header().FieldByName("AC_CODE").AsString(), Customer);
    EXPECT_TRUE(screen->btnSave->isEnabled());

    platform::db::execute(session.database(), "DROP TRIGGER TEST_REFUSE");
    // The same click works once the trigger is gone, without retyping. The invoice gets number 1,
    // so the failed attempt used up none.
    const QStringList again = click(screen->btnSave);
    ASSERT_TRUE(again.isEmpty()) << again.join('|').toStdString();
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET").toInt(), 2) << "the line and its tax";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenTest, DocumentsOfTheVoucherAndItsJobAndTheJobListOfTheLinesDepartment)
{
    platform::db::execute(session.database(), "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('AIR', 'AIR FREIGHT')");
    platform::db::execute(session.database(), "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEA', 'SEA FREIGHT')");
    // Two jobs go to AIR and one to SEA, so a list of two tells the department's jobs from the
    // full list of three.
    for (const char* job : {"A-1", "A-2"})
        platform::db::execute(session.database(), "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AIR', ?, 'O')",
                              {QLatin1String(job)});
    platform::db::execute(session.database(), "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SEA', 'S-1', 'O')");
    TSalesInvForm* screen = open(1001);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    setHeader("AC_CODE", Customer);
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    lines().FieldByName("AC_CODE").SetValue(Sales);
    lines().FieldByName("DEPTCODE").SetValue(QStringLiteral("AIR"));
    // The column's own handlers are called directly, in place of moving through the grid. Both
    // must be set, or calling them would throw.
    const ui::GridColumn* spec = screen->cxgrdAcEntry->columnSpec(QStringLiteral("JOB_NO"));
    ASSERT_TRUE(spec && spec->onEditStart && spec->onLeave);
    const ui::GridColumn& job = *spec;
    job.onEditStart(*screen->cxgrdAcEntry);
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    EXPECT_EQ(jobs.RecordCount(), 2) << "the jobs of the line's department";
    // Leaving the cell takes the narrowing off the lookup, which the rest of the program shares.
    job.onLeave(*screen->cxgrdAcEntry);
    EXPECT_EQ(jobs.RecordCount(), 3);
    // A job picked for a line without department brings its department.
    lines().FieldByName("DEPTCODE").SetValue(QVariant());
    job.onEditStart(*screen->cxgrdAcEntry);
    // This stands in for picking the row in the list. It can be found because a line without a
    // department is offered the jobs of both departments.
    ASSERT_TRUE(jobs.Locate(QStringLiteral("JOB_NO"), QStringLiteral("S-1")));
    lines().FieldByName("JOB_NO").SetValue(QStringLiteral("S-1"));
    EXPECT_EQ(lines().FieldByName("DEPTCODE").AsString(), QStringLiteral("SEA"));
    lines().FieldByName("FC_AMOUNT").SetValue(10.01);
    lines().Post();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();

    // One attachment of the voucher, one of its job and one of another job, where the company
    // keeps its attachments.
    gvDocDatabase = false;  // the scratch company has no document database of its own
    const DocumentConnection store;
    // An attachment belongs either to a voucher, by type and number, or to a job, by its number.
    // The columns that do not apply stay null.
    const auto attach = [&](const char* name, const QVariant& tranCode, const QVariant& no, const QVariant& jobNo) {
        platform::db::execute(store.database(),
                              "INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME, TRAN_CODE, TRAN_NO, JOB_NO) "
                              "VALUES (GEN_ID(DOC_ID, 1), ?, ?, ?, ?)",
                              {QLatin1String(name), tranCode, no, jobNo});
    };
    attach("Invoice copy", 1, tranNo, QVariant());
    attach("Airway bill", QVariant(), QVariant(), QStringLiteral("S-1"));
    attach("Other job", QVariant(), QVariant(), QStringLiteral("A-2"));
    QStringList listed;
    // The handler walks the list the window has loaded and copies the names out before closing it,
    // as the window's data set cannot be counted on after the click returns.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& documents = dynamic_cast<TDocumentsForm&>(dialog);
        for (documents.fdqDocuments.First(); !documents.fdqDocuments.Eof(); documents.fdqDocuments.Next())
            listed << documents.fdqDocuments.FieldByName("ATTACH_NAME").AsString();
        dialog.reject();
    });
    const QStringList shown = click(screen->btnDocuments);
    EXPECT_EQ(shown.value(0), "Documents") << shown.join('|').toStdString();
    // Sorted here, so the test does not depend on the order in which the window lists its
    // documents.
    listed.sort();
    // The airway bill is found through job S-1 on the invoice's line. The document of A-2 stays
    // out although that job exists too.
    EXPECT_EQ(listed, (QStringList{"Airway bill", "Invoice copy"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenTest, EnterInTheEmptyAccountBoxSearchesAndABranchsUserEntersItsBranch)
{
    platform::db::execute(session.database(), "INSERT INTO BRANCH (BRANCH_CODE, BRANCH_NAME) VALUES ('DXB', 'Dubai')");
    // Both settings are globals, so their old values are kept. They are put back right after the
    // save and before its result is asserted, so a refused save does not leave branches switched
    // on.
    const bool branches = gvBranchEnabled;
    const QString ownBranch = gvSignedInUser.branchCode;
    gvBranchEnabled = true;
    gvSignedInUser.branchCode = QStringLiteral("DXB");
    TSalesInvForm* screen = open(1001);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->cmbBranch->isVisibleTo(screen));
    EXPECT_FALSE(screen->cmbBranch->isEnabled()) << "a branch's user keeps to his branch";

    // In browse nothing is searched; in a new voucher Enter in either empty box opens the search.
    const auto enter = [&](QLineEdit* box) {
        return session.runAsUserAction([box] {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    const QStringList browsing = enter(screen->cxdbbeAcCode);
    EXPECT_TRUE(browsing.isEmpty()) << browsing.join('|').toStdString();
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    // The code is trimmed because the stored value can come padded to the width of its column.
    EXPECT_EQ(header().FieldByName("BRANCH_CODE").AsString().trimmed(), QStringLiteral("DXB"));
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{screen->cxdbbeAcCode, screen->cxdbeAcName}) {
        QString opened;
        // A handler is set for each box in turn. It notes the class of the window that opened and
        // rejects it, so no account is chosen and the second box is still empty when its turn
        // comes.
        session.answers().handleModal([&opened](QDialog& dialog) {
            opened = QLatin1String(dialog.metaObject()->className());
            dialog.reject();
        });
        enter(box);
        EXPECT_EQ(opened, "TSearchExForm") << box->objectName().toStdString();
    }
    setHeader("AC_CODE", Customer);
    // No handler is set for this one, as no window is expected, and the account must come through
    // the key press unchanged.
    const QStringList holding = enter(screen->cxdbbeAcCode);
    EXPECT_TRUE(holding.isEmpty()) << "a box holding an account does not search: " << holding.join('|').toStdString();
    EXPECT_EQ(header().FieldByName("AC_CODE").AsString().trimmed(), Customer);

    setHeader("CURRENCY_CODE", QStringLiteral("USD"));
    setHeader("CONV_RATE", 3.6725);
    addLine(screen, Sales, 10.01, QStringLiteral("N/A"));
    const QStringList saved = click(screen->btnSave);
    gvBranchEnabled = branches;
    gvSignedInUser.branchCode = ownBranch;
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    EXPECT_EQ(value("SELECT TRIM(BRANCH_CODE) FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("DXB"));
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {tranNo}).toDouble(), 36.762)
        << "10.01 dollars at 3.6725, to the fils";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenTest, ACreditNoteIsAllocatedAgainstTheInvoiceItCredits)
{
    // The screen is returned still open, because the caller reads the voucher's number from the
    // shared header set. The null is cast so that both returns of the lambda have the same type.
    const auto saveVoucher = [&](int formNo, double amount) {
        TSalesInvForm* screen = open(formNo);
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return static_cast<TSalesInvForm*>(nullptr);
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        setHeader("AC_CODE", Customer);
        addLine(screen, Sales, amount, QStringLiteral("N/A"));
        EXPECT_TRUE(click(screen->btnSave).isEmpty());
        return screen;
    };
    TSalesInvForm* invoiceScreen = saveVoucher(1001, 10.005);
    ASSERT_NE(invoiceScreen, nullptr);
    // The number is read before the credit note is begun, since the same header set then moves on
    // to the new voucher.
    const int invoiceNo = header().FieldByName("TRAN_NO").AsInteger();
    invoiceScreen->close();
    TSalesInvForm* screen = saveVoucher(1011, 4.001);
    ASSERT_NE(screen, nullptr);
    const int noteNo = header().FieldByName("TRAN_NO").AsInteger();
    EXPECT_TRUE(screen->btnAllocate->isEnabled());
    // The handler waits for the allocation window. It finds the invoice among the open items by
    // type and number, applies the whole 4.001 of the note and confirms.
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = dynamic_cast<TAllocForm&>(dialog);
        ClientDataSet& items = form.workingSet->cdsUnalloc;
        ASSERT_TRUE(items.Locate("TRAN_CODE;TRAN_NO", QVariantList{1, invoiceNo}));
        items.Edit();
        items.FieldByName("APPLIED_FC_AMOUNT").SetValue(4.001);
        items.Post();
        form.btnOK->click();
    });
    // The menu names the header's account and the focused line's.
    screen->AllocateMenuPopup();
    EXPECT_EQ(screen->Header1->text(), QStringLiteral("Header A/c (%1)").arg(Customer));
    EXPECT_EQ(screen->Detail1->text(), QStringLiteral("Detail A/c (%1)").arg(Sales));
    gvCanEdit = false;
    // Without the right to edit, the menu entry ends in the message alone and no window opens. The
    // handler set above is therefore still there for the later call that does open one.
    EXPECT_EQ(trigger(screen->Header1), QStringList{"Edit access denied."});
    gvCanEdit = true;
    EXPECT_TRUE(trigger(screen->Detail1).isEmpty()) << "the sales account is not allocated bill-wise";
    EXPECT_EQ(trigger(screen->Header1), QStringList{"Billwise Allocation"});
    // The invoice of 10.005 less the 4.001 applied leaves 6.004 open.
    EXPECT_EQ(QString::number(value("SELECT BAL_FC_AMOUNT FROM UNALLOC WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {invoiceNo})
                                  .toDouble(),
                              'f', 3),
              "6.004");
    // A used-up voucher may be missing from the open items or be there with nothing left. The
    // COALESCE takes both as 0.
    EXPECT_DOUBLE_EQ(
        value("SELECT COALESCE(SUM(ABS(BAL_FC_AMOUNT)), 0) FROM UNALLOC WHERE TRAN_CODE = 11 AND TRAN_NO = ?", {noteNo})
            .toDouble(),
        0)
        << "the note is used up";
    // Allocated against, the invoice is neither allocated from nor cancelled.
    screen->close();
    TSalesInvForm* again = open(1001);
    ASSERT_NE(again, nullptr);
    const QStringList refused = trigger(again->Header1);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().startsWith("Cannot Edit !\rRemove Allocation and proceed.\r")) << refused.front().toStdString();
    session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
    const QStringList shown = click(again->btnDelete);
    // The refusal is the third text: the two questions are asked and answered with Yes first, and
    // the allocation is found after that.
    EXPECT_EQ(shown.value(2), "Cannot Cancel this transaction.\rSome amount is allocated.") << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {invoiceNo}).toString(), "A");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// A line on another party's account is allocated from the invoice against that party's open
// items, under the line's own serial number.
TEST_F(InvoiceScreenTest, ALineOnAPartyIsAllocatedAgainstThatPartysOpenItems)
{
    // A second customer, wanted by this test alone, so it is inserted here and not in companyRows.
    const QString other = QStringLiteral("12010092");
    platform::db::execute(session.database(),
                          "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Dune Cargo', '1201')", {other});
    TSalesInvForm* screen = open(1001);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    setHeader("AC_CODE", other);
    addLine(screen, Sales, 10.005, QStringLiteral("N/A"));
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int billNo = header().FieldByName("TRAN_NO").AsInteger();
    // The same screen goes straight on to a second voucher, so the number of the first had to be
    // read above.
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    setHeader("AC_CODE", Customer);
    addLine(screen, Sales, 20.02, QStringLiteral("N/A"));
    // The line stands on the credit side by default, opposite the debit of the other party's bill,
    // and so can be set against it.
    addLine(screen, other, 4.001, QStringLiteral("N/A"));
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    // The menu works on the current line. Without moving to the party's line it could name another
    // account.
    ASSERT_TRUE(lines().Locate("AC_CODE", other));
    // The serial number is kept now, to find the allocation row below by the line it came from.
    const int serial = lines().FieldByName("SERIAL_NO").AsInteger();
    screen->AllocateMenuPopup();
    EXPECT_EQ(screen->Detail1->text(), QStringLiteral("Detail A/c (%1)").arg(other));
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = dynamic_cast<TAllocForm&>(dialog);
        ClientDataSet& items = form.workingSet->cdsUnalloc;
        ASSERT_TRUE(items.Locate("TRAN_CODE;TRAN_NO", QVariantList{1, billNo}));
        items.Edit();
        items.FieldByName("APPLIED_FC_AMOUNT").SetValue(4.001);
        items.Post();
        form.btnOK->click();
    });
    EXPECT_EQ(trigger(screen->Detail1), QStringList{"Billwise Allocation"});
    // The other party's bill of 10.005 is reduced by 4.001 to 6.004, though the invoice paying it
    // is made out to the first customer.
    EXPECT_EQ(QString::number(value("SELECT BAL_FC_AMOUNT FROM UNALLOC WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {billNo})
                                  .toDouble(),
                              'f', 3),
              "6.004");
    // The row is stored under the line's serial number, so the amount counts as the line's and not
    // as the header's.
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE TRAN_CODE = 1 AND TRAN_NO = ? AND SERIAL_NO = ?",
                    {tranNo, serial})
                  .toInt(),
              1)
        << "the line's own item";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The test that starts the workstations passes the company file and the path of the start file to
// them through these environment variables.
const char* const CompanyVariable = "ZENTU_SALES_INVOICE_COMPANY";
const char* const StartVariable = "ZENTU_SALES_INVOICE_START";
// Marks the workstation's own reports among the output of the test framework, which goes to the
// same stream.
const QString Mark = QStringLiteral("SALES-INVOICE-WORKSTATION ");
// Both sides use this number: a workstation for its loop, and the starting test for how many saves
// it expects.
constexpr int SavesEach = 10;

// One workstation: started by the test below, never on its own.
TEST(SalesInvoiceWorkstation, SavesInvoicesIntoTheCompanyItIsGiven)
{
    const QString company = qEnvironmentVariable(CompanyVariable);
    // In an ordinary run of all tests the variable is not set, and this test is skipped.
    if (company.isEmpty())
        GTEST_SKIP() << "a workstation of TwoWorkstationsSavingInvoicesAtOnce, started by it";
    testkit::ProgramSession session({}, company);
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    auto* screen = qobject_cast<TSalesInvForm*>(session.openForm("AC", 1001).screen);
    ASSERT_NE(screen, nullptr);
    const auto report = [](const QString& line) {
        std::printf("%s%s\n", qPrintable(Mark), qPrintable(line));
        // Output to a pipe is buffered in blocks. Without the flush the word "ready" could stay in
        // the buffer while the other side waits for it.
        std::fflush(stdout);
    };
    report(QStringLiteral("ready"));
    // Both workstations wait here until the start file appears, so that signing in does not spread
    // their saves apart and they meet at the database.
    while (!QFile::exists(qEnvironmentVariable(StartVariable)))
        QThread::msleep(20);
    for (int save = 0; save < SavesEach; ++save) {
        // Every second invoice is in dollars, with an amount to match its decimals. The entry runs
        // as one user action, and any message during it fails the test before a save is tried.
        const QStringList entered = session.runAsUserAction([&] {
            screen->btnNew->click();
            ClientDataSet& h = dmAccounts().cdsTranHdrTrans;
            h.FieldByName("AC_CODE").SetValue(Customer);
            if (save % 2 == 1)
                h.FieldByName("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            screen->cxbtnAdd->click();
            ClientDataSet& l = dmAccounts().cdsTranDetTrans;
            l.FieldByName("AC_CODE").SetValue(Sales);
            l.FieldByName("TAX_CODE").SetValue(QStringLiteral("VAT"));
            l.FieldByName("FC_AMOUNT").SetValue(save % 2 == 1 ? 10.01 : 10.005);
            l.Post();
        });
        ASSERT_TRUE(entered.isEmpty()) << entered.join('|').toStdString();
        const QStringList shown = session.runAsUserAction([&] { screen->btnSave->click(); });
        if (shown.isEmpty()) {
            report(QStringLiteral("saved %1").arg(screen->ShownVoucherNo()));
        } else {
            // A refused save is reported and not tried again. Undo then drops the typed voucher,
            // so the next round can begin with New.
            report(QStringLiteral("refused ") + shown.join('|'));
            session.runAsUserAction([&] { screen->btnUndo->click(); });
        }
    }
}

TEST_F(InvoiceScreenTest, TwoWorkstationsSavingInvoicesAtOnceGetEveryNumberOnce)
{
    QTemporaryDir flags;
    ASSERT_TRUE(flags.isValid());
    const QString start = flags.filePath("start");
    // The path becomes empty if the file is not there, and the check below then stops the test
    // before any process is started.
    const QString company = QFileInfo(session.databaseFolder() + "/DB_TST.FDB").canonicalFilePath();
    ASSERT_FALSE(company.isEmpty());
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int seat = 0; seat < 2; ++seat) {
        // A process object can be neither copied nor moved, so the vector holds pointers to them.
        // Each gets its own copy of the environment with the two variables added.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(CompanyVariable, company);
        environment.insert(StartVariable, start);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // The workstation is this same test program, limited by the filter to the one test above,
        // so it runs the same code as a separate process.
        process->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SalesInvoiceWorkstation.*"});
        ASSERT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
        workstations.push_back(std::move(process));
    }
    std::vector<QString> output(workstations.size());
    // Output arrives in pieces that can end in the middle of a line, so it is added up for each
    // workstation and searched as a whole.
    const auto readAll = [&] {
        for (size_t seat = 0; seat < workstations.size(); ++seat)
            output[seat] += QString::fromLocal8Bit(workstations[seat]->readAll());
    };
    // Each round waits up to 10 ms for each of the two processes, so 6000 rounds give them about
    // two minutes to sign in. The loop ends as soon as both have reported ready.
    for (int waited = 0; waited < 6000; ++waited) {
        for (const auto& process : workstations)
            process->waitForReadyRead(10);
        readAll();
        if (std::all_of(output.begin(), output.end(), [](const QString& out) { return out.contains(Mark + "ready"); }))
            break;
    }
    // Creating the file is the signal. It stays empty, as the workstations look only at whether it
    // exists.
    QFile(start).open(QIODevice::WriteOnly);
    for (const auto& process : workstations)
        EXPECT_TRUE(process->waitForFinished(180000));
    // What was written between the last reading and the end of the processes is still waiting to
    // be read, and with it most of the reports.
    readAll();
    std::vector<int> numbers;
    for (size_t seat = 0; seat < workstations.size(); ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(workstations[seat]->exitCode(), 0) << output[seat].toStdString();
        for (const QString& line : output[seat].split('\n')) {
            const QString said = line.startsWith(Mark) ? line.mid(Mark.size()).trimmed() : QString();
            if (said.startsWith("saved ")) {
                // The number follows the six characters of "saved ", so "saved 12" gives 12.
                numbers.push_back(said.mid(6).toInt());
            } else if (said.startsWith("refused ")) {
                // The one refusal accepted is that the other user is saving at that moment. Any
                // other text is a failure.
                EXPECT_EQ(said, "refused Error: " + voucher_save::OtherUserSaving);
            }
        }
    }
    // Two times ten saves less one: at most one refusal is tolerated, so at least 19 numbers must
    // have come in.
    EXPECT_GE(numbers.size(), size_t(2 * SavesEach - 1)) << "hardly any save refused";
    std::sort(numbers.begin(), numbers.end());
    // The numbers of both workstations together must run from 1 without a gap. With 19 saves that
    // is 1 to 19, so a refused save must not use up a number either.
    std::vector<int> expected(numbers.size());
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected) << "no number twice, none left out";
    // The table must agree with the reports: as many rows as reported saves, and as many different
    // numbers as rows.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT VOUCHER_NO) || ' ' || COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 1").toString(),
              QString("%1 %1").arg(numbers.size()));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
