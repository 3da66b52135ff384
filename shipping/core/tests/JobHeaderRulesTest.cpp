/*
 * Checks the rules a shipping job's header follows from the moment it is added until it is stored:
 * its number, date, defaults, route, charges and the changes it refuses. A test writes its setup
 * rows, opens the financial year, opens a header set with openJob() and appends a row, which
 * brings in the defaults. Post() keeps the row in the set only; an UpdateBatch inside a
 * Transaction carries it to the database. The number shown before that is a preview, and the
 * number series moves on in the save. Setup changes are written before openYear(), and the sets
 * share the year and working date it opens.
 */
#include "ShippingFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/ReconcileErrorDialog.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::DetachHandler;

namespace {

class JobHeaderRules : public ShippingFixture
{
protected:
    void SetUp() override
    {
        ShippingFixture::SetUp();
        // These values show up again in the tests of the defaults: port 5 as origin of an air
        // export, port 7 as loading port of a sea export, and the rate caption. They are written
        // before a test opens its year.
        exec("UPDATE S_SETUP SET AIRPORTKEY = 5, SEAPORTKEY = 7, RA_CAPT = 'Rate', XD_CAPT = ''");
    }
    // The header set on the saved job of that key (0: none).
    static void openJob(ClientDataSet& header, int jobKey)
    {
        // The set is closed first so that the new key takes effect when it opens. Key 0 matches no
        // stored job and gives an open but empty set, ready for Append().
        header.Close();
        header.SetParam("JOB_KEY", jobKey);
        header.Open();
    }
    // What the action threw, or an empty text.
    template <class Action>
    static QString refusal(Action action)
    {
        // An empty result means the action went through, so one comparison covers both outcomes.
        // Only standard exceptions are caught; anything else still ends the test.
        try {
            action();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

TEST_F(JobHeaderRules, JobsOfEveryFamilyAppliedInOneSaveGetTheirNumbersAndRegisterRows)
{
    openYear(1);
    ClientDataSet* headers[] = {&shipping->cdsSeaImpHdr, &shipping->cdsAirExpHdr, &shipping->cdsMiscHdr};
    for (ClientDataSet* header : headers) {
        openJob(*header, 0);
        header->Append();
        // A job made and given up on reserves nothing.
        header->Cancel();
        // The second Append() has to show 000001 again. If the row given up had used a number,
        // this would be 000002.
        header->Append();
        // The first three characters, such as "SI/", differ from family to family and are cut off
        // for the comparison.
        EXPECT_EQ(header->FieldByName("JOB_NO").AsString().mid(3), "000001");
        header->FieldByName("CURR_CODE").SetValue("USD");
        header->Post();
    }
    {
        // All three sets go through one batch in one transaction, so the jobs are stored together
        // or not at all. The batch is committed after the database, so the sets count their
        // changes as saved only once the rows are in.
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        for (ClientDataSet* header : headers)
            ASSERT_EQ(batch.Apply(*header, 0), 0);
        save.commit();
        batch.Commit();
    }
    const struct
    {
        const char* table;
        const char* jobNo;
        const char* dept;
    } expected[] = {{"S_SEAHDR", "SI/000001", "SI"}, {"S_AIRHDR", "AE/000001", "AE"}, {"S_MISCHDR", "MI/000001", "MI"}};
    for (const auto& job : expected) {
        SCOPED_TRACE(job.table);
        // One count tests many defaults together: the row is found only if status, year, both
        // users, currency and NOMINATEDBY are all as expected. Saving the job has to add one
        // register row as well.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JOB_NO = ? AND DEPTCODE = ? AND JOB_STATUS = 'O' "
                                       "AND FIN_YR_CODE = 1 AND USER_ID = 'ADMIN' AND LUSER_ID = 'ADMIN' "
                                       "AND CURR_CODE = 'USD' AND NOMINATEDBY = 1")
                            .arg(job.table),
                        {job.jobNo, job.dept})
                      .toInt(),
                  1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = ? AND DEPTCODE = ?", {job.jobNo, job.dept}).toInt(), 1);
    }
    // Choosing the currency also brought in its rate. The expected rate is read from the currency
    // table, and the two families keep it in fields with different names.
    const double usdRate = value("SELECT CONV_FACTOR FROM CURRENCY WHERE CURRENCY_CODE = 'USD'").toDouble();
    EXPECT_DOUBLE_EQ(value("SELECT EXCHRATE FROM S_SEAHDR").toDouble(), usdRate);
    EXPECT_DOUBLE_EQ(value("SELECT EXCH_RATE FROM S_AIRHDR").toDouble(), usdRate);
    // The job written last.
    EXPECT_EQ(shipping->LastJobType, "MI");
    EXPECT_EQ(shipping->LastJobKey, value("SELECT JOB_KEY FROM S_MISCHDR").toInt());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobHeaderRules, NewJobsTakeTheirFamilysDefaults)
{
    openYear(1);
    ClientDataSet& airExport = shipping->cdsAirExpHdr;
    openJob(airExport, 0);
    airExport.Append();
    EXPECT_EQ(airExport.FieldByName("ORIGIN_PORTKEY").AsInteger(), 5);
    // The two fields are joined into one text, so "PP" means that each of them holds "P".
    EXPECT_EQ(airExport.FieldByName("FREIGHT_PC").AsString() + airExport.FieldByName("OTHER_PC").AsString(), "PP");
    EXPECT_EQ(airExport.FieldByName("RA_CAPT").AsString(), "Rate");
    EXPECT_EQ(airExport.FieldByName("XD_CAPT").AsString(), "XD");
    EXPECT_EQ(airExport.FieldByName("ROUTE_TYPE").AsString(), "S");
    EXPECT_EQ(airExport.FieldByName("HANDLING_INFO").AsString(), "CTNS AS ADD & LBLD PLS INF THE CNEE ON ARRVL OF THE GOODS");
    EXPECT_EQ(airExport.FieldByName("deptname").AsString(), "AIR EXPORT");
    // No currency has been chosen yet, so the rate stands at 1.
    EXPECT_DOUBLE_EQ(airExport.FieldByName("EXCH_RATE").AsFloat(), 1);
    ClientDataSet& seaExport = shipping->cdsSeaExpHdr;
    openJob(seaExport, 0);
    seaExport.Append();
    EXPECT_EQ(seaExport.FieldByName("LOADING_PORTKEY").AsInteger(), 7);
    EXPECT_EQ(seaExport.FieldByName("JOB_TYPE").AsString(), "SE");
}

TEST_F(JobHeaderRules, TheDefaultDateLiesInTheWorkingRangeAndOutsideClosedPeriods)
{
    // A working date inside the year is taken as it is. One after the year falls back to its last
    // day, and one before it moves up to its first day.
    const struct
    {
        QDate workDate;
        QDate jobDate;
    } cases[] = {{QDate(2023, 3, 15), QDate(2023, 3, 15)},
                 {QDate(2024, 2, 1), QDate(2023, 12, 31)},
                 {QDate(2022, 6, 1), QDate(2023, 1, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workDate.toString(Qt::ISODate).toStdString());
        openYear(1, c.workDate);
        openJob(shipping->cdsMiscHdr, 0);
        shipping->cdsMiscHdr.Append();
        EXPECT_EQ(shipping->cdsMiscHdr.FieldByName("JOB_DATE").AsDate(), c.jobDate);
        // Gives up the new row so that the next round can open the year and the set again.
        shipping->cdsMiscHdr.Cancel();
    }
    // The default date would again be 31 December 2023, which now lies in a closed period.
    // Append() itself has to refuse, and the set returns to browsing without a half-made row.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 12");
    openYear(1, QDate(2024, 2, 1));
    openJob(shipping->cdsMiscHdr, 0);
    EXPECT_EQ(refusal([&] { shipping->cdsMiscHdr.Append(); }), "Period is Closed, Can't create/alter transaction.");
    EXPECT_EQ(shipping->cdsMiscHdr.State(), DataSetState::Browse);
}

TEST_F(JobHeaderRules, ATypedDateMustLieInAnOpenPeriodOfTheOpenYear)
{
    openYear(1);
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 2");
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 0);
    header.Append();
    const struct
    {
        QDate date;
        QString refusal;
    } cases[] = {{QDate(2023, 2, 10), "Period is Closed, Can't create/alter transaction."},
                 {QDate(2024, 1, 10), "Date is outside the active financial year"},
                 {QDate(2023, 4, 30), ""}};
    // Holds the date the field should show after each attempt. It starts as the default date and
    // changes only when an entry is accepted, so a refused date must leave the former one in
    // place.
    QDate held = QDate(2023, 3, 15);
    for (const auto& c : cases) {
        EXPECT_EQ(refusal([&] { header.FieldByName("JOB_DATE").SetValue(c.date); }), c.refusal);
        if (c.refusal.isEmpty())
            held = c.date;
        EXPECT_EQ(header.FieldByName("JOB_DATE").AsDate(), held);
    }
}

TEST_F(JobHeaderRules, ANumberAlreadyRegisteredStopsTheTypedNumberButNotTheNewJob)
{
    // The number is registered under another department, SE, and counts as taken all the same: the
    // register is searched by number.
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SE', 'SI/000001', 'O')");
    openYear(1);
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 0);
    // The series lags behind the register: the preview is taken, and stays a preview (refusing
    // it would refuse every new job, as the preview does not move on); the save passes over it.
    EXPECT_EQ(refusal([&] { header.Append(); }), "");
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "SI/000001");
    header.Cancel();
    // With the series at 1 the new row previews 000002. Typing the registered 000001 is then
    // refused, and the preview stays in the field.
    exec("UPDATE S_JOBNO SET JOB_NO = 1 WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'");
    header.Append();
    EXPECT_EQ(refusal([&] { header.FieldByName("JOB_NO").SetValue("SI/000001"); }), "Job No: 'SI/000001' already entered!");
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "SI/000002");
}

TEST_F(JobHeaderRules, ManualNumberingLeavesNumberAndDepartmentToTheUser)
{
    exec("UPDATE S_SETUP SET MANUAL_JOB_NO = 1");
    openYear(1);
    // Confirms that opening the year has taken up the changed setup; without it the checks below
    // would test automatic numbering.
    ASSERT_EQ(shipping->gvSP_ManualJobNo, 1);
    ClientDataSet& header = shipping->cdsAirImpHdr;
    openJob(header, 0);
    header.Append();
    EXPECT_TRUE(header.FieldByName("JOB_NO").AsString().isEmpty());
    EXPECT_TRUE(header.FieldByName("DEPTCODE").AsString().isEmpty());
    header.FieldByName("JOB_NO").SetValue("HAND-1");
    header.Post();
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "HAND-1");
    // A number typed by hand draws nothing from the series, which stays at 0.
    EXPECT_EQ(value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'AI'").toInt(), 0);
}

TEST_F(JobHeaderRules, CancelledJobsRefuseChangesClosedOnesTakeThemAndTheirNumbersStay)
{
    openYear(1);
    // Status "U" marks the cancelled job and "C" the closed one. The first must refuse at Edit(),
    // before any field can change; the second can be edited and posted.
    writeJob("S_SEAHDR", 11, "SI/000011", "SI", "U");
    writeJob("S_SEAHDR", 12, "SI/000012", "SI", "C");
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 11);
    EXPECT_EQ(refusal([&] { header.Edit(); }), "Cannot make changes in cancelled jobs.");
    EXPECT_EQ(header.State(), DataSetState::Browse);
    openJob(header, 12);
    header.Edit();
    header.FieldByName("VOYAGE_NO").SetValue("V7");
    header.Post();
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "SI/000012");
    EXPECT_EQ(header.FieldByName("LUSER_ID").AsString(), "ADMIN");
    // Posting a change to an existing job draws no new number, so the series is still at 0.
    EXPECT_EQ(value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'").toInt(), 0);
}

TEST_F(JobHeaderRules, ACloneIsNumberedFromTheSeriesOfTheYearOfItsDate)
{
    // The second year gets a series of its own that stands at 40 with another prefix, so the
    // number alone shows which series was used.
    exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, DEPTCODE) VALUES (2, 'SI', 40, 'N/', 'SI')");
    openYear(1);
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 0);
    header.Append();
    {
        // The clone carries its own date, as the clone command sets it.
        DetachHandler off(header.FieldByName("JOB_DATE").OnValidate);
        header.FieldByName("JOB_DATE").SetValue(QDate(2024, 1, 15));
    }
    // Set before Post(), so that the row is treated as a clone and keeps a date outside the open
    // year. The flag has to be down again afterwards, or the next ordinary job would count as a
    // clone too.
    shipping->IsClonedJob = true;
    header.Post();
    {
        // The number is drawn inside the save.
        platform::db::Transaction save(AccountsConnection());
        // The series of 2024 moves from 40 to 41 and gives N/000041. The series of the open year
        // must not move, as the last check shows.
        shipping->DrawNewJobNo(header);
        save.commit();
    }
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "N/000041");
    EXPECT_FALSE(shipping->IsClonedJob);
    EXPECT_EQ(value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'").toInt(), 0);
}

TEST_F(JobHeaderRules, TheAirExportRouteRunsFromOriginOverTransitsToTheDestination)
{
    openYear(1);
    ClientDataSet& header = shipping->cdsAirExpHdr;
    openJob(header, 0);
    header.Append();  // origin DXB from the setup
    header.FieldByName("DEST_PORTKEY").SetValue(480);  // JFK, also the first transit while none is given
    // The destination also stands in as first transit but is named once, so the route is DXB/JFK
    // and not DXB/JFK/JFK.
    EXPECT_EQ(header.FieldByName("ROUTE").AsString(), "DXB/JFK");
    header.FieldByName("DEST_PORTKEY1").SetValue(110);  // FRA
    EXPECT_EQ(header.FieldByName("ROUTE").AsString(), "DXB/FRA/JFK");
    // The second transit is given by code instead of key and equals the destination, so it adds
    // nothing to the route.
    header.FieldByName("DEST_PORTCODE2").SetValue("JFK");
    EXPECT_EQ(header.FieldByName("ROUTE").AsString(), "DXB/FRA/JFK");
    header.FieldByName("FLIGHT_DATE").SetValue(QDateTime(QDate(2023, 3, 16), QTime(9, 30)));
    EXPECT_EQ(header.FieldByName("ARRIVAL_DATE").AsDateTime(), QDateTime(QDate(2023, 3, 16), QTime(9, 30)));
    // The first flight date filled the empty arrival date. Now that the arrival has a value, a
    // later change of the flight date leaves it alone.
    header.FieldByName("FLIGHT_DATE").SetValue(QDateTime(QDate(2023, 3, 17), QTime(9, 30)));
    EXPECT_EQ(header.FieldByName("ARRIVAL_DATE").AsDateTime(), QDateTime(QDate(2023, 3, 16), QTime(9, 30)));
}

TEST_F(JobHeaderRules, AnAirTotalChargeOfZeroBecomesRateTimesChargeableWeight)
{
    openYear(1);
    ClientDataSet& header = shipping->cdsAirImpHdr;
    // A missing total and a total of 0 are both replaced on Post() by 4.17 x 250 = 1042.5. A total
    // of 900 was entered on purpose and stays, though it differs from that product.
    const struct
    {
        QVariant total;
        double expected;
    } cases[] = {{QVariant(), 1042.5}, {0.0, 1042.5}, {900.0, 900.0}};
    for (const auto& c : cases) {
        // Each round starts on a freshly opened, empty set, so no total is carried over from the
        // round before.
        openJob(header, 0);
        header.Append();
        header.FieldByName("RATE").SetValue(4.17);
        header.FieldByName("CHARGABLE_WT").SetValue(250);
        header.FieldByName("TOTAL_CHARGE").SetValue(c.total);
        header.Post();
        EXPECT_DOUBLE_EQ(header.FieldByName("TOTAL_CHARGE").AsFloat(), c.expected);
    }
}

TEST_F(JobHeaderRules, ARowTheDatabaseRefusesIsShownInTheReconcileDialogAndTheEntryStays)
{
    exec("UPDATE S_SETUP SET MANUAL_JOB_NO = 1");
    openYear(1);
    // A job without a department has no register row; only the header's own key knows its number.
    exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (90, 'OLD-1', 'SE')");
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 0);
    header.Append();
    header.FieldByName("JOB_NO").SetValue("OLD-1");
    header.Post();
    QString shown;
    // Set up before Apply(), because the dialog opens inside that call and would otherwise find no
    // answer. The text is kept only if the dialog is the reconcile dialog; any other is closed too
    // but leaves the text empty.
    answers.handleModal([&shown](QDialog& dialog) {
        if (auto* reconcile = dynamic_cast<ui::ReconcileErrorDialog*>(&dialog))
            shown = reconcile->messageText();
        dialog.reject();  // closing the dialog aborts the apply
    });
    {
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        // Apply() returns the number of rows that failed. The transaction is never committed, so
        // leaving the block gives it up.
        EXPECT_GT(batch.Apply(header, 0), 0);
    }
    EXPECT_FALSE(shown.isEmpty());
    // The job is still a pending change in the set, so the user can correct the number and save
    // again. The table holds only the row inserted at the start.
    EXPECT_EQ(header.ChangeCount(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobHeaderRules, ANewCurrencyReroundsTheBuyRatesOfTheHouseOnScreenOnly)
{
    openYear(1);
    writeJob("S_SEAHDR", 21, "SI/000021", "SI");
    // Two houses with two charge lines each, all at 1.23456, so any change shows which house it
    // reached.
    for (int house : {1, 2}) {
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO) VALUES (21, ?)", {house});
        for (int line : {1, 2})
            exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYRATE) VALUES (21, ?, ?, 1, 1.23456)",
                 {house, line});
    }
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(header, 21);
    shipping->cdsSeaImpDet.Open();
    shipping->cdsSeaImpCharges.Open();
    // Puts the first house on screen. The charges set shows the lines of the current house, and
    // these are the ones the new currency will round.
    shipping->cdsSeaImpDet.First();
    header.Edit();
    header.FieldByName("CURR_CODE").SetValue("BHD");  // three decimals
    header.Post();
    ClientDataSet& charges = shipping->cdsSeaImpCharges;
    // Three decimals turn 1.23456 into 1.235 on the lines of the first house.
    for (charges.First(); !charges.Eof(); charges.Next())
        EXPECT_DOUBLE_EQ(charges.FieldByName("BUYRATE").AsFloat(), 1.235);
    // Moving to the second house brings up its own lines, which keep all their decimals because
    // that house was not on screen when the currency changed.
    shipping->cdsSeaImpDet.Last();
    for (charges.First(); !charges.Eof(); charges.Next())
        EXPECT_DOUBLE_EQ(charges.FieldByName("BUYRATE").AsFloat(), 1.23456);
}

} // namespace
