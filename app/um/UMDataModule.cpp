// The user manager's datasets, how they hang together and when they open.
#include "app/um/UMDataModule.h"

#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

// The datasets are created closed, then the rules and the report are set up, and OpenTables runs
// last, so the first rows load with everything in place. It reads PkCode, which is already set by
// then.
TUMDataModule::TUMDataModule(QObject* parent)
    : QObject(parent)
    , PkCode(gvPkgCode)
    , connection_(AccountsConnection())
{
    // Reloads the group rights only when those in memory were loaded for another package.
    if (gvRightsPkgCode != gvPkgCode)
        LoadGroupForPackage(gvPkgCode);

    cdsUsers = newDataSet(QStringLiteral("cdsUsers"), QStringLiteral("SELECT * FROM USERS ORDER BY USERID"));
    cdsUsers->SetIndexFieldNames(QStringLiteral("USERID"));

    cdsGroupMas = newDataSet(QStringLiteral("cdsGroupMas"),
                             QStringLiteral("SELECT * FROM GROUPMAS WHERE PKGCODE = :PKG ORDER BY PKGCODE, GROUPID"));
    cdsGroupMas->SetIndexFieldNames(QStringLiteral("PKGCODE;GROUPID"));

    // The details load every row of the package and follow the group under the cursor.
    cdsGroupDet = newDataSet(QStringLiteral("cdsGroupDet"), QStringLiteral("SELECT * FROM GROUPDET WHERE PKGCODE = :PKG"));
    cdsGroupDet->SetIndexFieldNames(QStringLiteral("PKGCODE;GROUPID;USERID"));
    // The detail index starts with the two master fields, so the rows of one group lie together,
    // ordered by USERID within it.
    cdsGroupDet->SetMasterSource(cdsGroupMas, QStringLiteral("PKGCODE;GROUPID"));

    cdsModules = newDataSet(QStringLiteral("cdsModules"),
                            QStringLiteral("SELECT * FROM MODULES WHERE PKGCODE = :PKG ORDER BY FORMNO"));
    cdsModules->SetReadOnly(true);
    cdsForms = newDataSet(QStringLiteral("cdsForms"),
                          QStringLiteral("SELECT * FROM MODULES WHERE PKGCODE = :PKG ORDER BY PKGCODE, FORMNO"));
    cdsForms->SetReadOnly(true);

    cdsRights = newDataSet(QStringLiteral("cdsRights"), QStringLiteral("SELECT * FROM RIGHTS WHERE PKGCODE = :PKG"));
    cdsRights->SetIndexFieldNames(QStringLiteral("PKGCODE;GROUPID;FORMNO"));
    cdsRights->SetMasterSource(cdsGroupMas, QStringLiteral("PKGCODE;GROUPID"));
    cdsRights->AddField(QStringLiteral("CANVIEW"), FieldType::SmallInt);  // declared for its rule
    // The description is not stored in RIGHTS: a row's FORMNO is looked up in cdsModules, which
    // OpenTables therefore opens before cdsRights.
    cdsRights->AddLookupField(QStringLiteral("formdescription"), FieldType::String, 75, QStringLiteral("FORMNO"),
                              *cdsModules, QStringLiteral("FORMNO"), QStringLiteral("FORMDESCRIPTION"));

    cdsQuorix = newDataSet(QStringLiteral("cdsQuorix"), QStringLiteral("SELECT * FROM QUORIX ORDER BY MODULENAME"));
    cdsQuorix->SetReadOnly(true);
    fdqBranch = newDataSet(QStringLiteral("fdqBranch"),
                           QStringLiteral("SELECT BRANCH_CODE, BRANCH_NAME FROM BRANCH ORDER BY BRANCH_NAME"));
    fdqBranch->SetReadOnly(true);
    fdqDepartments = newDataSet(QStringLiteral("fdqDepartments"),
                                QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTCODE"));
    fdqDepartments->SetReadOnly(true);
    // Membership counts per package: a user whose only GROUPDET row has another PKGCODE is still
    // listed here.
    qryUsers = newDataSet(QStringLiteral("qryUsers"),
                          QStringLiteral("SELECT U.USERID FROM USERS U WHERE NOT EXISTS (SELECT 1 FROM GROUPDET D "
                                         "WHERE D.PKGCODE = :PKG AND D.USERID = U.USERID) ORDER BY U.USERID"));
    qryUsers->SetReadOnly(true);

    qryAcLevel3 = newDataSet(QStringLiteral("qryAcLevel3"),
                             QStringLiteral("SELECT L3_CODE, L3_NAME FROM ACLEVEL3 ORDER BY L3_CODE"));
    qryAcLevel3->SetReadOnly(true);
    // Needs GRP as well as PKG, so OpenTables leaves it alone; both must be set before it opens.
    cdsLedgerFilter = newDataSet(QStringLiteral("cdsLedgerFilter"),
                                 QStringLiteral("SELECT * FROM LEDGERFILTER WHERE PKGCODE = :PKG AND GROUPID = :GRP "
                                                "ORDER BY L3_CODE"));
    cdsLedgerFilter->AddLookupField(QStringLiteral("L3_NAME"), FieldType::String, 30, QStringLiteral("L3_CODE"),
                                    *qryAcLevel3, QStringLiteral("L3_CODE"), QStringLiteral("L3_NAME"));

    cdsCompanyL = newDataSet(QStringLiteral("cdsCompanyL"), QStringLiteral("SELECT * FROM COMPANY"));
    cdsCompanyL->SetReadOnly(true);

    setupUserRules();
    setupGroupRules();
    setupRightsRules();
    buildUserRightsReport();
    OpenTables();
}

// Defined here, where the report types are complete; the header only forward-declares them, and
// unique_ptr needs the full type to delete.
TUMDataModule::~TUMDataModule() = default;

// Returns a closed dataset that the module owns as its QObject parent.
ClientDataSet* TUMDataModule::newDataSet(const QString& objectName, const QString& sql)
{
    auto* dataSet = new ClientDataSet(this);
    dataSet->setObjectName(objectName);
    dataSet->SetConnection(connection_);
    dataSet->SetCommandText(sql);
    return dataSet;
}

// Company, users and account groups do not depend on the package, so they stay open if they
// already are. The datasets filtered by PKG must be closed and opened again, or they would keep
// the rows of the previous package.
void TUMDataModule::OpenTables()
{
    if (!cdsCompanyL->Active())
        cdsCompanyL->Open();
    if (!cdsUsers->Active())
        cdsUsers->Open();
    for (ClientDataSet* perPackage : {cdsModules, cdsForms})
        perPackage->Close();
    // A new parameter value takes effect at the next Open. The group datasets get theirs in
    // reopenGroups; qryUsers only receives its value here and is not opened.
    for (ClientDataSet* perPackage : {cdsModules, cdsForms, cdsGroupMas, cdsGroupDet, cdsRights, qryUsers})
        perPackage->SetParam(QStringLiteral("PKG"), PkCode);
    cdsModules->Open();
    cdsForms->Open();
    reopenGroups();
    if (!qryAcLevel3->Active())
        qryAcLevel3->Open();
}

// The master opens before its details, so that they have a current group to follow.
void TUMDataModule::reopenGroups()
{
    cdsGroupMas->Close();
    cdsGroupDet->Close();
    cdsRights->Close();
    cdsGroupMas->Open();
    cdsGroupDet->Open();
    cdsRights->Open();
}

void TUMDataModule::ChoosePackage(const QString& pkgCode)
{
    PkCode = pkgCode;
    OpenTables();
}

// The form lists, company and account groups stay open. OpenTables brings back the users and the
// group datasets, but cdsQuorix and cdsLedgerFilter need an Open of their own.
void TUMDataModule::CloseTables()
{
    for (ClientDataSet* dataSet : {cdsUsers, cdsGroupMas, cdsGroupDet, cdsRights, cdsQuorix, cdsLedgerFilter})
        dataSet->Close();
}
