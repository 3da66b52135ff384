/*
 * Gives the ledger tests a running program to work in: it seeds master rows, enters vouchers and
 * reads printed reports back as text. Vouchers go through the accounts data module and its own
 * save, so the ledger rows a test checks are made by the program and not by the test. Printouts
 * take the way from the current preview tab to a PDF and from there to plain text. Expected
 * amounts should pass through rounded(), which follows the company's decimals. Signing in comes
 * first, as SetUp() checks, and a preview has to be the current tab when its text is read.
 */
#include "LedgerProgram.h"

#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "testkit/PdfTools.h"

#include <QCoreApplication>

namespace ledgertest {

using platform::db::execute;

void LedgerProgram::SetUp()
{
    ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
}

// The rows are added by a callback that receives the database. The jobs differ in what a selection
// may look at: J0002 has status 'C', and J0003 has status 'X' and no date.
testkit::ProgramOptions LedgerProgram::options()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, LOCAL_OVERSEAS) "
                    "VALUES ('12010001', 'GULF TRADERS', '1201', 'O')");
        execute(db, "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('OPS', 'OPERATIONS')");
        execute(db, "INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S01', 'AHMED')");
        execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS, SALESMAN_CODE) "
                    "VALUES ('OPS', 'J0001', '2023-03-01', 'SEA IMPORT', 'O', 'S01')");
        execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS, SALESMAN_CODE) "
                    "VALUES ('OPS', 'J0002', '2023-04-01', 'AIR EXPORT', 'C', 'S01')");
        execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, STATUS, SALESMAN_CODE) "
                    "VALUES ('OPS', 'J0003', 'UNDATED', 'X', 'S01')");
        execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS, SALESMAN_CODE) "
                    "VALUES ('OPS', 'J0005', '2023-05-01', 'TRUCKING', 'O', 'S01')");
        // The bank's opening stands in its balance only, as a credit of 40.
        execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, '12030003', -40, 0)");
    };
    return options;
}

// Enters a voucher as the entry screen would, by filling the module's header and detail datasets,
// and returns its transaction number. The order matters: the code's defaults are loaded and an
// empty voucher opened before a header row is appended. A refused save is recorded as a failure
// with the program's error, and the number is returned all the same.
int LedgerProgram::save(const Voucher& v)
{
    TdmAccounts& dm = dmAccounts();
    gvCanAdd = gvCanEdit = true;
    gvTranCode = v.code;
    dm.GetTranControlDefaults(v.code);
    dm.OpenVoucher(v.code, 0);
    dm.cdsTranHdrTrans.Append();
    auto header = [&dm](const char* name) -> platform::db::Field& {
        return dm.cdsTranHdrTrans.FieldByName(QLatin1String(name));
    };
    header("AC_CODE").SetValue(v.account);
    header("VOUCHER_DATE").SetValue(v.date.startOfDay());
    // A rate of 1 leaves the currency at its default; any other rate makes the voucher one in USD.
    if (v.rate != 1) {
        header("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
        header("CONV_RATE").SetValue(v.rate);
    }
    if (v.discountPercent != 0)
        header("DISC_PERC").SetValue(v.discountPercent);
    if (!v.refDocNo.isEmpty())
        header("REF_DOC_NO").SetValue(v.refDocNo);
    if (!v.salesman.isEmpty())
        header("SALESMAN_CODE").SetValue(v.salesman);
    for (const Line& l : v.lines) {
        dm.cdsTranDetTrans.Append();
        auto line = [&dm](const char* name) -> platform::db::Field& {
            return dm.cdsTranDetTrans.FieldByName(QLatin1String(name));
        };
        line("AC_CODE").SetValue(l.account);
        line("DR_CR").SetValue(QLatin1String(l.side));
        // Tests the first character, so an empty text means no tax code, and a null pointer is not
        // allowed. The department below is written only along with a job.
        if (*l.tax)
            line("TAX_CODE").SetValue(QLatin1String(l.tax));
        if (*l.job) {
            line("DEPTCODE").SetValue(QLatin1String(l.dept));
            line("JOB_NO").SetValue(QLatin1String(l.job));
        }
        // Only the voucher-currency amount is entered; the base amount is left to the program.
        line("FC_AMOUNT").SetValue(l.amount);
        dm.cdsTranDetTrans.Post();
    }
    const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    return saved.tranNo;
}

// Knows two kinds of preview screen and gives an empty text when the current tab is neither. The
// column spacing is kept, so callers match gaps with \s+.
QString LedgerProgram::previewText(const QString& name)
{
    TMainForm& main = program.main();
    QWidget* screen = main.page(main.cxPgMain->currentIndex())->screen.data();
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    if (auto* tab = qobject_cast<TPreviewRBForm*>(screen))
        report::writePdf(tab->preview->document(), pdf);
    else if (auto* grid = qobject_cast<TdxPrintPreviewForm*>(screen))
        report::writePdf(grid->document(), pdf);
    else
        return {};
    return pdfText(pdf);
}

void LedgerProgram::closeScreen(QWidget* screen)
{
    screen->close();
    // Handles what closing has queued before the test goes on; the pointer should not be used
    // afterwards.
    QCoreApplication::processEvents();
}

QString LedgerProgram::pdfText(const QString& pdf)
{
    // The final "-" sends the text to standard output, and -layout keeps a label and its amount on
    // one line.
    return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

double LedgerProgram::rounded(double value)
{
    // With three decimals, 10.01 * 3.6725 = 36.761725 becomes 36.762.
    return RoundN(dmAccounts().AC_BaseCurrencyDecimals(), value);
}

// Opening plus movement of year 1, with credits negative: the bank's seeded opening alone gives
// -40. The inner COALESCE guards single empty columns, the outer one an account without a row,
// which gives 0.
double LedgerProgram::yearEndBalance(const QString& account)
{
    return rounded(platform::db::selectValue(program.database(),
                                             "SELECT COALESCE(SUM(COALESCE(OP_AMOUNT, 0) + COALESCE(CUR_AMOUNT, 0)), 0) "
                                             "FROM ACBALANCE WHERE FIN_YR_CODE = 1 AND AC_CODE = ?",
                                             {account})
                       .toDouble());
}

} // namespace ledgertest
