// The shipping setup without a window: the carry-over of the job-number series into a new year,
// the job-type catalogue and the adding of a type, the setup's save with the cost-of-sales
// question and the menu captions, and the closing of jobs by period and by invoice.
#include "ShippingFixture.h"

#include "app/shared/Session.h"
#include "shipping/core/JobClosing.h"
#include "shipping/core/JobTypes.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;

namespace {

// A job's status is kept in two places, its header table and its JOB_DEPT row. The two helpers
// read them separately because closing by invoice can change one without the other.
class ShippingSetupTest : public ShippingFixture
{
protected:
    QString status(const char* table, const char* jobNo) const
    {
        return value(QStringLiteral("SELECT JOB_STATUS FROM %1 WHERE JOB_NO = ?").arg(QLatin1String(table)),
                     {QLatin1String(jobNo)})
            .toString();
    }
    QString registerStatus(const char* jobNo) const
    {
        // The tests insert job headers but no JOB_DEPT rows, so the row read here comes from the
        // database's own handling of the new header.
        return value("SELECT STATUS FROM JOB_DEPT WHERE JOB_NO = ?", {QLatin1String(jobNo)}).toString();
    }
    // The period's close box of the year, edited as the grid edits it.
    void tickPeriod(JobClosing& closing, int year, int period, bool closed)
    {
        // The year is located first because the period set shows the periods of the current year.
        // A failed assertion leaves this helper only, and the calling test runs on.
        ASSERT_TRUE(closing.cdsFinYr.Locate("FIN_YR_CODE", year));
        ASSERT_TRUE(closing.cdsPeriods.Locate("PERIOD", period));
        closing.cdsPeriods.Edit();
        closing.cdsPeriods.FieldByName("JOB_CLOSED").SetValue(closed ? "Y" : "N");
        closing.cdsPeriods.Post();
    }
};

TEST_F(ShippingSetupTest, LastYearsSeriesCarryIntoTheNewYearOnce)
{
    // A number and a suffix that differ from the defaults show what the carry-over does with them:
    // 57 restarts at 0 and '/23' becomes '/24'.
    exec("UPDATE S_JOBNO SET SUFFIX = '/23', JOB_NO = 57 WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'");
    // A type the new year has already keeps its own series.
    exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, SUFFIX, JOB_DESC) VALUES (2, 'SE', 4, 'X', '/X', 'Own')");
    openYear(2, QDate(2024, 2, 1));
    shipping->OpenJobNoSeries();
    // Year 1 has six series and year 2 already has 'SE', which leaves five to carry.
    EXPECT_EQ(shipping->CarryJobNoSeries(), 5);
    // In SQL one null makes the whole concatenation null, so this comparison also proves that each
    // of the eight columns was filled.
    EXPECT_EQ(value("SELECT JOB_NO || '|' || PREFIX || '|' || SUFFIX || '|' || JOB_DESC || '|' || DEPTCODE || '|' || "
                    "FORMNO || '|' || AC_CODE || '|' || COSAC_CODE FROM S_JOBNO WHERE FIN_YR_CODE = 2 AND JOB_TYPE = 'SI'")
                  .toString(),
              "0|SI/|/24|Sea Import|SI|20200070|41010003|51010001");
    EXPECT_EQ(value("SELECT JOB_NO || PREFIX || SUFFIX || JOB_DESC FROM S_JOBNO WHERE FIN_YR_CODE = 2 AND JOB_TYPE = 'SE'")
                  .toString(),
              "4X/XOwn");
    EXPECT_EQ(shipping->cdsJobNoS.RecordCount(), 6);
    // No pending changes means that the carried rows were saved, not just added to the set.
    EXPECT_EQ(shipping->cdsJobNoS.ChangeCount(), 0);

    shipping->OpenJobNoSeries();
    EXPECT_EQ(shipping->CarryJobNoSeries(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_JOBNO WHERE FIN_YR_CODE = 2").toInt(), 6);
    // The old year keeps its last number; the restart at 0 concerns the new rows alone.
    EXPECT_EQ(value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'").toInt(), 57);
}

TEST_F(ShippingSetupTest, CatalogueOffersWhatTheYearLacksWithPaddedDescriptions)
{
    // The two program names differ in the liner types: the second list has LI and LE after the
    // same number of plain types, 30 against 28.
    const std::vector<jobtypes::CatalogueType> plain = jobtypes::Catalogue("ZENTUS");
    const std::vector<jobtypes::CatalogueType> liner = jobtypes::Catalogue("ZENTUSP");
    ASSERT_EQ(plain.size(), 28u);
    ASSERT_EQ(liner.size(), 30u);
    EXPECT_EQ(plain.front().code, "SI");
    EXPECT_EQ(plain.front().description, "Sea Import         ");
    EXPECT_EQ(plain.front().formNo, 20200070);
    for (const jobtypes::CatalogueType& type : plain) {
        // Descriptions of the plain types are filled with blanks to 19 characters, so "Sea Import"
        // carries nine. The liner ones further down are not padded.
        EXPECT_EQ(type.description.size(), 19) << type.code.toStdString();
        EXPECT_NE(type.code, "LI");
        EXPECT_NE(type.code, "LE");
    }
    EXPECT_EQ(liner[28].code, "LI");
    EXPECT_EQ(liner[28].description, "Liner Import");
    EXPECT_EQ(liner[29].formNo, 20700092);

    openYear(1);
    shipping->OpenJobNoSeries();
    // The catalogue's 28 types less the six that the year has from the start leave 22.
    const std::vector<jobtypes::CatalogueType> missing = jobtypes::Missing(shipping->cdsJobNoS, "ZENTUS");
    ASSERT_EQ(missing.size(), 22u) << "the six default types are there";
    EXPECT_EQ(missing.front().code, "SL");
    ASSERT_TRUE(jobtypes::AddSeries(shipping->cdsJobNoS, missing.front()));
    // A catalogue type gets no prefix. COALESCE turns that null into '-', as it would otherwise
    // make the whole result null. The query finds the row at once, so AddSeries has saved it.
    EXPECT_EQ(value("SELECT JOB_NO || '|' || COALESCE(PREFIX, '-') || '|' || JOB_DESC || '|' || FORMNO FROM S_JOBNO "
                    "WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SL'")
                  .toString(),
              "0|-|Sea Import Job 1   |20200071");

    // The list of missing types is worked out once, before the loop, so adding series does not
    // disturb it. Seven of the 30 are there by now, so 23 are added, the two liner types among
    // them.
    for (const jobtypes::CatalogueType& type : jobtypes::Missing(shipping->cdsJobNoS, "ZENTUSP"))
        ASSERT_TRUE(jobtypes::AddSeries(shipping->cdsJobNoS, type));
    EXPECT_TRUE(jobtypes::Missing(shipping->cdsJobNoS, "ZENTUSP").empty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_JOBNO WHERE FIN_YR_CODE = 1").toInt(), 30);
}

TEST_F(ShippingSetupTest, SaveAsksBeforeChangingCostOfSalesPostingAndCaptionsTheJobMenus)
{
    openYear(1);
    shipping->OpenJobNoSeries();
    ClientDataSet& setup = shipping->cdsSetup;
    setup.Edit();
    // The posting changes from 'Y' to 'N', which raises the question. SCLINK changes along with it
    // to show that a refusal holds back the whole record.
    setup.FieldByName("COS_POSTING").SetValue("N");
    setup.FieldByName("SCLINK").SetValue("Y");
    answers.answer(ui::MsgButton::No);
    EXPECT_FALSE(shipping->SaveSetup());
    EXPECT_EQ(answers.texts(), QStringList{"Are you sure you want to change Accrued Expense Posting settings?"});
    // After a No the set is still being edited, so the entries are kept and the save further down
    // needs no new input.
    EXPECT_EQ(setup.State(), platform::db::DataSetState::Edit);
    // The database has its old values: posting 'Y' and a null SCLINK, shown as '-'.
    EXPECT_EQ(value("SELECT COS_POSTING || COALESCE(SCLINK, '-') FROM S_SETUP").toString(), "Y-");

    ASSERT_TRUE(shipping->cdsJobNoS.Locate("JOB_TYPE", "SE"));
    // This edit is left unposted on purpose of the check: SaveSetup has to take in the series as
    // well as the setup.
    shipping->cdsJobNoS.Edit();
    shipping->cdsJobNoS.FieldByName("JOB_DESC").SetValue("Ocean Export");
    answers.answer(ui::MsgButton::Yes);
    // Set to true so that the false expected after the save can only come from the save.
    gvCosPosting = true;
    ASSERT_TRUE(shipping->SaveSetup());
    EXPECT_EQ(value("SELECT COS_POSTING || SCLINK FROM S_SETUP").toString(), "NY");
    EXPECT_FALSE(gvCosPosting);
    // The lookup module has its own copy of the setup, which must show the new value without being
    // reopened here.
    EXPECT_EQ(lookups->cdsSetup.FieldByName("SCLINK").AsString(), "Y");
    // The menu entry takes its caption from the description of the series, here the edited 'SE';
    // the entry of 'SI' keeps its text.
    EXPECT_EQ(value("SELECT FORMDESCRIPTION FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 20300072").toString(),
              "Ocean Export");
    EXPECT_EQ(value("SELECT FORMDESCRIPTION FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 20200070").toString(),
              "Sea Import");

    // Unchanged posting: no question.
    answers.clear();
    setup.Edit();
    setup.FieldByName("SCLINK").SetValue("N");
    ASSERT_TRUE(shipping->SaveSetup());
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(ShippingSetupTest, AJobMenuEntryIsAddedOnlyWhereNoneExists)
{
    openYear(1);
    shipping->AddJobMenuEntry(20200071, "Sea Import Job 1   ");
    // This form number already has an entry, so the call must leave the caption "Sea Import"
    // alone.
    shipping->AddJobMenuEntry(20200070, "Other");
    // The three numeric columns are run together after the caption, whose trailing blanks are
    // kept.
    EXPECT_EQ(value("SELECT FORMDESCRIPTION || SHOWITEM || ICONID || MENUORDER FROM MODULES WHERE PKGCODE = 'SP' "
                    "AND FORMNO = 20200071")
                  .toString(),
              "Sea Import Job 1   11610");
    EXPECT_EQ(value("SELECT FORMDESCRIPTION FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 20200070").toString(),
              "Sea Import");
}

TEST_F(ShippingSetupTest, ClosingAndReopeningAPeriodLeavesCancelledJobsCancelled)
{
    openYear(1);
    writeJob("S_SEAHDR", 1, "SI/000001", "SI");
    writeJob("S_SEAHDR", 2, "SI/000002", "SI", "U");
    writeJob("S_AIRHDR", 3, "AI/000003", "AI");
    writeJob("S_MISCHDR", 4, "MI/000004", "MI", "C");
    // Written by hand because writeJob has a fixed date. The first of April is the day after
    // period 3 ends, so this job must stay open.
    exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
         "VALUES (5, 'SI/000005', 'SI', '2023-04-01', 'O', 'SI')");
    // The register row is cancelled separately, so that both places hold 'U' before the period is
    // closed.
    exec("UPDATE JOB_DEPT SET STATUS = 'U' WHERE JOB_NO = 'SI/000002'");
    // A time on the last day of the period: a comparison with the bare end date, which means
    // midnight, would miss this job.
    exec("UPDATE JOB_DEPT SET JOB_DATE = '2023-03-31 17:30:00' WHERE JOB_NO = 'AI/000003'");

    JobClosing closing;
    closing.Open();
    ASSERT_TRUE(closing.cdsFinYr.Locate("FIN_YR_CODE", 1));
    EXPECT_EQ(closing.cdsFinYr.FieldByName("FINYEAR_TEXT").AsString(), "Jan 2023 - Dec 2023");
    // The database holds 24 periods, so 12 shows that the set is limited to the current year.
    EXPECT_EQ(closing.cdsPeriods.RecordCount(), 12);
    tickPeriod(closing, 1, 3, true);
    EXPECT_EQ(closing.cdsPeriods.FieldByName("PERIOD_TEXT").AsString(), "2023 - March");
    EXPECT_TRUE(closing.HasChanges());

    answers.answer(ui::MsgButton::No);
    // Refusing writes neither the jobs nor the period's mark, but the tick stays pending: the next
    // Apply works without ticking again.
    EXPECT_FALSE(closing.Apply());
    EXPECT_EQ(status("S_SEAHDR", "SI/000001"), "O");
    EXPECT_TRUE(value("SELECT JOB_CLOSED FROM PERIODS WHERE FIN_YR_CODE = 1 AND PERIOD = 3").isNull());

    answers.answer(ui::MsgButton::Yes);
    ASSERT_TRUE(closing.Apply());
    EXPECT_EQ(answers.texts().last(), "Are you sure you want to Close / Open all Jobs for the selected period(s)");
    EXPECT_FALSE(closing.HasChanges());
    EXPECT_EQ(value("SELECT JOB_CLOSED FROM PERIODS WHERE FIN_YR_CODE = 1 AND PERIOD = 3").toString(), "Y");
    struct Expected { const char* table; const char* jobNo; const char* status; const char* registerStatus; };
    // Job 2 stays cancelled in both places, job 4 was closed already, and job 5 lies outside the
    // period.
    for (const Expected& e : {Expected{"S_SEAHDR", "SI/000001", "C", "C"}, Expected{"S_SEAHDR", "SI/000002", "U", "U"},
                              Expected{"S_AIRHDR", "AI/000003", "C", "C"}, Expected{"S_MISCHDR", "MI/000004", "C", "C"},
                              Expected{"S_SEAHDR", "SI/000005", "O", "O"}}) {
        EXPECT_EQ(status(e.table, e.jobNo), e.status) << e.jobNo;
        EXPECT_EQ(registerStatus(e.jobNo), e.registerStatus) << e.jobNo;
    }

    // Reopening the period opens every job dated in it, also those closed one by one.
    tickPeriod(closing, 1, 3, false);
    answers.answer(ui::MsgButton::Yes);
    ASSERT_TRUE(closing.Apply());
    for (const char* open : {"SI/000001", "AI/000003", "MI/000004"})
        EXPECT_EQ(registerStatus(open), "O") << open;
    EXPECT_EQ(status("S_MISCHDR", "MI/000004"), "O");
    EXPECT_EQ(status("S_SEAHDR", "SI/000002"), "U");
    EXPECT_EQ(registerStatus("SI/000002"), "U");
}

TEST_F(ShippingSetupTest, CloseAllMarksEveryPeriodOfTheYearAndTheYear)
{
    openYear(1);
    writeJob("S_SEAHDR", 1, "SI/000001", "SI");
    JobClosing closing;
    closing.Open();
    ASSERT_TRUE(closing.cdsFinYr.Locate("FIN_YR_CODE", 2));
    // SetAll works on the year just located, so the Locate before it decides which year is closed.
    // The job above is dated in year 1 and must not be touched.
    closing.SetAll(true);
    answers.answer(ui::MsgButton::Yes);
    ASSERT_TRUE(closing.Apply());
    EXPECT_EQ(value("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 2 AND JOB_CLOSED = 'Y'").toInt(), 12);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 1 AND JOB_CLOSED = 'Y'").toInt(), 0);
    EXPECT_EQ(value("SELECT JOB_CLOSED FROM FINYEAR WHERE FIN_YR_CODE = 2").toString(), "Y");
    EXPECT_EQ(status("S_SEAHDR", "SI/000001"), "O") << "dated in the other year";
}

TEST_F(ShippingSetupTest, InvoicedJobsCloseByTheirInvoiceDate)
{
    openYear(1);
    writeJob("S_SEAHDR", 1, "SI/000001", "SI");
    writeJob("S_AIRHDR", 2, "AI/000002", "AI");
    writeJob("S_MISCHDR", 3, "MI/000003", "MI", "U");
    writeJob("S_SEAHDR", 4, "SI/000004", "SI");
    // An invoice billing the first three jobs in March, a cash memo of the fourth in May.
    const auto voucher = [this](int tranCode, int tranNo, const char* date, const QStringList& jobs) {
        // The header's debit is 100 for each job and each line credits 100, so the voucher
        // balances: three jobs give 300 against three lines of 100.
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
             "VALUES (?, ?, 1, ?, ?, ?, '12030003', 'AED', 1, ?, ?, 0, 0, 'D', 'A', 'N')",
             {tranCode, tranNo, tranNo, QLatin1String(date), QLatin1String(date), 100 * jobs.size(), 100 * jobs.size()});
        for (int line = 0; line < jobs.size(); ++line)
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                 "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (?, ?, ?, '41010003', 'C', 100, 100, 0, 0, 0, ?)",
                 {tranCode, tranNo, line + 1, jobs[line]});
    };
    voucher(1, 800, "2023-03-15", {"SI/000001", "AI/000002", "MI/000003"});
    voucher(21, 801, "2023-05-02", {"SI/000004"});

    // The invoice is dated on the last day of the range, so the end date counts as inside it. With
    // true the job headers are closed and the register is left as it was.
    shipping->CloseInvoicedJobs(QDate(2023, 3, 1), QDate(2023, 3, 15), true);
    EXPECT_EQ(status("S_SEAHDR", "SI/000001"), "C");
    EXPECT_EQ(status("S_AIRHDR", "AI/000002"), "C");
    EXPECT_EQ(status("S_MISCHDR", "MI/000003"), "U");
    EXPECT_EQ(status("S_SEAHDR", "SI/000004"), "O");
    EXPECT_EQ(registerStatus("SI/000001"), "O") << "shipping side only";

    // The wider range takes in the May memo, again on its last day. With false the register is
    // closed too, even for job 1, whose header the first call had already closed.
    shipping->CloseInvoicedJobs(QDate(2023, 3, 1), QDate(2023, 5, 2), false);
    EXPECT_EQ(status("S_SEAHDR", "SI/000004"), "C");
    EXPECT_EQ(registerStatus("SI/000001"), "C");
    EXPECT_EQ(registerStatus("SI/000004"), "C");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
