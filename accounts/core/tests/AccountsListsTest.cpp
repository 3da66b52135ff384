// The lists the voucher, ledger and report screens share: what each holds and in which order,
// the periodic-journal list the posting screen ticks and writes back, the free queries, and that
// a new session leaves none of them showing the company or year before.
#include "AccountsFixture.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <QDateTime>

namespace {

using platform::db::ClientDataSet;

// Leaves the set past its last row, so a caller that needs a current row, or the details of one,
// must move back first. Values are trimmed because fixed-width columns come padded, and an empty
// field gives an empty string.
QStringList column(ClientDataSet& set, const char* field)
{
    QStringList values;
    for (set.First(); !set.Eof(); set.Next())
        values << set.FieldByName(QLatin1String(field)).AsString().trimmed();
    return values;
}

class AccountsListsTest : public AccountsFixture
{
protected:
    // Reads through a plain query on the fixture's connection, independent of the set under test.
    // A statement that fails yields an empty list rather than an error, which is why the caller
    // also checks that the expected list is not empty.
    QStringList codesOf(const QString& sql) const
    {
        QStringList codes;
        QSqlQuery query(db());
        query.exec(sql);
        while (query.next())
            codes << query.value(0).toString().trimmed();
        return codes;
    }

    void writeJournal(int tranNo, int year, int voucherNo, int typeId, int remaining, const QVariant& lastPosted) const
    {
        exec("INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_TYPE_ID, NARRATION, "
             "REMAINING, LASTPOSTEDON, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS) "
             "VALUES (5, ?, ?, ?, ?, ?, ?, ?, ?, 'AED', 1, 10.005, 10.005, 'D', 'A')",
             {tranNo, year, voucherNo, QDateTime(QDate(2022 + year, 1, 31), QTime(0, 0)), typeId,
              QStringLiteral("Rent %1").arg(tranNo), remaining, lastPosted});
        exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, AMOUNT, DR_CR, NARRATION) "
             "VALUES (5, ?, 2, ?, 10.005, 10.005, 'C', 'second')",
             {tranNo, Bank});
        exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, AMOUNT, DR_CR, NARRATION) "
             "VALUES (5, ?, 1, ?, 10.005, 10.005, 'D', 'first')",
             {tranNo, Customer});
        exec("INSERT INTO PJADNARR (TRAN_CODE, TRAN_NO, LINE_1) VALUES (5, ?, ?)", {tranNo, QStringLiteral("extra %1").arg(tranNo)});
    }
};

TEST_F(AccountsListsTest, EachListHoldsItsRowsInItsOrder)
{
    openCompany();
    exec("UPDATE ACMASTER SET ACTIVEACC = 0 WHERE AC_CODE = '12020001'");
    // The budgets go in against the expected order. Sorted by account, year and month, the bank's
    // row comes first and the months read 12, 1, 2. The two assets below are reversed for the same
    // reason.
    exec("INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, CMONTH, AMOUNT) VALUES (?, 2024, 2, 2, 5)", {Sales});
    exec("INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, CMONTH, AMOUNT) VALUES (?, 2024, 1, 1, 5)", {Sales});
    exec("INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, CMONTH, AMOUNT) VALUES (?, 2023, 12, 12, 5)", {Bank});
    exec("INSERT INTO ASSET (AC_CODE, ASSET_CODE, DESCRIPTION, COST) VALUES ('11010001', 'A2', 'Forklift', 100)");
    exec("INSERT INTO ASSET (AC_CODE, ASSET_CODE, DESCRIPTION, COST) VALUES ('11010001', 'A1', 'Truck', 200)");

    // Each case pairs a list with a plain statement of what it should hold, so the expected rows
    // follow the carried data and need no change when accounts are added to it.
    struct Case
    {
        ClientDataSet& list;
        const char* field;
        QString expectedSql;
    } cases[] = {
        {module->cdsAcLevel3L, "L3_CODE", "SELECT L3_CODE FROM ACLEVEL3 ORDER BY L3_CODE"},
        {module->cdsAcmasterL1, "AC_CODE",
         "SELECT M.AC_CODE FROM ACMASTER M JOIN ACLEVEL3 L ON L.L3_CODE = M.PARENT_CODE "
         "WHERE L.SUBGROUP_TYPE IN ('R', 'P') ORDER BY M.AC_CODE"},
        {module->cdsCashBankL, "AC_CODE",
         "SELECT M.AC_CODE FROM ACMASTER M JOIN ACLEVEL3 L ON L.L3_CODE = M.PARENT_CODE "
         "WHERE L.SUBGROUP_TYPE IN ('C', 'B') AND COALESCE(M.ACTIVEACC, 1) = 1 ORDER BY M.AC_CODE"},
        {module->cdsAssetL, "ASSET_CODE", "SELECT ASSET_CODE FROM ASSET ORDER BY AC_CODE, ASSET_CODE"},
        {module->cdsBudgetL, "CMONTH", "SELECT CMONTH FROM BUDGET ORDER BY AC_CODE, CYEAR, CMONTH"},
        {module->cdsFinYrL, "FIN_YR_CODE", "SELECT FIN_YR_CODE FROM FINYEAR ORDER BY FIN_YR_CODE"},
    };
    for (Case& c : cases) {
        c.list.Open();
        const QStringList expected = codesOf(c.expectedSql);
        // Two empty lists would compare equal and prove nothing, so each statement must find at
        // least one row.
        EXPECT_FALSE(expected.isEmpty()) << c.expectedSql.toStdString();
        EXPECT_EQ(column(c.list, c.field), expected) << c.expectedSql.toStdString();
        EXPECT_TRUE(c.list.ReadOnly());
    }
    // The inactive cash account is no choice; a party of either side is.
    EXPECT_FALSE(column(module->cdsCashBankL, "AC_CODE").contains("12020001"));
    EXPECT_TRUE(column(module->cdsAcmasterL1, "AC_CODE").contains(Customer));
    EXPECT_EQ(column(module->cdsAssetL, "AC_NAME").value(0), value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '11010001'").toString());
    // Finds the row of group 1201, the customer's parent, by its position in one column and reads
    // the same position in the other. If the group were missing, the position would be -1 and the
    // value empty, so the check would fail without crashing.
    EXPECT_EQ(column(module->cdsAcLevel3L, "ALPHA_CODES").value(column(module->cdsAcLevel3L, "L3_CODE").indexOf("1201")), "Y");
}

TEST_F(AccountsListsTest, PostDatedChequesOfTheOpenYearWithTheLinesOfTheCurrentOne)
{
    openCompany();
    const auto cheque = [this](int tranNo, int year, int voucherNo) {
        exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, AC_CODE, TRAN_STATUS) "
             "VALUES (20, ?, ?, ?, ?, 'A')", {tranNo, year, voucherNo, Bank});
        for (int serial = 1; serial <= 2; ++serial)
            exec("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, DR_CR) VALUES (20, ?, ?, ?, 10.01, 'C')",
                 {tranNo, serial, Customer});
    };
    // Cheque 73 has voucher number 1 and cheque 71 number 2, so the expected order 73, 71 follows
    // the voucher number and not the key or the order of writing. Cheque 72 belongs to year 1 and
    // must stay out.
    cheque(71, 2, 2);
    cheque(72, 1, 1);
    cheque(73, 2, 1);
    module->cdsPDHeadL.Open();
    module->cdsPDDetL.Open();
    EXPECT_EQ(column(module->cdsPDHeadL, "TRAN_NO"), QStringList({"73", "71"}));
    // Reading the column ran the heads to their end. Going back to the first makes cheque 73
    // current, and the detail list then holds its two lines only.
    module->cdsPDHeadL.First();
    EXPECT_EQ(column(module->cdsPDDetL, "TRAN_NO"), QStringList({"73", "73"}));
    EXPECT_EQ(column(module->cdsPDDetL, "AC_NAME"), QStringList({"Gulf Traders", "Gulf Traders"}));
}

TEST_F(AccountsListsTest, TheJournalListShowsDueJournalsTicksThemAndWritesBackWhatPostingChanged)
{
    openCompany(2);
    writeJournal(61, 2, 7, 5, 3, QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    writeJournal(62, 1, 9, 5, 1, QVariant());
    writeJournal(63, 2, 2, 5, 0, QVariant());   // nothing left to post
    writeJournal(64, 2, 3, 4, 2, QVariant());   // another type
    exec("UPDATE PJHEAD SET FIN_YR_CODE = 3 WHERE TRAN_NO = 64");
    writeJournal(65, 2, 4, 5, 2, QVariant());
    // Changing the year after the insert leaves the date at 31 January 2024, so it is the year
    // code alone that keeps this journal out of the list for year 2.
    exec("UPDATE PJHEAD SET FIN_YR_CODE = 3 WHERE TRAN_NO = 65");  // a later year

    TPeriodicJournalSets& sets = module->PeriodicJournals();
    sets.OpenPostingList(2, 5);
    ClientDataSet& list = sets.cdsPJHdrL;
    // Journal 62 of year 1 comes before 61 of year 2 although its key and voucher number are both
    // higher. An earlier year's journal with postings left is still due, and SLKEY numbers the
    // rows in the order shown.
    EXPECT_EQ(column(list, "TRAN_NO"), QStringList({"62", "61"}));
    EXPECT_EQ(column(list, "SLKEY"), QStringList({"1", "2"}));
    EXPECT_EQ(column(list, "checkcol"), QStringList({"", ""}));
    list.Last();
    // The last row is journal 61, last posted on 31 January. A month later would be 31 February,
    // so the date falls back to the month's last day, the 29th in 2024.
    EXPECT_EQ(list.FieldByName("nextpostingdate").AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(column(sets.cdsPJDetL, "NARRATION"), QStringList({"first", "second"}));
    EXPECT_EQ(column(sets.cdsPJDetL, "acname"), QStringList({"Gulf Traders", value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Bank}).toString()}));
    EXPECT_EQ(column(sets.cdsPJAddlNarrL, "LINE_1"), QStringList{"extra 61"});
    // Moving the head is enough to change the narration list from journal 61 to 62; nothing is
    // reopened in between.
    list.First();
    EXPECT_EQ(column(sets.cdsPJAddlNarrL, "LINE_1"), QStringList{"extra 62"});

    // The posting screen ticks a journal and counts the posting down.
    list.Edit();
    list.FieldByName("checkcol").SetValue(1);
    list.FieldByName("REMAINING").SetValue(0);
    list.FieldByName("LASTPOSTEDON").SetValue(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    list.Post();
    {
        // The transaction is taken on the list's own connection, since that is where its changes
        // are applied, not on the fixture's. The batch is committed after the database, so the set
        // does not count its changes as saved before they are.
        platform::db::Transaction save(list.Connection());
        platform::db::UpdateBatch batch;
        // No errors are tolerated and none may be counted. The message takes the first error only
        // when there is one, as reading the front of an empty list is undefined.
        ASSERT_EQ(batch.Apply(list, 0), 0) << (list.LastApplyErrors().empty() ? std::string() : list.LastApplyErrors().front().Message().toStdString());
        save.commit();
        batch.Commit();
    }
    EXPECT_EQ(value("SELECT REMAINING FROM PJHEAD WHERE TRAN_NO = 62").toInt(), 0);
    EXPECT_EQ(value("SELECT CAST(LASTPOSTEDON AS DATE) FROM PJHEAD WHERE TRAN_NO = 62").toDate(), QDate(2024, 3, 1));
    // The narration was not edited, so it must come through the write as it was.
    EXPECT_EQ(value("SELECT NARRATION FROM PJHEAD WHERE TRAN_NO = 62").toString(), "Rent 62");

    // The printed list: a row per line, by number and serial, with the party's contact.
    sets.OpenPrintList(2, 5);
    // Journal 62 now has nothing remaining and drops out, which leaves the two lines of journal
    // 61, voucher 7. The bank line has no party row, yet it stays in the list with an empty
    // contact.
    EXPECT_EQ(column(sets.fdqPJList, "VOUCHER_NO"), QStringList({"7", "7"}));
    EXPECT_EQ(column(sets.fdqPJList, "NARRATION1"), QStringList({"first", "second"}));
    EXPECT_EQ(column(sets.fdqPJList, "CONTACT_PERSON"), QStringList({"Omar", ""}));
    sets.fdqPJList.First();
    EXPECT_EQ(sets.fdqPJList.FieldByName("VOUCHER_DATE").AsDate(), QDate(2024, 1, 31));
    EXPECT_EQ(sets.fdqPJList.FieldByName("REMAINING").AsInteger(), 3);
}

TEST_F(AccountsListsTest, SessionValuesSettersFreeQueriesAndTheFieldTotal)
{
    openCompany(2);
    EXPECT_EQ(module->TrStDate, QDate(2024, 1, 1));
    EXPECT_EQ(module->TrEnDate, QDate(2024, 12, 31));
    EXPECT_EQ(gvBaseAmountFormat, "0.00");
    EXPECT_EQ(gvAmountFormat, "0.00");
    // Changing the decimals on the module must also rebuild the shared display format, from two
    // places to three, without a new session.
    module->SetAC_BaseCurrencyDecimals(3);
    EXPECT_EQ(gvAmountFormat, "0.000");

    module->SetAC_ActiveTranCode(7);
    module->SetAC_ActiveTranType("J");
    module->SetPrevHAcCode(Bank);
    module->SetPrevDAcCode(Sales);
    module->SetTrandetAcCode(Customer);
    EXPECT_EQ(module->AC_ActiveTranCode, 7);
    EXPECT_EQ(module->AC_ActiveTranType, "J");
    EXPECT_EQ(module->PrevHAcCode, Bank);
    EXPECT_EQ(module->PrevDAcCode, Sales);
    EXPECT_EQ(module->TrandetAcCode, Customer);

    // The field total adds each row's amount in fixed point: three awkward amounts stay exact.
    module->qryGen.SetCommandText("SELECT AMOUNT FROM (SELECT CAST(10.005 AS DOUBLE PRECISION) AS AMOUNT FROM RDB$DATABASE "
                                  "UNION ALL SELECT 36.7617 FROM RDB$DATABASE UNION ALL SELECT -0.0001 FROM RDB$DATABASE "
                                  "UNION ALL SELECT NULL FROM RDB$DATABASE) WHERE 1 = :ONE");
    module->qryGen.SetParam("ONE", 1);
    module->qryGen.Open();
    // 10.005 + 36.7617 - 0.0001 is 46.7666, held as 467666 with four decimals. The fourth row is
    // null and adds nothing.
    EXPECT_EQ(SumOfField(module->qryGen.FieldByName("AMOUNT")), Money::fromRaw(467666));
    // Summing walks the whole set and leaves it at the end, so a caller that needs its row
    // afterwards must find it again.
    EXPECT_TRUE(module->qryGen.Eof());
    module->qryGen.Close();
    module->qryTran.SetCommandText("SELECT 'ABC' AS T FROM RDB$DATABASE");
    module->qryTran.Open();
    // A text field cannot be summed and is refused with an exception, not counted as zero.
    EXPECT_THROW(SumOfField(module->qryTran.FieldByName("T")), std::invalid_argument);

    // The exchange table takes the fields its filler declares.
    module->MemTable.AddField("CODE", platform::db::FieldType::String, 10);
    // The fields have to be declared before this call, which makes the table from them; rows can
    // be added only afterwards.
    module->MemTable.CreateDataSet();
    module->MemTable.Append();
    module->MemTable.FieldByName("CODE").SetValue("X1");
    module->MemTable.Post();
    EXPECT_EQ(module->MemTable.RecordCount(), 1);
}

TEST_F(AccountsListsTest, ANewYearClosesEveryListSoItIsReadForThatYear)
{
    openCompany(2);
    // The cheque belongs to year 1, so the list is empty while year 2 is open and holds this one
    // row after the change. A list left open would go on showing none.
    exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, AC_CODE, TRAN_STATUS) VALUES (20, 81, 1, 1, ?, 'A')",
         {Bank});
    for (ClientDataSet* list : {&module->cdsAcLevel3L, &module->cdsFinYrL, &module->cdsPDHeadL, &module->cdsCashBankL})
        list->Open();
    EXPECT_EQ(module->cdsPDHeadL.RecordCount(), 0);
    // The company is already written, so this call only opens the new session, and that alone must
    // close the four lists. Opening one again then reads it for year 1.
    openCompany(1);
    for (ClientDataSet* list : {&module->cdsAcLevel3L, &module->cdsFinYrL, &module->cdsPDHeadL, &module->cdsCashBankL})
        EXPECT_FALSE(list->Active());
    module->cdsPDHeadL.Open();
    EXPECT_EQ(column(module->cdsPDHeadL, "TRAN_NO"), QStringList{"81"});
}

} // namespace
