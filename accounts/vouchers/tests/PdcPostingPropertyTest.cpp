// Post-dated cheques received, entered at random (parties, awkward amounts, departments, cheque
// dates, lines of one cheque in several departments) and posted from form 401 over rising random
// posting dates with random ticks: each cheque line becomes exactly one receipt line, never two,
// only once due, with its department; the ledger check holds after every posting.
#include "PostDatedChequeFixture.h"

#include "testkit/LedgerCheck.h"

#include <algorithm>
#include <random>

namespace {

using platform::db::ClientDataSet;

// Enters random vouchers and posts them over several dates, with the database as the judge. The
// first loop records cheques through the entry screen and counts their lines; the second opens the
// posting screen for one date after another, ticks rows in its due set, posts them and runs the
// same database checks each time. The running count ties the two loops together: the last round
// ticks every due row, so the posted lines must equal the lines entered.
class PdcPostingPropertyTest : public PostDatedChequeFixture
{
protected:
    // Ticks each due row with the chance given; how many were ticked.
    static int tickSome(TPDpostForm* screen, std::mt19937& rng, double chance)
    {
        // A chance of 1.0 ticks every row, which the last round needs. A result of 0 tells the
        // caller that there is nothing to post.
        std::bernoulli_distribution pick(chance);
        ClientDataSet& due = screen->Run().cdsPDPosting;
        int ticked = 0;
        for (due.First(); !due.Eof(); due.Next())
            if (pick(rng)) {
                due.Edit();
                due.FieldByName("SelectItem").SetValue("Y");
                due.Post();
                ++ticked;
            }
        return ticked;
    }
    void expectEachPostedChequeOnceInItsReceipt()
    {
        // This works because the test enters no receipts by hand. Equal totals could still hide
        // one line posted twice and another lost, so the next query looks for each cheque in its
        // own receipt.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDET WHERE TRAN_CODE = 3"),
                  count("SELECT COUNT(*) FROM PDDET WHERE POSTED = 'Y'"))
            << "one receipt line per posted cheque line";
        // In SQL null = null is not true, so COALESCE is needed for lines without a department to
        // match.
        EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET D WHERE D.POSTED = 'Y' AND NOT EXISTS (SELECT 1 FROM TRANDET T "
                        "WHERE T.TRAN_CODE = D.POSTED_TR_CODE AND T.TRAN_NO = D.POSTED_TR_NO AND T.AC_CODE = D.AC_CODE "
                        "AND T.CHEQUE_NO = D.CHEQUE_NO AND T.FC_AMOUNT = D.FC_AMOUNT "
                        "AND COALESCE(T.DEPTCODE, '') = COALESCE(D.DEPTCODE, ''))"),
                  0)
            << "each posted cheque line is in the receipt it names, with its department";
        // The casts drop the time of day, so a cheque due on the posting day itself does not count
        // as early.
        EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.POSTED_TR_CODE "
                        "AND H.TRAN_NO = D.POSTED_TR_NO WHERE CAST(D.CHEQUE_DATE AS DATE) > CAST(H.VOUCHER_DATE AS DATE)"),
                  0)
            << "no cheque is posted before it is due";
        EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET WHERE (POSTED = 'Y') <> (POSTED_TR_NO IS NOT NULL)"), 0);
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    }
};

TEST_F(PdcPostingPropertyTest, RandomChequesPostedOverRandomDatesBecomeOneReceiptLineEach)
{
    const unsigned seed = std::random_device{}();
    // The seed changes with every run and is printed with a failure, so that run can be repeated
    // by putting the number in.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Starts at most 40 days back and not before AC_TrStDate. The draws use span + 1, so with a
    // span of 40 the offsets run from 0 to 40 and the working date itself can come up.
    const QDate first = std::max(dmAccounts().AC_TrStDate(), gvWorkDate.addDays(-40));
    const int span = int(first.daysTo(gvWorkDate));
    // Four of the six amounts have three decimals and would change if a step rounded to two.
    const double amounts[] = {10.005, 10.01, 36.762, 1000, 0.005, 1234.567};
    const QString depts[] = {QString(), QStringLiteral("ADM"), QStringLiteral("MKT")};
    int chequeNo = 200000;
    int lines = 0;
    for (int voucher = 0; voucher < 5; ++voucher) {
        TPDCForm* screen = openCheques(1008, QStringLiteral("P D C Receipt"));
        ASSERT_NE(screen, nullptr);
        begin(screen, rng() % 2 ? Bank : ChequesOnHand);
        const int cheques = 1 + int(rng() % 4);
        QString party;
        QDate date;
        for (int i = 0; i < cheques; ++i) {
            // Now and then the next line is the same cheque in another department.
            if (i == 0 || rng() % 3 != 0) {
                // Party, date and number change together, and a line that keeps them belongs to
                // the same cheque. The first line of a voucher always draws them, so no cheque
                // runs over into the next voucher.
                party = rng() % 2 ? Customer : Supplier;
                date = first.addDays(int(rng() % (span + 1)));
                ++chequeNo;
            }
            ASSERT_TRUE(addCheque(screen, party, amounts[rng() % std::size(amounts)], QString::number(chequeNo),
                                  QStringLiteral("Rent"), date, depts[rng() % std::size(depts)])
                            .isEmpty());
            ++lines;
        }
        ASSERT_TRUE(click(screen->btnSave).isEmpty());
        screen->close();
    }
    ASSERT_EQ(count("SELECT COUNT(*) FROM PDDET"), lines);

    std::vector<QDate> dates;
    for (int round = 0; round < 3; ++round)
        dates.push_back(first.addDays(int(rng() % (span + 1))));
    std::sort(dates.begin(), dates.end());
    // Added after the sort and still in order, since no drawn date is later than the working date.
    dates.push_back(gvWorkDate);
    for (size_t round = 0; round < dates.size(); ++round) {
        SCOPED_TRACE("posting on " + dates[round].toString(Qt::ISODate).toStdString());
        TPDpostForm* posting = openPosting(401);
        ASSERT_NE(posting, nullptr);
        posting->cxdePosting->setDate(dates[round]);
        const bool last = round + 1 == dates.size();
        // Rows left unticked in one round must turn up again in a later one. With no ticks the
        // posting is skipped, because its one question is expected just when there is something to
        // post.
        if (tickSome(posting, rng, last ? 1.0 : 0.6) > 0) {
            const QStringList shown = post(posting);
            EXPECT_EQ(shown.size(), 1) << "only the question: " << shown.join('|').toStdString();
        }
        expectEachPostedChequeOnceInItsReceipt();
        posting->close();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET WHERE POSTED = 'Y'"), lines) << "all due by the working date";
}

} // namespace
