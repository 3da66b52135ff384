// The shipping layer of a company database built from the carried scripts: its unique invoice
// numbers, the generators that must stay clear of the default master rows, and the job views
// over a small set of sea, air and miscellaneous jobs.
#include "testkit/CompanyDatabase.h"

#include <QtCore/QDate>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <gtest/gtest.h>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The tables and column names that differ between the three job modes.
struct Mode {
    // The strings are pasted into SQL as identifiers, so each must be an exact table, view or
    // column name; only this one and jobType are not. This one serves as a label in failure
    // messages.
    QString name;
    QString header;
    QString headerRate;
    QString headerOrigin;
    QString headerDestination;
    QString house;
    QString houseOrigin;
    QString houseDestination;
    QString charges;
    // The column numbers the charge lines within one house, so addCharge needs a new serial for
    // each line of the same job and house.
    QString chargeSerial;
    QString jobView;
    // The column is expected to be null in the mode's own view when a job has no house.
    QString jobViewHouseKey;
    QString jobType;
    bool houseSellRate;  // air houses carry their own selling exchange rate
};

// The values are matched to the members of Mode by position, and nearly all are strings, so a
// swapped pair would still compile and only show up as failing SQL or wrong ports.
const Mode kSea{"sea", "S_SEAHDR", "EXCHRATE", "LOADING_PORTKEY", "DISCHARGE_PORTKEY", "S_SEADET",
                "ORIGIN_PORTKEY", "DESTINATION_PORTKEY", "S_SEACHARGES", "SEACHARGE_KEY",
                "VI_S_SEAJOBS", "BL_KEY", "SI", false};
const Mode kAir{"air", "S_AIRHDR", "EXCH_RATE", "ORIGIN_PORTKEY", "DEST_PORTKEY", "S_AIRDET",
                "ORIGIN_PORTKEY", "DEST_PORTKEY", "S_AIRCHARGES", "AIRCHARGE_KEY",
                "VI_S_AIRJOBS", "HAWB_KEY", "AE", true};
// Miscellaneous houses name their origin column LOADING_PORTKEY, as the header does, and their
// view shows the plain serial SLNO as house key.
const Mode kMisc{"miscellaneous", "S_MISCHDR", "EXCHRATE", "LOADING_PORTKEY", "DISCHARGE_PORTKEY",
                 "S_MISCDET", "LOADING_PORTKEY", "DESTINATION_PORTKEY", "S_MISCCHARGES",
                 "MISCCHARGE_KEY", "VI_S_MISCJOBS", "SLNO", "MI", false};
// The tests walk the modes through pointers, and the family test compares such a pointer with
// &kAir, so the three constants must be referred to and not copied.
const Mode* const kModes[] = {&kSea, &kAir, &kMisc};

// Ports 1 and 2 are set on job headers, 3 and 4 on houses; port N lies in country "CN", so a
// view row shows by name and country which of them it was built from.
constexpr int kHeaderOrigin = 1;
// The four keys must stay within 1 to 4, the range for which addPortsAndCountries creates rows.
constexpr int kHeaderDestination = 2;
constexpr int kHouseOrigin = 3;
constexpr int kHouseDestination = 4;

class ShippingSchemaTest : public ::testing::Test {
protected:
    // The order of the two members matters: db is initialised from company, and since members are
    // destroyed in reverse, the connection handle goes before the database object.
    testkit::CompanyDatabase company{{"AC", "SP"}};
    QSqlDatabase db = company.connection();

    bool tryExec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr)
    {
        // A statement that cannot be prepared is neither bound nor run, and counts as a failure
        // like one that is refused on execution. Values are bound in list order to the question
        // marks. Returning the result instead of asserting lets a test expect a refusal.
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (error)
            *error = q.lastError().text();
        return ok;
    }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        // A fatal assertion leaves only the function it stands in. After a failed statement the
        // calling test is marked as failed but runs on, so later failures in the same test may be
        // mere consequences of the first one.
        QString error;
        ASSERT_TRUE(tryExec(sql, values, &error)) << sql.toStdString() << "\n" << error.toStdString();
    }

    // Every row of a query, each as its record.
    std::vector<QSqlRecord> rows(const QString& sql, const QVariantList& values = {})
    {
        // Fatal assertions need a function returning void, so this one uses EXPECT. A broken query
        // records its failure and yields an empty vector; tests that index the result therefore
        // assert its size first.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        std::vector<QSqlRecord> result;
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        while (q.next())
            result.push_back(q.record());
        return result;
    }

    int count(const QString& sql, const QVariantList& values = {})
    {
        // The rows are really fetched instead of asking for COUNT(*), so an error while the view
        // builds its columns comes out as well. A failing query also returns 0, but by then rows()
        // has recorded the failure.
        return static_cast<int>(rows(sql, values).size());
    }

    void addPortsAndCountries()
    {
        // Sea and air ports share the keys 1 to 4 but not the names: key 3 is SEAPORT3 in one
        // table and AIRPORT3 in the other, both in country C3. A view that looks in the wrong port
        // table is caught by the name.
        for (int key = 1; key <= 4; ++key) {
            const QString country = QString("C%1").arg(key);
            exec("INSERT INTO COUNTRY (COUNTRY_CODE, COUNTRY_NAME) VALUES (?, ?)", {country, "COUNTRY " + country});
            exec("INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE, COUNTRY_CODE) VALUES (?, ?, ?, ?)",
                 {key, QString("SEAPORT%1").arg(key), QString("SP%1").arg(key), country});
            exec("INSERT INTO S_AIRPORT (PORTKEY, PORTNAME, PORTCODE, COUNTRY_CODE) VALUES (?, ?, ?, ?)",
                 {key, QString("AIRPORT%1").arg(key), QString("AP%1").arg(key), country});
        }
    }

    void addJob(const Mode& m, int jobKey, const QString& jobNo, const QString& jobType,
                const QString& status = "O")
    {
        // The header exchange rate is fixed at 2 and the financial year at 1. Names fill the
        // numbered places and values the question marks, so the list below must keep the order of
        // the columns, skipping the two literals.
        exec(QString("INSERT INTO %1 (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, FIN_YR_CODE, %2, %3, %4) "
                     "VALUES (?, ?, ?, ?, ?, 1, 2, ?, ?)")
                 .arg(m.header, m.headerRate, m.headerOrigin, m.headerDestination),
             {jobKey, jobNo, jobType, QDate(2024, 3, 1), status, kHeaderOrigin, kHeaderDestination});
    }

    void addHouse(const Mode& m, int jobKey, int slno)
    {
        exec(QString("INSERT INTO %1 (JOB_KEY, SLNO, %2, %3) VALUES (?, ?, ?, ?)")
                 .arg(m.house, m.houseOrigin, m.houseDestination),
             {jobKey, slno, kHouseOrigin, kHouseDestination});
        // The house rate 3 differs from the header rate 2, so a selling amount tells which of the
        // two a view has used.
        if (m.houseSellRate)
            exec(QString("UPDATE %1 SET EXCH_RATE = 3 WHERE JOB_KEY = ? AND SLNO = ?").arg(m.house), {jobKey, slno});
    }

    // A charge line bought at 10 x 1.5 per unit for 4 units and sold at 20 per unit for 5 units.
    void addCharge(const Mode& m, int jobKey, int slno, int serial, int chargeKey, double buyAmount)
    {
        // The stored BUYAMOUNT is passed in separately and deliberately need not equal 10 x 1.5 x
        // 4 = 60. This shows whether a view computes the cost from the rates or takes the stored
        // figure.
        exec(QString("INSERT INTO %1 (JOB_KEY, SLNO, %2, CHARGEKEY, BUYRATE, BUY_EXCH_RATE, VOL_WT_NO, "
                     "BUYAMOUNT, SELLRATE, SELL_QTY, BUY_CURR_CODE) VALUES (?, ?, ?, ?, 10, 1.5, 4, ?, 20, 5, 'USD')")
                 .arg(m.charges, m.chargeSerial),
             {jobKey, slno, serial, chargeKey, buyAmount});
    }

    void addInvoice(int invKey, const QString& jobNo, int house, int tranNo, const QString& voucherStatus)
    {
        // The transaction number doubles as voucher number in both tables, and both rows get the
        // same status. Each call therefore needs an unused number as well as an unused invoice
        // key.
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, TRAN_STATUS) VALUES (1, ?, 1, ?, ?)",
             {tranNo, tranNo, voucherStatus});
        exec("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_NO, HOUSE_KEY, TRAN_STATUS) "
             "VALUES (?, ?, 1, ?, 1, ?, ?, ?)",
             {invKey, tranNo, tranNo, jobNo, house, voucherStatus});
    }

    // One job of the mode (key 1, whatever the mode, as each mode draws its own keys): house 1
    // invoiced twice on active vouchers and once on a cancelled one, house 2 never invoiced.
    // Charge 10 has accounts of its own, charge 11 falls back to the job type's; a charge
    // without cost is never posted.
    QString addInvoicedJob(const Mode& m, int invoiceBase)
    {
        // The result is the job number, for example SI/1 for sea, by which callers find the job
        // again. Invoice keys and voucher numbers are the base plus 1, 2 and 3 in tables shared by
        // all modes, so callers raise the base by 100 for each mode.
        const QString jobNo = QString("%1/1").arg(m.jobType);
        exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, JOB_DESC, DEPTCODE, AC_CODE, COSAC_CODE) "
             "VALUES (1, ?, 1, ?, ?, '41010001', '51010001')",
             {m.jobType, QString("Job type %1").arg(m.jobType), QString("D%1").arg(m.jobType)});
        addJob(m, 1, jobNo, m.jobType);
        addHouse(m, 1, 1);
        addHouse(m, 1, 2);
        addCharge(m, 1, 1, 1, 10, 100);
        addCharge(m, 1, 1, 2, 11, 50);
        // This line has rates and quantities like the others but a stored cost of 0. It must be
        // absent from the cost postings and still present in the charge list.
        addCharge(m, 1, 1, 3, 10, 0);
        // The cost of 70 on the house that is never invoiced would stand out in the postings if it
        // were picked up.
        addCharge(m, 1, 2, 1, 10, 70);
        addInvoice(invoiceBase + 1, jobNo, 1, invoiceBase + 1, "A");
        addInvoice(invoiceBase + 2, jobNo, 1, invoiceBase + 2, "A");
        addInvoice(invoiceBase + 3, jobNo, 1, invoiceBase + 3, "C");
        return jobNo;
    }

    void addCharges()
    {
        // Both accounts of charge 10 differ from the ones addInvoicedJob gives to the job type, so
        // the tests can see which source was used.
        exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, SALES_ACCODE, COS_ACCODE) "
             "VALUES (10, 'FREIGHT', '41019999', '51019999')");
        exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, SALES_ACCODE, COS_ACCODE) VALUES (11, 'HANDLING', '', NULL)");
    }
};

TEST_F(ShippingSchemaTest, EveryViewAnswersOnANewCompany)
{
    // On an empty company no rows are expected; the point is that each view can be prepared and
    // read at all, which count() checks on the way.
    for (const char* view : {"VI_S_SEAJOBS", "VI_S_AIRJOBS", "VI_S_MISCJOBS", "VI_S_JOBS", "VI_S_JOBSHDR",
                             "VI_S_JOBSDET", "VI_S_JOBLIST", "VI_S_JOBS2", "VI_S_JOBSCHG", "VI_S_JOBCHARGES"})
        EXPECT_EQ(count(QString("SELECT * FROM %1").arg(view)), 0) << view;
}

TEST_F(ShippingSchemaTest, UserIdColumnsHoldEveryUserId)
{
    // The width is read from the system tables instead of being written down here, so the test
    // follows the USERS column if that is widened.
    const auto users = rows("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                            "WHERE rf.RDB$RELATION_NAME = 'USERS' AND rf.RDB$FIELD_NAME = 'USERID'");
    ASSERT_EQ(users.size(), 1u);
    const int width = users[0].value(0).toInt();
    // A view's columns only mirror its tables, so relations with a view definition are left out.
    // Each remaining row pairs a readable TABLE.COLUMN name with its length in characters.
    const auto columns = rows("SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME), "
                              "f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                              "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                              "WHERE rf.RDB$RELATION_NAME STARTING WITH 'S_' AND r.RDB$VIEW_BLR IS NULL "
                              "AND rf.RDB$FIELD_NAME IN ('USER_ID', 'LUSER_ID')");
    // Without this lower bound, a query that found nothing would leave the loop without a single
    // check and the test would pass.
    EXPECT_GE(columns.size(), 8u);
    for (const QSqlRecord& c : columns)
        EXPECT_GE(c.value(1).toInt(), width) << c.value(0).toString().toStdString();
}

TEST_F(ShippingSchemaTest, NewMasterKeysStayClearOfTheDefaultRows)
{
    struct Case {
        const char* generator;
        int highestDefaultKey;
    };
    // Each number is the highest key the default rows use, and the next generated key must be
    // above it. S_FLIGHTKEY, for instance, has to deliver at least 196.
    const Case cases[] = {{"S_FLIGHTKEY", 195}, {"S_CONTAINERTYPEID", 161}, {"GEN_MILESTONE_ID", 5},
                          {"S_AIRPORTKEY", 704}, {"S_PORTKEY", 638}, {"S_CHARGEKEY", 197},
                          {"S_JOBCATKEY", 39}, {"GEN_JOB_MILESTONE_ID", 0}};
    for (const Case& c : cases) {
        // GEN_ID with step 1 advances the generator and returns the new value, which is the key
        // the next new row would get. RDB$DATABASE has exactly one row, so the generator moves
        // once.
        const auto next = rows(QString("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(c.generator));
        ASSERT_EQ(next.size(), 1u) << c.generator;
        EXPECT_GT(next[0].value(0).toInt(), c.highestDefaultKey) << c.generator;
    }
}

TEST_F(ShippingSchemaTest, InvoiceNumberIsUniquePerVoucherTypeAndYear)
{
    const QString insert = "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, FIN_YR_CODE) VALUES (?, ?, ?, ?)";
    exec(insert, {1, 5, 1, 1});
    struct Case {
        const char* what;
        int voucherNo, tranCode, finYear;
        bool accepted;
    };
    // The first case repeats all three parts of the first invoice's number and is refused. The
    // others change one part each, the type, the year or the number, and are accepted.
    const Case cases[] = {{"same number, type and year", 5, 1, 1, false},
                          {"same number as a cash memo", 5, 21, 1, true},
                          {"same number in the next year", 5, 1, 2, true},
                          {"next number", 6, 1, 1, true}};
    // The key grows even after a refused insert, and starts past the row above, so a refusal
    // cannot come from a repeated INV_KEY.
    int key = 2;
    for (const Case& c : cases)
        EXPECT_EQ(tryExec(insert, {key++, c.voucherNo, c.tranCode, c.finYear}), c.accepted) << c.what;
}

TEST_F(ShippingSchemaTest, JobWithoutHousesIsListedOnceWithoutHouseDetails)
{
    for (const Mode* m : kModes) {
        // No house is added, so the job's own view and VI_S_JOBS must keep the job with empty
        // house columns instead of dropping it.
        addJob(*m, 7, QString("%1/7").arg(m->jobType), m->jobType);
        // The list is bound to several queries, which all have to ask for the job type first and
        // the job key second.
        const QVariantList job{m->jobType, 7};
        const auto own = rows(QString("SELECT %1 FROM %2 WHERE JOB_TYPE = ? AND JOB_KEY = ?")
                                  .arg(m->jobViewHouseKey, m->jobView), job);
        ASSERT_EQ(own.size(), 1u) << qPrintable(m->name);
        EXPECT_TRUE(own[0].value(0).isNull()) << qPrintable(m->name);
        const auto jobs = rows("SELECT HNO, SHIPPER FROM VI_S_JOBS WHERE JOB_TYPE = ? AND JOB_KEY = ?", job);
        ASSERT_EQ(jobs.size(), 1u) << qPrintable(m->name);
        EXPECT_TRUE(jobs[0].value("HNO").isNull()) << qPrintable(m->name);
        // These three views are built on houses or their charges, so a job without houses gives
        // them nothing to show.
        for (const char* view : {"VI_S_JOBLIST", "VI_S_JOBSDET", "VI_S_JOBSCHG"})
            EXPECT_EQ(count(QString("SELECT * FROM %1 WHERE JOB_TYPE = ? AND JOB_KEY = ?").arg(view), job), 0)
                << qPrintable(m->name) << " " << view;
    }
}

TEST_F(ShippingSchemaTest, InvoicedHouseCostsArePostedOncePerActiveInvoice)
{
    addCharges();
    int invoiceBase = 100;
    for (const Mode* m : kModes) {
        const QString jobNo = addInvoicedJob(*m, invoiceBase);
        // The order by invoice and then charge is what the index arithmetic below relies on.
        const auto costs = rows("SELECT INV_KEY, CHARGEKEY, SALES_ACCODE, COS_ACCODE, AMOUNT, DEPTCODE, SLNO "
                                "FROM VI_S_JOBCHARGES WHERE JOB_NO = ? ORDER BY INV_KEY, CHARGEKEY",
                                {jobNo});
        // Two active invoices times two charges with a cost make four rows. The cancelled invoice,
        // the charge without cost and the house that was not invoiced add none.
        ASSERT_EQ(costs.size(), 4u) << qPrintable(m->name);
        for (size_t i = 0; i < costs.size(); ++i) {
            const QSqlRecord& r = costs[i];
            const bool ownAccounts = r.value("CHARGEKEY").toInt() == 10;
            // Rows 0 and 1 belong to the first invoice and rows 2 and 3 to the second, so with
            // base 100 the keys are 101, 101, 102, 102.
            EXPECT_EQ(r.value("INV_KEY").toInt(), invoiceBase + 1 + static_cast<int>(i / 2)) << qPrintable(m->name);
            EXPECT_EQ(r.value("SLNO").toInt(), 1) << qPrintable(m->name);
            EXPECT_EQ(r.value("SALES_ACCODE").toString(), ownAccounts ? "41019999" : "41010001") << qPrintable(m->name);
            EXPECT_EQ(r.value("COS_ACCODE").toString(), ownAccounts ? "51019999" : "51010001") << qPrintable(m->name);
            // The cost is neither split nor reduced between the invoices: each of them shows the
            // full 100 and 50.
            EXPECT_DOUBLE_EQ(r.value("AMOUNT").toDouble(), ownAccounts ? 100 : 50) << qPrintable(m->name);
            EXPECT_EQ(r.value("DEPTCODE").toString(), QString("D%1").arg(m->jobType)) << qPrintable(m->name);
        }
        invoiceBase += 100;
    }
}

TEST_F(ShippingSchemaTest, ChargeListShowsBaseAmountsAtTheRightSellingRate)
{
    addCharges();
    int invoiceBase = 100;
    for (const Mode* m : kModes) {
        addInvoicedJob(*m, invoiceBase);
        invoiceBase += 100;
        const auto charges = rows("SELECT SLNO, CHARGENAME, BUYRATE, BUYAMOUNT, SELLRATE, SELLAMOUNT FROM VI_S_JOBSCHG "
                                  "WHERE JOB_TYPE = ? AND JOB_KEY = ? ORDER BY SLNO, CHARGENAME",
                                  {m->jobType, 1});
        // All charge lines are listed here, three of house 1 and one of house 2, whatever their
        // stored cost and however often the house was invoiced.
        ASSERT_EQ(charges.size(), 4u) << qPrintable(m->name);
        // The selling price of 20 becomes 40 at the header's rate 2, or 60 for air at the house's
        // rate 3. With a quantity of 5 the line amounts to 200 or 300.
        const double sellRate = 20.0 * (m->houseSellRate ? 3 : 2);
        for (const QSqlRecord& r : charges) {
            EXPECT_DOUBLE_EQ(r.value("BUYRATE").toDouble(), 15) << qPrintable(m->name);
            // 10 x 1.5 gives a rate of 15, and 4 units make 60 on each line. The stored costs of
            // 100, 50, 0 and 70 must not appear in this column.
            EXPECT_DOUBLE_EQ(r.value("BUYAMOUNT").toDouble(), 60) << qPrintable(m->name);
            EXPECT_DOUBLE_EQ(r.value("SELLRATE").toDouble(), sellRate) << qPrintable(m->name);
            EXPECT_DOUBLE_EQ(r.value("SELLAMOUNT").toDouble(), sellRate * 5) << qPrintable(m->name);
        }
        EXPECT_EQ(charges[0].value("CHARGENAME").toString(), "FREIGHT") << qPrintable(m->name);
    }
}

TEST_F(ShippingSchemaTest, CancelledJobLeavesOnlyTheChargeViews)
{
    addCharges();
    int invoiceBase = 100;
    for (const Mode* m : kModes) {
        const QString jobNo = addInvoicedJob(*m, invoiceBase);
        invoiceBase += 100;
        // The job key alone is enough here because each mode has its own header table, with one
        // job in it. The invoices stay active, so what disappears below does so because of the
        // job's status.
        exec(QString("UPDATE %1 SET JOB_STATUS = 'U' WHERE JOB_KEY = 1").arg(m->header));
        const QVariantList job{m->jobType, 1};
        EXPECT_EQ(count("SELECT * FROM VI_S_JOBSCHG WHERE JOB_TYPE = ? AND JOB_KEY = ?", job), 0) << qPrintable(m->name);
        EXPECT_EQ(count("SELECT * FROM VI_S_JOBCHARGES WHERE JOB_NO = ?", {jobNo}), 0) << qPrintable(m->name);

        const auto own = rows(QString("SELECT JOB_STATUS FROM %1 WHERE JOB_TYPE = ? AND JOB_KEY = ?").arg(m->jobView), job);
        // Cancelling keeps both houses in the job's own view, and VI_S_JOBLIST likewise still has
        // two rows but spells the status out.
        ASSERT_EQ(own.size(), 2u) << qPrintable(m->name);
        EXPECT_EQ(own[0].value(0).toString(), "U") << qPrintable(m->name);
        const auto list = rows("SELECT STATUS FROM VI_S_JOBLIST WHERE JOB_TYPE = ? AND JOB_KEY = ?", job);
        ASSERT_EQ(list.size(), 2u) << qPrintable(m->name);
        EXPECT_EQ(list[0].value(0).toString(), "Cancelled") << qPrintable(m->name);
        for (const char* view : {"VI_S_JOBS", "VI_S_JOBSHDR", "VI_S_JOBSDET"})
            EXPECT_GT(count(QString("SELECT * FROM %1 WHERE JOB_TYPE = ? AND JOB_KEY = ?").arg(view), job), 0)
                << qPrintable(m->name) << " " << view;
        // The summary has one row for each job and not for each house, so the two houses still
        // count as 1.
        EXPECT_EQ(count("SELECT * FROM VI_S_JOBS2 WHERE JOB_NO = ? AND JOB_STATUS = 'U'", {jobNo}), 1) << qPrintable(m->name);
    }
}

TEST_F(ShippingSchemaTest, JobTypesGroupIntoTheirFamilies)
{
    // The views look up port and country names, so these rows must exist before the names can be
    // compared.
    addPortsAndCountries();
    // Where a job is placed: 0 means it is not listed; otherwise the port of the row and the
    // country (and for the job summary both ends).
    struct Case {
        const Mode* mode;
        const char* jobType;
        int origin, destination, country;  // VI_S_JOBS
        int place;                         // VI_S_JOBSHDR
    };
    // Taking SE as an example: VI_S_JOBS shows SEAPORT1 to SEAPORT4 with country C4, while
    // VI_S_JOBSHDR places the same job at SEAPORT2 in C2. S7 gives the same first row but is
    // absent from the second view, and SX is in neither.
    const Case cases[] = {
        // Sea imports: origin from the header's loading port, destination from the house.
        {&kSea, "SI", kHeaderOrigin, kHouseDestination, kHeaderOrigin, kHeaderOrigin},
        {&kSea, "SL", kHeaderOrigin, kHouseDestination, kHeaderOrigin, kHeaderOrigin},
        {&kSea, "S1", kHeaderOrigin, kHouseDestination, kHeaderOrigin, kHeaderOrigin},
        {&kSea, "S2", kHeaderOrigin, kHouseDestination, kHeaderOrigin, kHeaderOrigin},
        {&kSea, "S5", kHeaderOrigin, kHouseDestination, kHeaderOrigin, 0},
        {&kSea, "S6", kHeaderOrigin, kHouseDestination, kHeaderOrigin, 0},
        // Sea exports: placed at the house's destination, summarised at the header's discharge port.
        {&kSea, "SE", kHeaderOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kSea, "SF", kHeaderOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kSea, "S3", kHeaderOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kSea, "S4", kHeaderOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kSea, "S7", kHeaderOrigin, kHouseDestination, kHouseDestination, 0},
        {&kSea, "S8", kHeaderOrigin, kHouseDestination, kHouseDestination, 0},
        {&kSea, "SX", 0, 0, 0, 0},
        // Air imports take their ports from the header, air exports from the house.
        {&kAir, "AI", kHeaderOrigin, kHeaderDestination, kHeaderOrigin, kHeaderOrigin},
        {&kAir, "A1", kHeaderOrigin, kHeaderDestination, kHeaderOrigin, kHeaderOrigin},
        {&kAir, "A2", kHeaderOrigin, kHeaderDestination, kHeaderOrigin, kHeaderOrigin},
        {&kAir, "A5", kHeaderOrigin, kHeaderDestination, kHeaderOrigin, 0},
        {&kAir, "A6", kHeaderOrigin, kHeaderDestination, kHeaderOrigin, 0},
        {&kAir, "AE", kHouseOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kAir, "A3", kHouseOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kAir, "A4", kHouseOrigin, kHouseDestination, kHouseDestination, kHeaderDestination},
        {&kAir, "A7", kHouseOrigin, kHouseDestination, kHouseDestination, 0},
        {&kAir, "A8", kHouseOrigin, kHouseDestination, kHouseDestination, 0},
        {&kAir, "AX", 0, 0, 0, 0},
        // Every miscellaneous type: the house's ports, the country of its loading port.
        {&kMisc, "MI", kHouseOrigin, kHouseDestination, kHouseOrigin, kHeaderOrigin},
        {&kMisc, "LA", kHouseOrigin, kHouseDestination, kHouseOrigin, kHeaderOrigin},
        {&kMisc, "M9", kHouseOrigin, kHouseDestination, kHouseOrigin, kHeaderOrigin},
    };
    // One key runs through all modes and cases, so each job number is new and each query finds its
    // own job only.
    int key = 1;
    for (const Case& c : cases) {
        const std::string what = (c.mode->name + " " + c.jobType).toStdString();
        // The mode is recognised by its address, which works because the cases point at the
        // constants themselves.
        const QString portPrefix = c.mode == &kAir ? "AIRPORT" : "SEAPORT";
        addJob(*c.mode, key, QString("%1/%2").arg(c.jobType).arg(key), c.jobType);
        addHouse(*c.mode, key, 1);
        const QVariantList job{c.jobType, key};
        ++key;

        const auto jobs = rows("SELECT OPORT_NAME, DPORT_NAME, COUNTRY_CODE, COUNTRY_NAME FROM VI_S_JOBS "
                               "WHERE JOB_TYPE = ? AND JOB_KEY = ?", job);
        // An origin of 0 stands for a type the view must leave out; the other columns of such a
        // case are not looked at.
        if (c.origin == 0) {
            EXPECT_TRUE(jobs.empty()) << what;
        } else {
            ASSERT_EQ(jobs.size(), 1u) << what;
            EXPECT_EQ(jobs[0].value("OPORT_NAME").toString(), QString("%1%2").arg(portPrefix).arg(c.origin)) << what;
            EXPECT_EQ(jobs[0].value("DPORT_NAME").toString(), QString("%1%2").arg(portPrefix).arg(c.destination))
                << what;
            EXPECT_EQ(jobs[0].value("COUNTRY_CODE").toString(), QString("C%1").arg(c.country)) << what;
            EXPECT_EQ(jobs[0].value("COUNTRY_NAME").toString(), QString("COUNTRY C%1").arg(c.country)) << what;
        }

        const auto header = rows("SELECT PLACE, COUNTRY_CODE FROM VI_S_JOBSHDR WHERE JOB_TYPE = ? AND JOB_KEY = ?", job);
        // This is decided apart from the origin, since types such as S5 and A7 are listed as jobs
        // but not summarised here.
        if (c.place == 0) {
            EXPECT_TRUE(header.empty()) << what;
        } else {
            ASSERT_EQ(header.size(), 1u) << what;
            EXPECT_EQ(header[0].value("PLACE").toString(), QString("%1%2").arg(portPrefix).arg(c.place)) << what;
            EXPECT_EQ(header[0].value("COUNTRY_CODE").toString(), QString("C%1").arg(c.place)) << what;
        }
    }
}

TEST_F(ShippingSchemaTest, JobSummaryTellsImportsFromExportsByTheJobTypeDescription)
{
    struct Case {
        const Mode* mode;
        const char* jobType;
        const char* description;  // of the job type, none when it has no series
        const char* expected;
    };
    // The first two cases differ in letter case and must both be recognised, so the comparison may
    // not depend on it. A description with neither word, or no series row at all, gives Other.
    const Case cases[] = {{&kSea, "SE", "Sea Export", "Export"},
                          {&kAir, "AI", "AIR IMPORT", "Import"},
                          {&kMisc, "LA", "Land", "Other"},
                          {&kMisc, "MI", nullptr, "Other"}};
    int key = 1;
    for (const Case& c : cases) {
        // The job type doubles as department code, which lets the last check see that the
        // department came from the matching series row.
        if (c.description)
            exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, JOB_DESC, DEPTCODE) VALUES (1, ?, 0, ?, ?)",
                 {c.jobType, c.description, c.jobType});
        // The number is built before the next call raises the key, so job number and job key
        // agree.
        const QString jobNo = QString("%1/%2").arg(c.jobType).arg(key);
        addJob(*c.mode, key++, jobNo, c.jobType);
        const auto jobs = rows("SELECT IMPEXP, DEPTCODE FROM VI_S_JOBS2 WHERE JOB_NO = ?", {jobNo});
        ASSERT_EQ(jobs.size(), 1u) << c.jobType;
        EXPECT_EQ(jobs[0].value("IMPEXP").toString(), c.expected) << c.jobType;
        EXPECT_EQ(jobs[0].value("DEPTCODE").toString(), c.description ? c.jobType : "") << c.jobType;
    }
}

TEST_F(ShippingSchemaTest, JobListNamesKeyedPartiesFromTheCustomerMaster)
{
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (1, 'ACME TRADING')");
    // On a job the status C reads as Closed, whereas cancelled jobs carry U. This differs from
    // invoices, where C is the cancelled state.
    addJob(kSea, 1, "SI/1", "SI", "C");
    addHouse(kSea, 1, 1);
    const QString typed = QString(100, 'x');
    // The shipper has both a key and a typed name, and the name from the customer master must win.
    // The consignee has only typed text, so that text is what the list shows.
    exec("UPDATE S_SEADET SET SHIPPER_KEY = 1, SHIPPER = 'typed shipper', CONSIGNEE = ?, DESC_GOODS = ? "
         "WHERE JOB_KEY = 1",
         {typed, typed});
    const auto list = rows("SELECT SHIPPER_NAME, CONSIGNEE_NAME, DESC_GOODS, STATUS FROM VI_S_JOBLIST "
                           "WHERE JOB_TYPE = 'SI' AND JOB_KEY = 1");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value("SHIPPER_NAME").toString(), "ACME TRADING");
    // The typed texts of 100 characters come out cut to 80, without an error from the view.
    EXPECT_EQ(list[0].value("CONSIGNEE_NAME").toString(), QString(80, 'x'));
    EXPECT_EQ(list[0].value("DESC_GOODS").toString(), QString(80, 'x'));
    EXPECT_EQ(list[0].value("STATUS").toString(), "Closed");
}

}  // namespace
