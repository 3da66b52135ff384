// Report components set by name and tag (sub-reports included), the company header with its
// address fallback, voucher templates, and the names of the user's report files.
#include "SessionDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFiles.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sessiontest;
using report::DBTextComponent;
using report::LabelComponent;

namespace {

// "Address1" in the title and again in a sub-report of the summary; data texts tagged 7.
std::unique_ptr<report::Report> headerReport()
{
    auto report = std::make_unique<report::Report>();
    report::ReportLayout& layout = report->layout();
    // These names are the ones the company header fills. Each label starts without a text of its
    // own.
    for (const char* name : {"CompanyName", "Address1", "Address2", "Address3"})
        layout.title.add<LabelComponent>(name, {0, 0, 80, 5});
    auto& amount = layout.detail.add<DBTextComponent>("Amount", {0, 0, 30, 5});
    amount.tag = 7;
    amount.data = {"", "AMOUNT"};
    amount.link = "drill:amount";
    layout.title.add<LabelComponent>("Web", {0, 6, 30, 5}).link = "https://example.com";
    // Repeats the names Address1 and Amount and the tag 7 one level down, so a procedure that only
    // walks the outer bands changes one component where two are expected.
    auto& sub = layout.summary.add<report::SubReportComponent>("Totals", {0, 0, 100, 10});
    sub.layout->detail.add<LabelComponent>("Address1", {0, 0, 80, 5});
    auto& subAmount = sub.layout->detail.add<DBTextComponent>("Amount", {0, 5, 30, 5});
    subAmount.tag = 7;
    subAmount.data = {"totals", "AMOUNT"};
    return report;
}

QStringList textsNamed(report::Report& report, const QString& name)
{
    QStringList texts;
    // Matches come in layout order, the title's before the summary's sub-report, and those inside
    // sub-reports are included.
    for (LabelComponent* label : report.layout().componentsNamedAs<LabelComponent>(name))
        texts << label->text;
    return texts;
}

} // namespace

TEST(ReportComponents, NamedAndTaggedComponentsChangeInSubReportsToo)
{
    auto report = headerReport();
    SetReportComponentText("Address1", "Main Street", *report);
    // Both copies carry the new text: the one in the title and the one in the sub-report.
    EXPECT_EQ(textsNamed(*report, "Address1"), QStringList({"Main Street", "Main Street"}));

    SetReportComponentVisible("Address1", false, *report);
    SetReportComponentColor(7, Qt::red, *report);
    // The flags combine, and the style is checked as a whole: bold and underline on, italic off.
    SetReportComponentStyle(7, ReportFontStyle::Bold | ReportFontStyle::Underline, *report);
    SetReportComponentDataField("Amount", "FC_AMOUNT", *report);
    // The two numbers are the left edge and the width in millimetres.
    SetReportComponentBounds("Amount", *report, 12.5, 40);
    for (report::ReportComponent* c : report->layout().componentsNamed("Address1"))
        EXPECT_FALSE(c->visible);
    // These pointers lead to the components themselves, so the visibility check further down reads
    // the state after later calls without a new search.
    const auto amounts = report->layout().componentsNamedAs<DBTextComponent>("Amount");
    ASSERT_EQ(amounts.size(), 2u);
    for (DBTextComponent* amount : amounts) {
        EXPECT_EQ(amount->color, QColor(Qt::red));
        EXPECT_TRUE(amount->font.bold() && amount->font.underline() && !amount->font.italic());
        EXPECT_EQ(amount->data.field, "FC_AMOUNT");
        EXPECT_DOUBLE_EQ(amount->boundsMm.left(), 12.5);
        EXPECT_DOUBLE_EQ(amount->boundsMm.width(), 40);
    }
    // The sub-report's (printed after the detail) keeps its own pipeline.
    EXPECT_EQ(amounts[0]->data.pipeline, "");
    EXPECT_EQ(amounts[1]->data.pipeline, "totals");

    // The tag reaches both amounts, which were visible until now; hiding Address1 by name had left
    // them alone.
    SetReportComponentVisibleByTag(7, false, *report);
    EXPECT_FALSE(amounts[0]->visible || amounts[1]->visible);

    SetReportHyperlinks(*report);
    EXPECT_TRUE(amounts[1]->link.isEmpty());
    EXPECT_TRUE(report->layout().componentsNamedAs<LabelComponent>("Web").front()->link.isEmpty());
}

TEST(ReportComponents, CompanyHeaderFallsBackToAddressCityCountryAndPhones)
{
    struct Case {
        const char* line1;
        const char* address1;
        const char* city;
        const char* country;
        const char* tel;
        const char* fax;
        QStringList expected;  // Address1, Address2, Address3
    };
    // A filled ADDRESS_LINE1 selects the three address lines as stored. Null or empty, it selects
    // the fallback: street, city and country joined by two spaces with the nulls skipped, then the
    // phones, then an empty third line. In the last case "Old Street", null and "ZA" give "Old
    // Street  ZA", and the missing telephone leaves "  Fax: 031 2" with its leading spaces.
    const Case cases[] = {
        {"Dock Road 4", "Old Street", "Durban", "ZA", "031 1", "031 2", {"Dock Road 4", "Line two", "Line three"}},
        {nullptr, "Old Street", nullptr, nullptr, "031 1", nullptr, {"Old Street", "Tel: 031 1", ""}},
        {"", "Old Street", "Durban", "ZA", "031 1", "031 2", {"Old Street  Durban  ZA", "Tel: 031 1  Fax: 031 2", ""}},
        {nullptr, "Old Street", nullptr, "ZA", nullptr, "031 2", {"Old Street  ZA", "  Fax: 031 2", ""}},
    };
    SessionDatabase database;
    TLoginDataMod module;
    for (const Case& c : cases) {
        // A null pointer becomes an invalid QVariant, which is bound as SQL NULL, while "" stays
        // an empty string. The cases need both, as the header must treat them alike.
        const auto value = [](const char* text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
        // Each case inserts company C01 anew, so the row of the case before has to go first.
        database.exec("DELETE FROM COMPANY");
        database.exec("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, ADDRESS_LINE1, ADDRESS_LINE2, ADDRESS_LINE3, "
                      "ADDRESS1, CITY, COUNTRY, TELEPHONE1, FACSIMILE) VALUES ('C01', 'Acme Freight', ?, 'Line two', "
                      "'Line three', ?, ?, ?, ?, ?)",
                      {value(c.line1), value(c.address1), value(c.city), value(c.country), value(c.tel), value(c.fax)});
        // Left open, the dataset could still hold the previous case's company.
        module.cdsCompany.Close();  // the header opens it again
        auto report = headerReport();
        SetReportCompanyHeader(*report);
        EXPECT_EQ(textsNamed(*report, "CompanyName"), QStringList({"Acme Freight"}));
        // Address1 exists twice in this report, and element 0 is the label in the title. value(0)
        // gives an empty text instead of failing if a name is not found.
        const QStringList got{textsNamed(*report, "Address1").value(0), textsNamed(*report, "Address2").value(0),
                              textsNamed(*report, "Address3").value(0)};
        EXPECT_EQ(got, c.expected) << (c.line1 ? c.line1 : "(null)") << " " << (c.fax ? c.fax : "-");
    }
}

TEST(ReportComponents, VoucherTemplateByIdOrEmpty)
{
    SessionDatabase database;
    database.exec("INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRTMNAME, VCHRPTDESC) "
                  "VALUES (9004, 'AC', 10, 'Payment Voucher', 'Test payment')");
    // A row with the id -1 makes the null case visible: without it, a null id and an unknown id
    // would both give an empty name.
    database.exec("INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRTMNAME, VCHRPTDESC) "
                  "VALUES (-1, 'AC', 0, 'Fallback', 'Test none')");
    EXPECT_EQ(GetVoucherTemplate(9004), "Payment Voucher");
    // The id may come as a number or as text.
    EXPECT_EQ(GetVoucherTemplate(QString("9004")), "Payment Voucher");
    EXPECT_EQ(GetVoucherTemplate(9999), "");
    EXPECT_EQ(GetVoucherTemplate(QVariant()), "Fallback");  // Null reads as -1
}

TEST(ReportFiles, TitlesStayInTheUserFolderAndNeverReplaceAFile)
{
    QTemporaryDir folder;
    // The user folder is a program-wide setting, so it is put back at the end for the tests that
    // follow.
    const QString saved = gvUserFolder;
    gvUserFolder = folder.path() + "/user/";
    const QDir user(folder.path() + "/user");

    // Slashes go first, leaving "....etcpasswd", and the leading dots go after that, so the name
    // cannot lead out of the folder.
    EXPECT_EQ(ReportFileBaseName("../../etc/passwd"), "etcpasswd");
    // Colon, slash and backslash are dropped without a replacement. The two spaces that stood
    // around the backslash therefore end up side by side.
    EXPECT_EQ(ReportFileBaseName("Ledger: A/B \\ C"), "Ledger AB  C");
    // Nothing but dots and spaces leaves an empty name, for which UniqueUserFile uses "Report".
    EXPECT_EQ(ReportFileBaseName(" .. "), "");
    // A run of dots shrinks to one, and a dot at the end is dropped.
    EXPECT_EQ(ReportFileBaseName("Stock..List."), "Stock.List");

    EXPECT_EQ(UniqueUserFile("", ".pdf"), user.filePath("Report.pdf"));
    EXPECT_EQ(UniqueUserFile("../Statement", ".pdf"), user.filePath("Statement.pdf"));
    // Opening for writing creates an empty file but not its folder. This test never makes the
    // "user" folder, so the UniqueUserFile calls above must have done so.
    QFile(user.filePath("Report.pdf")).open(QIODevice::WriteOnly);
    QFile(user.filePath("Report (2).pdf")).open(QIODevice::WriteOnly);
    // ".." cleans to an empty name and becomes "Report". Report.pdf and Report (2).pdf are taken,
    // so the count goes on to 3.
    EXPECT_EQ(UniqueUserFile("..", ".pdf"), user.filePath("Report (3).pdf"));
    EXPECT_TRUE(ReportFileExists(user.filePath("Report.pdf")));
    EXPECT_FALSE(ReportFileExists(user.filePath("Report (3).pdf")));
    // A path that exists but is a folder does not count as a report file.
    EXPECT_FALSE(ReportFileExists(user.path()));
    gvUserFolder = saved;
}
