// The party list of customers and suppliers, and a party's name and address for labels.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/report/TextComponents.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The first address line, then each further line that is not empty, after ", ".
QString joinedAddress(const QString& line1, const QString& line2, const QString& line3)
{
    QString address = line1.trimmed();
    // Lines are trimmed before the test, so one of blanks counts as empty: "Unit 4", " " and "Dock
    // Road" give "Unit 4, Dock Road".
    for (const QString& line : {line2.trimmed(), line3.trimmed()})
        if (!line.isEmpty())
            address += QStringLiteral(", ") + line;
    return address;
}

} // namespace

// Prepares the query and both reports once; GeneratePartyList later only sets parameters and opens
// the set. The inner joins leave out a party whose account or level-3 group is missing. Each
// filter has a flag beside its value: with the flag at 1 the value is not looked at, so one
// statement serves the full list and the restricted ones.
void TdmFinRpt::buildPartySets()
{
    UseAccountsConnection(
        cdsPartyList,
        QStringLiteral(
            "SELECT P.AC_CODE, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.COUNTRY, "
            "P.POSTAL_CODE, P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE, P.EMAIL, P.LOCAL_OVERSEAS, P.CRESTRICT, P.PTYPE, "
            "L3.SUBGROUP_TYPE FROM PARTYMAS P JOIN ACMASTER M ON M.AC_CODE = P.AC_CODE "
            "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
            "WHERE L3.SUBGROUP_TYPE IN ('R', 'P') AND (:ALL_SIDES = 1 OR L3.SUBGROUP_TYPE = :SUBGROUP_TYPE) "
            "AND (:ALL_PLACES = 1 OR P.LOCAL_OVERSEAS = :LOCAL_OVERSEAS) ORDER BY M.AC_NAME"));
    cdsPartyList.SetReadOnly(true);
    cdsPartyList.AddCalcField(QStringLiteral("address"), FieldType::String, 310);
    // Works on the set it is handed and captures nothing, so it does not depend on this object.
    // Both reads and the write go by column name, which ties it to the SELECT list above.
    cdsPartyList.OnCalcFields = [](ClientDataSet& set) {
        auto text = [&set](const char* name) { return set.FieldByName(QLatin1String(name)).AsString(); };
        set.FieldByName(QStringLiteral("address")).SetAsString(joinedAddress(text("ADDRESS1"), text("ADDRESS2"), text("ADDRESS3")));
    };
    auto& pipeline = pipelineOf(cdsPartyList);
    PartyListReport.setLayout(PartyListLayout());
    // Both reports share one pipeline over the same set, and the name must be the one that the two
    // layouts put in their fields.
    PartyListReport.setPipeline(QStringLiteral("PartyListPipeline"), &pipeline);
    rptPartyList.setLayout(PartyListLandscapeLayout());
    rptPartyList.setPipeline(QStringLiteral("PartyListPipeline"), &pipeline);
}

// Turns the choices into a title and query values, then prints. For example, drCr 0 with loParty 1
// gives the title "DEBTORS LIST(Overseas)" and reads the parties of subgroup R that are marked O.
// Other values of drCr take both sides, and other values of loParty take both places and add
// nothing to the title.
void TdmFinRpt::GeneratePartyList(int drCr, int loParty, int rptType)
{
    QString title;
    QString side;
    switch (drCr) {
    case 0:
        title = QStringLiteral("DEBTORS LIST");
        side = QStringLiteral("R");
        break;
    case 1:
        title = QStringLiteral("CREDITORS LIST");
        side = QStringLiteral("P");
        break;
    default:
        title = QStringLiteral("DEBTORS/CREDITORS LIST");
    }
    QString place;
    if (loParty == 0) {
        title += QStringLiteral("(Local)");
        place = QStringLiteral("L");
    } else if (loParty == 1) {
        title += QStringLiteral("(Overseas)");
        place = QStringLiteral("O");
    }
    // Closed before the parameters change, so that Open runs the query with the new ones.
    CloseDataSet(cdsPartyList);
    // An empty side means no choice was made, and the flag switches the filter off; without it the
    // query would look for a blank subgroup and find no parties.
    cdsPartyList.SetParam(QStringLiteral("ALL_SIDES"), side.isEmpty() ? 1 : 0);
    cdsPartyList.SetParam(QStringLiteral("SUBGROUP_TYPE"), side);
    cdsPartyList.SetParam(QStringLiteral("ALL_PLACES"), place.isEmpty() ? 1 : 0);
    cdsPartyList.SetParam(QStringLiteral("LOCAL_OVERSEAS"), place);
    cdsPartyList.Open();
    if (cdsPartyList.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    // Only 1 selects the portrait list; every other value prints the landscape one.
    PrintReport(rptType == 1 ? PartyListReport : rptPartyList, title, true);
}

void TdmFinRpt::GetPartyAddress(const QString& acCode, report::LabelComponent& nameLabel,
                                report::LabelComponent& addressLabel, report::LabelComponent& phoneLabel,
                                report::LabelComponent& contactLabel)
{
    // These two are written further down only when there is something to show, so they are cleared
    // first; otherwise the labels would keep the phone and contact of the party before.
    phoneLabel.text.clear();
    contactLabel.text.clear();
    // The left join still finds an account that has no party row: its name is shown, and the other
    // columns come back null and read as empty text.
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT M.AC_NAME, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.TELEPHONE1, P.FACSIMILE, P.CONTACT_PERSON "
                       "FROM ACMASTER M LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE WHERE M.AC_CODE = :AC_CODE"),
        {{QStringLiteral("AC_CODE"), acCode}});
    if (!query.next()) {
        nameLabel.text.clear();
        addressLabel.text.clear();
        return;
    }
    auto text = [&query](int column) { return query.value(column).toString().trimmed(); };
    nameLabel.text = text(0);
    addressLabel.text = joinedAddress(text(1), text(2), text(3));
    if (!text(4).isEmpty())
        phoneLabel.text = QStringLiteral("Tel: ") + text(4);
    // Added to what the phone line holds by now, so both numbers give "Tel: 123 Fax: 456".
    if (!text(5).isEmpty())
        phoneLabel.text += QStringLiteral(" Fax: ") + text(5);
    if (!text(6).isEmpty())
        contactLabel.text = QStringLiteral("ATTN: ") + text(6);
}
