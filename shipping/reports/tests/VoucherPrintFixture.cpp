/*
 * Prepares a scratch company with a customer, a sea job and an air job, writes invoices straight
 * into its tables, prints them through the program's shipping voucher module and reads the output
 * back. A test first stores a document and then prints it by the same transaction code and voucher
 * number. The resulting file name feeds the readers, which extract the page text or the QR code,
 * and the code's base64 content can be split into its fields. The module belongs to the program
 * and not to the fixture, so its settings are made before each test and its callback is removed
 * afterwards.
 */
#include "VoucherPrintFixture.h"

#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "platform/db/Query.h"
#include "shipping/reports/VoucherPrintModule.h"
#include "testkit/PdfTools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Customer, SeaJobNo and AirJobNo are bound as parameters so that these rows and the documents
// written later share the same keys.
testkit::ProgramOptions VoucherPrintFixture::withRows()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        using platform::db::execute;
        execute(db,
                "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON, ADDRESS1, ADDRESS2, TELEPHONE1, "
                "FACSIMILE, EMAIL, CR_PERIOD, REGNO1) VALUES (?, 'Gulf Traders', '1201', 'Omar', 'PO Box 77', 'Dubai', "
                "'04-2223333', '04-2224444', 'omar@gulf.example', 30, '100200300400500')",
                {Customer});
        execute(db, "INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1, ADDRESS2, TELEPHONE1, FACSIMILE, "
                    "CONTACT_PERSON) VALUES (9, 'Desert Imports LLC', 'Warehouse 4', 'Jebel Ali', '04-8889999', "
                    "'04-8880000', 'Sara')");
        execute(db, "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, VESSEL_NAME, "
                    "VOYAGE_NO) VALUES (5, ?, 'SI', '2023-03-01', 'O', 'SI', 'MSC AURORA', 'V12')",
                {SeaJobNo});
        execute(db, "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, SHIPPER, CONSIGNEE, NOTIFY, DESC_GOODS) VALUES "
                    "(5, 1, 'HBL-1', 'SEA SHIPPER CO', 'SEA CONSIGNEE CO', 'SEA NOTIFY CO', 'AUTO PARTS')");
        // The air job names its parties on the master and again, differently, on the house row
        // below, so a printed text shows which of the two it was taken from.
        execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, SHIPPER, "
                    "CONSIGNEE, ROUTE, ORIGIN_PORTKEY, DEST_PORTKEY, CHARGABLE_WT) VALUES (7, ?, 'A6', '2023-03-02', "
                    "'O', 'AI', 'AIR MASTER SHIPPER', 'AIR MASTER CONSIGNEE', 'BAH-AUH', 1, 2, 120)",
                {AirJobNo});
        execute(db, "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAWB_NO, SHIPPER, CONSIGNEE, ITEM_DESC) VALUES "
                    "(7, 1, 'HAWB-9', 'AIR HOUSE SHIPPER', 'AIR HOUSE CONSIGNEE', 'SPARE PARTS')");
        // There is no condition, so the values go to each COMPANY row already present; the
        // statement does not create one.
        execute(db, "UPDATE COMPANY SET VAT_REGNO = '300012345600003', BANK_NAME1 = 'Emirates Bank'");
    };
    return options;
}

void VoucherPrintFixture::SetUp()
{
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    // Records the file name and reports success in place of opening the file, so a test can check
    // what would have been shown.
    module().openWrittenFile = [this](const QString& file) {
        opened << file;
        return true;
    };
    // Starting values for each test. print() overwrites SendOutput with its own argument.
    module().SendOutput = QStringLiteral("PDF");
    module().VchRtmName = QStringLiteral("Invoice.rtm");
    module().PrintCompDet = true;
}

void VoucherPrintFixture::TearDown()
{
    // The callback captures this fixture, and the module may be used after it is gone, so it must
    // not stay installed.
    module().openWrittenFile = nullptr;
}

// Looks the module up on each call and throws if another kind is installed, so a wrong setup is
// reported plainly instead of through a null reference.
TShippingVoucherPrint& VoucherPrintFixture::module() const
{
    auto* installed = dynamic_cast<TShippingVoucherPrint*>(&dmShippingRpt());
    if (!installed)
        throw std::logic_error("the program has not installed the shipping voucher printing");
    return *installed;
}

QVariant VoucherPrintFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(session.database(), sql, params);
}

void VoucherPrintFixture::exec(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(session.database(), sql, params);
}

void VoucherPrintFixture::writeDocument(const Document& d) const
{
    // Code 1 with voucher 5 gives 1005. Keys stay distinct while voucher numbers are below 1000;
    // code 1 with voucher 1005 would collide with code 2 and voucher 5, both 2005.
    const int invKey = 1000 * d.tranCode + d.voucherNo;
    // AMOUNT is the total without tax: a total of 105 with tax 5 stores 100, 5 and 105. An empty
    // cash type is written as NULL.
    exec("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_NO, "
         "HOUSE_KEY, HOUSE_NO, MASTER_NO, ADDR_TO, ADDR_KEY, CASH_TYPE, CURR_CODE, EXCH_RATE, AMOUNT, DISCOUNT, "
         "TAX_AMOUNT, TOTAL_AMOUNT, TRAN_STATUS, FIN_YR_CODE, INV_TYPE) VALUES (?, ?, '2023-03-10 14:25:00', ?, ?, ?, ?, "
         "?, ?, 'HBL-1', 'MBL-1', ?, ?, ?, 'AED', 0.1, ?, 0, ?, ?, 'A', 1, ?)",
         {invKey, d.voucherNo, d.tranCode, invKey, Customer, d.jobType, d.jobNo, d.houseKey, d.addrTo, d.addrKey,
          d.cashType.isEmpty() ? QVariant() : QVariant(d.cashType), d.total - d.tax, d.tax, d.total, d.invType});
    int slKey = 0;
    // Lines are numbered from 1 in the order given. The weight is fixed at 1 and the rate equals
    // the total, so weight times rate agrees with it. An empty tax code or a charge key of 0
    // becomes NULL.
    for (const Line& line : d.lines)
        exec("INSERT INTO S_INVDET (INV_KEY, SL_KEY, NARRATION, WEIGHT, RATE, TOTAL, TAX_CODE, TAX_PERC, JOB_NO, "
             "CHARGEKEY) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
             {invKey, ++slKey, line.narration, line.total, line.total,
              line.taxCode.isEmpty() ? QVariant() : QVariant(line.taxCode), line.taxPerc, d.jobNo,
              line.chargeKey ? QVariant(line.chargeKey) : QVariant()});
}

// Expects printing to show no message, and returns the name the module last recorded.
QString VoucherPrintFixture::print(int tranCode, int voucherNo, const QString& output)
{
    module().SendOutput = output;
    const QStringList shown = session.runAsUserAction([&] { module().PrintINVVoucher(tranCode, voucherNo); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    return module().LastFileName;
}

QString VoucherPrintFixture::pdfText(const QString& pdf)
{
    return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

// Renders page 1 at 200 dpi and scans the picture. An empty result means that no page was rendered
// or no code was read.
QString VoucherPrintFixture::qrOfPdf(const QString& pdf)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    testkit::runTool(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
    // The tool adds a page number to the base name, so the picture is found by pattern instead of
    // by a fixed name.
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    if (pages.isEmpty())
        return {};
    const testkit::ToolRun read =
        testkit::runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                     dir.filePath(pages.first())});
    return read.out.trimmed();
}

// Splits records of a tag byte, a length byte and the value. The bytes 1, 2, "AB", 2, 1, "C" give
// "AB" at offset 0, then a step of 2 + 2 to offset 4 gives "C". The length is read as unsigned,
// otherwise values of 128 bytes or more would step backwards where char is signed.
QStringList VoucherPrintFixture::tlvValues(const QString& base64)
{
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QStringList values;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2 + quint8(bytes[i + 1])) {
        // Tags must run 1, 2, 3 without a gap; any other order returns an empty list, so a value's
        // index is its tag less one.
        if (bytes[i] != char(values.size() + 1))
            return {};
        values << QString::fromUtf8(bytes.mid(i + 2, quint8(bytes[i + 1])));
    }
    return values;
}
