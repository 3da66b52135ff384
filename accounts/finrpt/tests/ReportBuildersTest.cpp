// The chart of accounts, party list, asset schedule and contract cost analysis of a scratch
// company, printed to PDF and read back.
#include "FinRptFixture.h"

#include "platform/report/ReportSettings.h"
#include "platform/report/TextComponents.h"

#include <QRegularExpression>

namespace {

// Fills a scratch company with a few parties, assets and jobs, has finRpt build a report from them
// and checks the text read back from the PDF. A printing test hands its report and the builder
// call to printedBy, which sends the report to a file and returns that file's text. The report
// passed in has to be the one the builder prints, because the file name is taken from it
// afterwards. A builder that finds no records leaves a message in answers instead, and the tests
// compare that list whole, so an extra message fails them too.
class ReportBuilders : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openCompany(2);
    }

    // Runs the builder with the report going to a PDF; the text of what it wrote.
    QString printedBy(report::Report& report, const std::function<void()>& build)
    {
        report.device = report::devices::Pdf;
        // Loops print the same report several times. Without the clearing, a builder that wrote
        // nothing would leave the previous file's name here and the old text would pass for the
        // new.
        report.fileName.clear();
        build();
        // An empty name means nothing was printed; the empty text then fails the checks for a
        // title.
        return report.fileName.isEmpty() ? QString() : pdfText(report.fileName);
    }

    // Gives the company one party on each side: an overseas supplier under 2101, and the fixture's
    // customer made local. Tests that tell debtors from creditors or local from overseas need
    // both.
    void addSupplier()
    {
        // No telephone, fax or contact is given, so this party also serves as the one whose phone
        // and contact labels must come out empty.
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, LOCAL_OVERSEAS, ADDRESS1, CITY) "
             "VALUES ('21010001', 'Ocean Lines', '2101', 'O', 'Harbour St', 'Hamburg')");
        // The blanks around the first address line and the empty second line are deliberate: the
        // printed address has to be trimmed and the empty part skipped, giving "Port Road, Deira"
        // without a doubled comma.
        exec("UPDATE PARTYMAS SET LOCAL_OVERSEAS = 'L', ADDRESS1 = ' Port Road ', ADDRESS2 = '', ADDRESS3 = 'Deira', "
             "TELEPHONE1 = '04-111', FACSIMILE = '04-222' WHERE AC_CODE = ?",
             {Customer});
    }
};

} // namespace

TEST_F(ReportBuilders, ChartOpensAsFarAsTheLevelAsked)
{
    // Level 0 stops at CURRENT ASSETS, level 1 adds the groups below it such as TRADE DEBTORS, and
    // level 2 adds the accounts themselves.
    const struct {
        int level;
        bool groups3, accounts;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    // The order counts: level 2 comes last and leaves the accounts open, which the print with
    // level 7 after the loop relies on.
    for (const auto& c : cases) {
        const QString text = printedBy(finRpt->COARpt, [&] { finRpt->PrintCOAReport(c.level); });
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(text.contains("CHART OF ACCOUNTS"));
        EXPECT_TRUE(text.contains("ASSETS"));
        EXPECT_TRUE(text.contains("CURRENT ASSETS"));
        EXPECT_EQ(text.contains("TRADE DEBTORS"), c.groups3) << text.toStdString();
        EXPECT_EQ(text.contains("Gulf Traders"), c.accounts);
    }
    // Any other level prints the drill-downs as the last print left them.
    EXPECT_TRUE(printedBy(finRpt->COARpt, [&] { finRpt->PrintCOAReport(7); }).contains("Gulf Traders"));
}

TEST_F(ReportBuilders, PartyListBySideAndPlace)
{
    addSupplier();
    // As the expected titles show, drCr is 0 for debtors, 1 for creditors and 2 for both; lo is 0
    // for local, 1 for overseas and 2 for both. With {2, 1, 1} both sides are asked for, but the
    // customer is local, so the supplier alone remains.
    const struct {
        int drCr, lo, type;
        const char* title;
        bool customer, supplier;
    } cases[] = {{2, 2, 0, "DEBTORS/CREDITORS LIST", true, true},
                 {0, 0, 1, "DEBTORS LIST(Local)", true, false},
                 {1, 2, 0, "CREDITORS LIST", false, true},
                 {2, 1, 1, "DEBTORS/CREDITORS LIST(Overseas)", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Type 1 prints through PartyListReport and type 0 through rptPartyList; picking the other
        // one here would read back a report that was never printed.
        report::Report& layout = c.type == 1 ? finRpt->PartyListReport : finRpt->rptPartyList;
        const QString text = printedBy(layout, [&] { finRpt->GeneratePartyList(c.drCr, c.lo, c.type); });
        // The standard output prints the title in capitals.
        EXPECT_TRUE(text.contains(QString(c.title).toUpper())) << text.toStdString();
        EXPECT_EQ(text.contains("Gulf Traders"), c.customer);
        EXPECT_EQ(text.contains("Ocean Lines"), c.supplier);
        // The joined address is looked for only in the type 0 layout.
        if (c.customer && c.type != 1) {
            EXPECT_TRUE(text.contains("Port Road, Deira")) << text.toStdString();
        }
    }
    // The four lists above all found parties, so no message may have come up before the empty one
    // is asked for.
    EXPECT_TRUE(answers.texts().isEmpty());
    // Debtors overseas: the customer is local and the supplier is a creditor, so nobody qualifies.
    finRpt->GeneratePartyList(0, 1, 0);
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
}

TEST_F(ReportBuilders, PartyAddressIntoLabels)
{
    addSupplier();
    report::LabelComponent name, address, phone, contact;
    // Old text in the labels shows that the call replaces what it finds there.
    phone.text = "stale";
    contact.text = "stale";
    finRpt->GetPartyAddress(Customer, name, address, phone, contact);
    EXPECT_EQ(name.text, "Gulf Traders");
    EXPECT_EQ(address.text, "Port Road, Deira");
    EXPECT_EQ(phone.text, "Tel: 04-111 Fax: 04-222");
    EXPECT_EQ(contact.text, "ATTN: Omar");
    // The same labels are used again, now holding the customer's phone and contact. For a supplier
    // without either they must be emptied, or one party's details would print under another's
    // name.
    finRpt->GetPartyAddress("21010001", name, address, phone, contact);
    EXPECT_EQ(address.text, "Harbour St");
    EXPECT_EQ(phone.text, "");
    EXPECT_EQ(contact.text, "");
}

TEST_F(ReportBuilders, AssetScheduleTotalsByAccount)
{
    platform::db::ClientDataSet assets;
    for (const char* name : {"Ac_Name", "asset_code", "Description", "Remarks"})
        assets.AddField(name, platform::db::FieldType::String, 40);
    assets.AddField("Pch_Date", platform::db::FieldType::Date);
    for (const char* name : {"Cost", "DEPR_PERC", "Op_Depreciation", "DEPRECIATIONCURRENTMONTH", "TotalAmount", "BookValue"})
        assets.AddField(name, platform::db::FieldType::Float);
    // The fields are defined first; the set has to be created from them before rows can be
    // appended.
    assets.CreateDataSet();
    const struct {
        const char* account;
        const char* code;
        double cost, opDep, curDep;
    } rows[] = {{"VEHICLES", "V1", 1000, 100, 50}, {"VEHICLES", "V2", 500, 20, 30}, {"FURNITURE", "F1", 300, 0, 10}};
    for (const auto& r : rows) {
        assets.Append();
        assets.FieldByName("Ac_Name").SetAsString(r.account);
        assets.FieldByName("asset_code").SetAsString(r.code);
        assets.FieldByName("Description").SetAsString(QStringLiteral("Asset ") + r.code);
        assets.FieldByName("Cost").SetAsFloat(r.cost);
        assets.FieldByName("Op_Depreciation").SetAsFloat(r.opDep);
        assets.FieldByName("DEPRECIATIONCURRENTMONTH").SetAsFloat(r.curDep);
        // The derived columns are worked out here: for V1, 100 + 50 = 150 depreciation and 1,000 -
        // 150 = 850 book value.
        assets.FieldByName("TotalAmount").SetAsFloat(r.opDep + r.curDep);
        assets.FieldByName("BookValue").SetAsFloat(r.cost - r.opDep - r.curDep);
        assets.Post();
    }
    const QString text = printedBy(finRpt->AssetReport, [&] {
        finRpt->GenerateAssetReport(assets, QStringLiteral("FIXED ASSETS \u2013 2024"));
    });
    // The title goes in with a dash between the words and the year, but the text read back is
    // expected to have a single space there.
    EXPECT_TRUE(text.contains("FIXED ASSETS 2024")) << text.toStdString();
    // No separate date is passed to the builder; the one expected is the day before the title's
    // 2024 begins.
    EXPECT_TRUE(text.contains("As on, 31/12/2023"));
    // Runs of blanks in the column layout are reduced to one, so the patterns below can put a
    // single space between amounts.
    auto lineWith = [&text](const QString& needle) {
        QStringList found;
        for (const QString& line : text.split('\n'))
            if (line.contains(needle))
                found << line.simplified();
        return found;
    };
    // Vehicles: cost 1,500, depreciation 120 + 80 = 200, book value 1,300; all: 1,800 and 1,490.
    const QStringList subTotals = lineWith("SUB TOTAL");
    // One sub-total for each of the two accounts.
    ASSERT_EQ(subTotals.size(), 2) << text.toStdString();
    // The lines are joined because the order of the two accounts is not part of the check; the
    // thousands separator may be there or not.
    EXPECT_TRUE(subTotals.join('|').contains(QRegularExpression("1,?500\\.00 120\\.00 80\\.00 200\\.00 1,?300\\.00")))
        << subTotals.join('|').toStdString();
    // "TOTAL" is found in the sub-total lines as well, so the last match is the grand total: cost
    // 1,000 + 500 + 300 = 1,800, opening depreciation 120, current 50 + 30 + 10 = 90, together
    // 210, book value 1,590.
    EXPECT_TRUE(lineWith("TOTAL").last().contains(QRegularExpression("1,?800\\.00 120\\.00 90\\.00 210\\.00 1,?590\\.00")))
        << text.toStdString();

    // The rows go but the fields stay, so the builder gets a usable set with nothing in it.
    assets.EmptyDataSet();
    finRpt->GenerateAssetReport(assets, "FIXED ASSETS");
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
}

TEST_F(ReportBuilders, ContractCostVarianceIsEstimateLessExpenses)
{
    exec("INSERT INTO ENGINEER (ENGKEY, ENGNAME) VALUES (1, 'Sami')");
    // The two variances, 500 + 250 = 750, are added to the contract amount of 10,000 for a final
    // 10,750.
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, CLIENTNAME, ENGKEY, CONTRACTAMT, ESTIMATEDAMT, "
         "CONTVARIANCETOTAL, ESTVARIANCETOTAL) VALUES ('D1', 'J100', 'Warehouse fit-out', 'Gulf Traders', 1, 10000, 8000, "
         "500, 250)");
    // This job has an estimate but no engineer, client or yearly figures, so the builder has to
    // cope with all of these being absent.
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, ESTIMATEDAMT) VALUES ('D1', 'J200', 'Not started', 900)");
    // Expenses of a year are material plus wages: 1,200.50 + 800 = 2,000.50 here and 1,000 +
    // 499.25 = 1,499.25 in the next row.
    exec("INSERT INTO JOB_TRANS (JOB_NO, FIN_YR_CODE, MATERIAL, WAGES, PAYAPPAMT, RECVDAMT, RETAMT) "
         "VALUES ('J100', 1, 1200.5, 800, 3000, 2500, 150)");
    exec("INSERT INTO JOB_TRANS (JOB_NO, FIN_YR_CODE, MATERIAL, WAGES, PAYAPPAMT, RECVDAMT, RETAMT) "
         "VALUES ('J100', 2, 1000, 499.25, 2000, 1500, 100)");
    const QString text = printedBy(finRpt->ContCostAnalyzReport, [&] { finRpt->GenerateContCostAnalyzReport("J100"); });
    EXPECT_TRUE(text.contains("CONTRACT COST ANALYSIS"));
    EXPECT_TRUE(text.contains("Sami"));
    EXPECT_TRUE(text.contains(QRegularExpression("Variation :\\s+750\\.00")));
    EXPECT_TRUE(text.contains(QRegularExpression("Final Contract Amount :\\s+10,?750\\.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("2,?000\\.50"))) << text.toStdString();  // year 1's expenses
    // 8,000 - (2,000.50 + 1,499.25)
    EXPECT_TRUE(text.contains(QRegularExpression("Variance :\\s+4500\\.250")));

    // A job without years has nothing to take from the estimate.
    EXPECT_TRUE(printedBy(finRpt->ContCostAnalyzReport, [&] { finRpt->GenerateContCostAnalyzReport("J200"); })
                    .contains(QRegularExpression("Variance :\\s+0\\.000")));
    // An unknown job gives the message. It is the only one in the list, so J200 was printed
    // without complaint.
    finRpt->GenerateContCostAnalyzReport("J999");
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
}
