// The report of every group's rights and members, "Zentu User Rights".
#include "app/um/UMDataModule.h"

#include "platform/db/ClientDataSet.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {

// The package's name as the report prints it.
const QString moduleNameOf = QStringLiteral(
    "TRIM(CASE %1 WHEN 'AC' THEN 'Accounts' WHEN 'SP' THEN 'Shipping' WHEN 'IV' THEN 'Inventory' "
    "WHEN 'RE' THEN 'Realestate' WHEN 'E' THEN 'Payroll' ELSE '' END)");

// A right prints "Yes" only where it is granted: by the group "ADMINISTRATOR", or by a 1.
QString answerOf(const char* column)
{
    // The placeholder occurs twice and arg fills both, so "CANADD" gives the test R.CANADD = 1 and
    // an output column of the same name, which the layout refers to. A null right fails the test
    // and prints "No".
    return QStringLiteral("TRIM(CASE WHEN R.GROUPID = 'ADMINISTRATOR' OR R.%1 = 1 THEN 'Yes' ELSE 'No' END) AS %1")
        .arg(QLatin1String(column));
}

// Yields a row per rights record with the columns that rightsLayout groups by and prints. The
// inner joins drop records that have no matching MODULES or QUORIX row.
QString rightsQuery()
{
    // MENUGROUP is derived from the form number: 350 gives 'Reports', 650 gives 'Analysis', and a
    // number outside the listed ranges, such as 20000001, gives 'Transactions'. ORDER BY 1 sorts
    // by MODULENAME. The sort has to follow the report's groups, because a group header is started
    // when its value changes.
    return QStringLiteral("SELECT %1 AS MODULENAME, R.GROUPID, "
                          "TRIM(CASE WHEN R.FORMNO BETWEEN 100 AND 199 THEN 'Master' "
                          "WHEN R.FORMNO BETWEEN 300 AND 399 THEN 'Reports' "
                          "WHEN R.FORMNO BETWEEN 400 AND 499 THEN 'Others' "
                          "WHEN R.FORMNO BETWEEN 500 AND 599 THEN 'Tools' "
                          "WHEN R.FORMNO BETWEEN 600 AND 699 THEN 'Analysis' ELSE 'Transactions' END) AS MENUGROUP, "
                          "R.FORMNO, M.FORMDESCRIPTION, %2, %3, %4, %5 "
                          "FROM RIGHTS R "
                          "JOIN MODULES M ON M.PKGCODE = R.PKGCODE AND M.FORMNO = R.FORMNO "
                          "JOIN QUORIX Q ON Q.PROGCODE = R.PKGCODE "
                          "ORDER BY 1, R.GROUPID, R.FORMNO")
        .arg(moduleNameOf.arg(QStringLiteral("R.PKGCODE")), answerOf("CANADD"), answerOf("CANEDIT"),
             answerOf("CANDELETE"), answerOf("CANPRINT"));
}

QString membersQuery()
{
    // The left join keeps a member who has no USERS row, with an empty name, while the inner join
    // drops one whose group does not exist. Packages without rights rows are left out. The sort
    // matches the groups in membersLayout: module first, then group.
    return QStringLiteral("SELECT %1 AS MODULENAME, D.GROUPID, D.USERID, U.USERNAME "
                          "FROM GROUPDET D "
                          "JOIN GROUPMAS G ON G.PKGCODE = D.PKGCODE AND G.GROUPID = D.GROUPID "
                          "LEFT JOIN USERS U ON U.USERID = D.USERID "
                          "WHERE D.PKGCODE IN (SELECT PKGCODE FROM RIGHTS) "
                          "ORDER BY 1, D.GROUPID, D.USERID")
        .arg(moduleNameOf.arg(QStringLiteral("D.PKGCODE")));
}

template <typename T>
T& text(ReportBand& band, const QString& name, double left, double top, double width)
{
    // Each text component is 5 high. It is returned by reference, so the caller can finish setting
    // it up in place.
    return band.add<T>(name, QRectF(left, top, width, 5));
}

DBTextComponent& field(ReportBand& band, const QString& name, const char* column, double left, double width)
{
    // The top is fixed at 0.5, so fields and labels placed in one band share a line.
    auto& component = text<DBTextComponent>(band, name, left, 0.5, width);
    // The name must match an output column of the query behind the layout, such as MENUGROUP,
    // which exists only as an alias.
    component.data = {QString(), QLatin1String(column)};
    return component;
}

LabelComponent& label(ReportBand& band, const QString& name, const QString& caption, double left, double width)
{
    auto& component = text<LabelComponent>(band, name, left, 0.5, width);
    component.text = caption;
    return component;
}

// Accepts the base type, so it can wrap a call to either field or label directly.
void bold(TextComponent& component)
{
    component.font.setBold(true);
}

// Lays out the member list that rightsLayout embeds as a subreport. Its pipeline name is only a
// key, which buildUserRightsReport ties to the data.
std::unique_ptr<ReportLayout> membersLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("UserGroups");
    layout->pipeline = QStringLiteral("plUserGroups");
    layout->title.heightMm = 10;
    bold(label(layout->title, QStringLiteral("MembersHeading"), QStringLiteral("Group Members"), 0, 100));
    // The outer group is added before the inner one, in the same order as the query sorts.
    ReportGroup& module = layout->addGroup(QStringLiteral("MemberModuleGroup"), QStringLiteral("MODULENAME"));
    module.header.heightMm = 6;
    bold(field(module.header, QStringLiteral("MemberModule"), "MODULENAME", 0, 80));
    ReportGroup& group = layout->addGroup(QStringLiteral("MemberGroupGroup"), QStringLiteral("GROUPID"));
    group.header.heightMm = 6;
    label(group.header, QStringLiteral("MemberGroupCaption"), QStringLiteral("Group :"), 5, 20);
    bold(field(group.header, QStringLiteral("MemberGroup"), "GROUPID", 25, 80));
    layout->detail.heightMm = 5;
    // The id spans 10 to 60 and the name 65 to 165, which leaves a gap of 5 between them.
    field(layout->detail, QStringLiteral("MemberUserId"), "USERID", 10, 50);
    field(layout->detail, QStringLiteral("MemberUserName"), "USERNAME", 65, 100);
    return layout;
}

// Builds the main layout from title to page footer. The column names used here must stay in step
// with rightsQuery. The view right has no column in this report.
std::unique_ptr<ReportLayout> rightsLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("rptUserRights");
    layout->pipeline = QStringLiteral("plUserRights");

    layout->title.heightMm = 18;
    // Gets no text here, because UserRightsReport finds it by the name "CompanyName" and fills it
    // in. Renaming it in one place only would leave that line empty.
    auto& company = text<LabelComponent>(layout->title, QStringLiteral("CompanyName"), 0, 0, 190);
    company.font.setPointSize(13);
    bold(company);
    auto& heading = text<LabelComponent>(layout->title, QStringLiteral("Heading"), 0, 8, 190);
    heading.text = QStringLiteral("Zentu User Rights");
    heading.font.setPointSize(12);

    layout->columnHeader.heightMm = 7;
    // Shared by the captions and the answers so that both line up. Each column is 20 wide, so the
    // last runs from 170 to 190, where the title and the caption line end too. The description
    // ends at 15 + 90 = 105, short of the first answer.
    const double answerLefts[] = {110, 130, 150, 170};
    // The order must match the answers array below, since both are paired with answerLefts by
    // index.
    const char* answerCaptions[] = {"Can Add", "Can Edit", "Can Delete", "Can Print"};
    bold(label(layout->columnHeader, QStringLiteral("DescriptionCaption"), QStringLiteral("Description"), 15, 90));
    for (int i = 0; i < 4; ++i)
        bold(label(layout->columnHeader, QStringLiteral("AnswerCaption%1").arg(i), QLatin1String(answerCaptions[i]),
                   answerLefts[i], 20));
    layout->columnHeader.add<LineComponent>(QStringLiteral("CaptionLine"), QRectF(0, 6, 190, 1));

    ReportGroup& module = layout->addGroup(QStringLiteral("ModuleGroup"), QStringLiteral("MODULENAME"));
    module.header.heightMm = 7;
    bold(field(module.header, QStringLiteral("ModuleName"), "MODULENAME", 0, 100));
    ReportGroup& group = layout->addGroup(QStringLiteral("GroupGroup"), QStringLiteral("GROUPID"));
    group.header.heightMm = 6;
    label(group.header, QStringLiteral("GroupCaption"), QStringLiteral("Group :"), 5, 20);
    bold(field(group.header, QStringLiteral("GroupId"), "GROUPID", 25, 80));
    // This is the innermost group, so a new menu heading appears when the form numbers of a group
    // pass into another range, for example from 399 to 401.
    ReportGroup& menu = layout->addGroup(QStringLiteral("MenuGroup"), QStringLiteral("MENUGROUP"));
    menu.header.heightMm = 6;
    field(menu.header, QStringLiteral("MenuGroupName"), "MENUGROUP", 10, 80).font.setItalic(true);

    layout->detail.heightMm = 5;
    field(layout->detail, QStringLiteral("FormDescription"), "FORMDESCRIPTION", 15, 90);
    // Each string serves both as the component's name and as the data column it prints.
    const char* answers[] = {"CANADD", "CANEDIT", "CANDELETE", "CANPRINT"};
    for (int i = 0; i < 4; ++i)
        field(layout->detail, QLatin1String(answers[i]), answers[i], answerLefts[i], 20);

    layout->summary.heightMm = 8;
    // The summary band comes after the last rights row, so the members follow the complete rights
    // list.
    auto& members = layout->summary.add<SubReportComponent>(QStringLiteral("UserGroupsSub"), QRectF(0, 2, 190, 5));
    members.layout = membersLayout();

    layout->pageFooter.heightMm = 8;
    auto& pageNo = text<SystemVariableComponent>(layout->pageFooter, QStringLiteral("PageNo"), 0, 1, 60);
    pageNo.value = SystemValue::PageNoOfCount;
    // The placeholders take the page number and the page count, as in "Page 2 of 5".
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    // Spans 130 to 190 and is aligned right, so the date ends level with the last answer column.
    auto& printDate = text<SystemVariableComponent>(layout->pageFooter, QStringLiteral("PrintDate"), 130, 1, 60);
    printDate.value = SystemValue::PrintDate;
    printDate.displayFormat = QStringLiteral("dd/mm/yyyy");
    printDate.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

} // namespace

// Creates the parts in order of dependence: the datasets, the pipelines that read them, then the
// report. No data is read for the report until UserRightsReport opens the two sets.
void TUMDataModule::buildUserRightsReport()
{
    fdqUserRights = newDataSet(QStringLiteral("fdqUserRights"), rightsQuery());
    fdqUserRights->SetReadOnly(true);
    fdqUserGroups = newDataSet(QStringLiteral("fdqUserGroups"), membersQuery());
    fdqUserGroups->SetReadOnly(true);
    rightsPipeline_ = std::make_unique<ClientDataSetPipeline>(*fdqUserRights);
    groupsPipeline_ = std::make_unique<ClientDataSetPipeline>(*fdqUserGroups);
    rptUserRights_ = std::make_unique<Report>(rightsLayout());
    rptUserRights_->documentName = QStringLiteral("User Rights");
    // These names must equal the pipeline names set in the two layouts. The report receives bare
    // pointers while the data module owns the pipelines, so they must live as long as the report
    // uses them.
    rptUserRights_->setPipeline(QStringLiteral("plUserRights"), rightsPipeline_.get());
    rptUserRights_->setPipeline(QStringLiteral("plUserGroups"), groupsPipeline_.get());
}

// Needs buildUserRightsReport to have run. The same report object is returned on each call, so a
// later call also changes what an earlier caller holds.
report::Report& TUMDataModule::UserRightsReport()
{
    for (platform::db::ClientDataSet* data : {fdqUserRights, fdqUserGroups}) {
        // Reopening runs the queries again, so rights and members changed since the last call are
        // included.
        data->Close();
        data->Open();
    }
    // Without a company row the heading is left empty, and the report can still be produced.
    const QString companyName = cdsCompanyL->IsEmpty()
                                    ? QString()
                                    : cdsCompanyL->FieldByName(QStringLiteral("COMPANY_NAME")).AsString();
    // Sets each label of that name, so a second one added to the layout would be filled as well.
    for (LabelComponent* name : rptUserRights_->layout().componentsNamedAs<LabelComponent>(QStringLiteral("CompanyName")))
        name->text = companyName;
    return *rptUserRights_;
}
