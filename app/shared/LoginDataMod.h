#pragma once
// The login data module: the company-level datasets the whole session reads. One instance,
// LoginDataMod, is created at start-up and kept until the program ends. Its datasets open on the
// accounts connection as it is at the moment they open.
#include "platform/db/ClientDataSet.h"
#include "platform/report/ClientDataSetPipeline.h"

#include <QObject>

// The display text of a financial year, "Apr 2023 - Mar 2024": English month abbreviations,
// whatever the system's language.
QString FinancialYearText(int startMonth, int startYear, int endMonth, int endYear);

class TLoginDataMod : public QObject
{
    Q_OBJECT

public:
    explicit TLoginDataMod(QObject* parent = nullptr);
    ~TLoginDataMod() override;

    // The company row ("select * from COMPANY", key COMPANY_CODE). Every post is written to the
    // database at once; a refused write raises DbError with the database's text and the change
    // stays pending.
    platform::db::ClientDataSet cdsCompany;
    // The company row for every report layout that prints the company header.
    report::ClientDataSetPipeline plCompany{cdsCompany};
    // The financial years ("select * from FINYEAR") with the calculated text "yearstr".
    platform::db::ClientDataSet cdsFinYr;
    // The package registry ("select * from QUORIX").
    platform::db::ClientDataSet cdsQuorix;
    // The in-memory company list: COMPANY_CODE (5), COMPANY_NAME (45).
    platform::db::ClientDataSet cdsCompLib;
    // The upgrade store: ID, PkgCode (2), Version (15), UpgradeScript; a new row takes the
    // highest ID plus one (1 in an empty store).
    platform::db::ClientDataSet cdsUpgradeScript;
    // The signed-in user's signatory row (USERID, USERNAME, SIGNATURE of USERS, bound to :USERID)
    // for reports that print the signature; the sign-in opens it (GetUserSignature).
    platform::db::ClientDataSet cdsSignatories;

    // "yearstr" of the current financial year; empty when the years are closed or empty.
    QString CurrentYearText() const;

    void cdsFinYrCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsCompanyAfterPost(platform::db::ClientDataSet& dataSet);
    void cdsUpgradeScriptBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsUpgradeScriptNewRecord(platform::db::ClientDataSet& dataSet);

private:
    int nextUpgradeScriptId_ = 1;
};

// The program's instance; set while one exists.
extern TLoginDataMod* LoginDataMod;
