/*
 * Gives each lookup list its query in the constructor and reopens the lists as sessions change.
 * The constructor also subscribes to session events; each event stores the financial year, closes
 * the job views, and then reopens or closes the sets gathered in sessionLists_, depending on
 * whether shipping is installed. The first object built becomes the one dmShippingLkp() returns,
 * so it must exist before other code asks for it. The two address lookups do not use the lists:
 * they query S_SHIPCUSTOMER directly and share one column list and one formatter.
 */
#include "shipping/core/S_LkpDataModule.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/Query.h"
#include "shipping/core/S_DataModule.h"

#include <QSqlRecord>

#include <stdexcept>

using platform::db::ClientDataSet;

namespace {

// Not owned: the first module constructed sets it and that same module's destructor clears it.
TdmShippingLkp* instance = nullptr;

// SHIPCUSTKEY and CUSTNAME must stay first and second, because the lookup by name reads them as
// columns 0 and 1. addressBlock finds its columns by name, so the order of the rest is free.
const QString ConsigneeColumns = QStringLiteral("SHIPCUSTKEY, CUSTNAME, CONTACT_PERSON, ADDRESS1, ADDRESS2, ADDRESS3, "
                                                "TELEPHONE1, TELEPHONE2, FACSIMILE, EMAIL, CODE");

void list(ClientDataSet& set, const QString& select)
{
    UseAccountsConnection(set, select);
    set.SetReadOnly(true);
}

// "order by 2" sorts by the second selected column, the trimmed PORTCODE. Rows with a blank or
// null code or name drop out, since a comparison with null is never true in a where clause.
QString codeAndNameList(const QString& table)
{
    return QStringLiteral("select PORTKEY, TRIM(PORTCODE) as PORTCODE, TRIM(PORTNAME) as PORTNAME, COUNTRY_CODE "
                          "from %1 where TRIM(PORTCODE) <> '' and TRIM(PORTNAME) <> '' order by 2")
        .arg(table);
}

// Lines end in CR alone: the address fields of the documents take it so.
QString addressBlock(const QSqlRecord& customer)
{
    const auto value = [&customer](const char* column) { return customer.value(QLatin1String(column)); };
    const QChar cr(13);
    QString text = value("CUSTNAME").toString().trimmed();
    // The test is for null alone: an address line stored as an empty text still takes a line of
    // its own.
    for (const char* line : {"ADDRESS1", "ADDRESS2", "ADDRESS3"})
        if (!value(line).isNull())
            text += cr + value(line).toString();
    // Both telephones and the fax share one line. With 111, 222 and 333 stored, the line reads
    // "Tel. 111 ,222 Fax :333".
    if (!value("TELEPHONE1").isNull())
        text += cr + QStringLiteral("Tel. ") + value("TELEPHONE1").toString();
    if (!value("TELEPHONE2").isNull())
        text += QStringLiteral(" ,") + value("TELEPHONE2").toString();
    if (!value("FACSIMILE").isNull())
        text += QStringLiteral(" Fax :") + value("FACSIMILE").toString();
    if (!value("CONTACT_PERSON").isNull())
        text += cr + QStringLiteral("Contact : ") + value("CONTACT_PERSON").toString();
    return text;
}

} // namespace

TdmShippingLkp::TdmShippingLkp(QObject* parent) : QObject(parent)
{
    list(cdsPortL2, codeAndNameList(QStringLiteral("S_PORT")));
    list(cdsAirportL2, codeAndNameList(QStringLiteral("S_AIRPORT")));
    list(cdsVesselL2, QStringLiteral("select * from S_VESSEL order by VESSELNAME"));
    list(cdsAgentL2, QStringLiteral("select AGENTKEY, AGENTNAME from S_SHIPAGENT order by AGENTNAME"));
    list(cdsAirLineL2, QStringLiteral("select * from S_AIRLINE order by AIRLINE"));
    list(cdsChargesL2, QStringLiteral("select * from S_CHARGE order by CHARGENAME"));
    list(cdsCurrencyL, QStringLiteral("select CURRENCY_CODE, CURRENCY_NAME, PREFIX, SUFFIX, CONV_FACTOR, DECIMALS, "
                                      "TAX_ENABLED from CURRENCY order by CURRENCY_CODE"));
    list(cdsSalesPersonL, QStringLiteral("select * from SALESMAN order by SALESMAN_NAME"));
    list(cdsDeptL, QStringLiteral("select * from DEPT"));
    // The select has no order by; the order by DEPTCODE comes from this index.
    cdsDeptL.SetIndexFieldNames(QStringLiteral("DEPTCODE"));
    // Climbs from the account through levels 3 and 2 to level 1 and keeps those whose top group
    // has PL_BS = 'P'. The joins are inner, so an account with a break in its parent chain is not
    // listed.
    list(cdsAcMasterL, QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M "
                                      "join ACLEVEL3 L3 on L3.L3_CODE = M.PARENT_CODE "
                                      "join ACLEVEL2 L2 on L2.L2_CODE = L3.PARENT_CODE "
                                      "join ACLEVE1 L1 on L1.L1_CODE = L2.PARENT_CODE "
                                      "where L1.PL_BS = 'P' order by M.AC_NAME"));
    // The left join keeps a party that has no ACMASTER row, with a null PREFIX. A null credit
    // period reads as 0.
    list(cdsPartyMasL, QStringLiteral("select P.AC_CODE, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, "
                                      "P.TELEPHONE1, P.FACSIMILE, P.AC_NAME, M.PREFIX, "
                                      "COALESCE(P.CR_PERIOD, 0) as CR_PERIOD from PARTYMAS P "
                                      "left join ACMASTER M on M.AC_CODE = P.AC_CODE order by P.AC_NAME"));
    list(cdsJobCatL2, QStringLiteral("select * from S_JOBCATEGORY order by JOB_CATDESCRIPTION"));
    list(cdsJobNoL, QStringLiteral("select * from S_JOBNO where FIN_YR_CODE = :FIN_YR_CODE order by JOB_TYPE"));
    list(cdsSetup, QStringLiteral("select * from S_SETUP"));
    list(qryConsigneeL, QStringLiteral("select %1 from S_SHIPCUSTOMER where TRIM(CUSTNAME) <> '' order by CUSTNAME")
                            .arg(ConsigneeColumns));
    list(cdsCommodity, QStringLiteral("select * from S_COMMODITY order by COMMDESC"));
    list(fdqIncoTerms, QStringLiteral("select * from S_INCOTERMS order by CODE"));
    list(cdsSeaJobs, QStringLiteral("select * from VI_S_SEAJOBS where JOB_TYPE = :JOB_TYPE"));
    list(cdsAirJobs, QStringLiteral("select * from VI_S_AIRJOBS where JOB_TYPE = :JOB_TYPE order by JOB_KEY"));
    list(cdsMiscJobs, QStringLiteral("select * from VI_S_MISCJOBS where JOB_TYPE = :JOB_TYPE"));

    // The sets that OpenLists reopens and SessionOpened closes; a new list must be added here to
    // follow the session. The three job views stay out because they need a JOB_TYPE, which only
    // their users know.
    sessionLists_ = {&qryConsigneeL, &cdsJobNoL,    &cdsCurrencyL, &cdsVesselL2,  &cdsPortL2,   &cdsAgentL2,
                     &cdsSalesPersonL, &cdsChargesL2, &cdsAcMasterL, &cdsAirportL2, &cdsAirLineL2, &cdsJobCatL2,
                     &cdsDeptL,      &cdsPartyMasL, &cdsCommodity, &cdsSetup,     &fdqIncoTerms};
    // A second module does not replace the first one.
    if (!instance)
        instance = this;
    // Comes last, so that the sets and sessionLists_ are complete whenever the callback runs.
    sessionKey_ = SubscribeSession([this](const SessionValues& values) { SessionOpened(values); });
}

TdmShippingLkp::~TdmShippingLkp()
{
    // The callback holds this object's pointer and must not outlive it.
    UnsubscribeSession(sessionKey_);
    if (instance == this)
        instance = nullptr;
}

TdmShippingLkp& dmShippingLkp()
{
    if (!instance)
        throw std::logic_error("The shipping lookup module was not created");
    return *instance;
}

// The year is stored first because OpenLists passes it on to cdsJobNoL. The job views are closed
// in either case, so none keeps rows of the previous session.
void TdmShippingLkp::SessionOpened(const SessionValues& values)
{
    finYrCode_ = values.period.finYrCode;
    for (ClientDataSet* set : {&cdsSeaJobs, &cdsAirJobs, &cdsMiscJobs})
        set->Close();
    if (TdmShipping::ShippingInstalled())
        OpenLists();
    else
        for (ClientDataSet* set : sessionLists_)
            set->Close();
}

void TdmShippingLkp::OpenLists()
{
    // Must precede the loop: cdsJobNoL is one of the sets reopened there, and its query takes the
    // year from this parameter.
    cdsJobNoL.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode_);
    for (ClientDataSet* set : sessionLists_)
        ReopenDataSet(*set);
}

QString TdmShippingLkp::GetConsigneeAddress(int consigneeKey)
{
    QSqlQuery query = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT %1 FROM S_SHIPCUSTOMER WHERE SHIPCUSTKEY = ?").arg(ConsigneeColumns),
        {consigneeKey});
    return query.next() ? addressBlock(query.record()) : QString();
}

// The key is zeroed before the search, so a caller never sees a stale one when nothing matches.
// When several customers carry the same name, the lowest SHIPCUSTKEY wins through the order by.
QString TdmShippingLkp::GetConsigneeAddress(const QString& consigneeName, int& key)
{
    key = 0;
    const QString name = consigneeName.trimmed();
    // The database compares without trailing blanks and the name must match exactly: the rows it
    // offers are checked once more.
    QSqlQuery query = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT %1 FROM S_SHIPCUSTOMER WHERE CUSTNAME = ? ORDER BY SHIPCUSTKEY").arg(ConsigneeColumns),
        {name});
    while (query.next()) {
        // Compares the stored name untrimmed: a search for "ACME" passes over a row that holds
        // "ACME" with a trailing blank.
        if (query.value(1).toString() != name)
            continue;
        key = query.value(0).toInt();
        return addressBlock(query.record());
    }
    return {};
}
