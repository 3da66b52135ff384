/*
 * Sets up the session's shared datasets, most of them over the accounts connection and two filled
 * in memory, and attaches their event handlers. The constructor only describes each dataset
 * (query, key, added fields, callbacks) and opens none of them. A posted company row goes straight
 * on to the database, while a new upgrade script passes through two events that number it by way
 * of a member they share. The global pointer is taken by an instance that finds it empty and given
 * up by that same instance.
 */
#include "app/shared/LoginDataMod.h"

#include "app/shared/DataSetProcs.h"
#include "platform/db/DbError.h"

#include <QStringList>
#include <array>

using platform::db::ClientDataSet;
using platform::db::FieldType;

TLoginDataMod* LoginDataMod = nullptr;

// A month outside 1 to 12 becomes an empty name instead of an index past the table: 13, 2023, 3,
// 2024 gives " 2023 - Mar 2024".
QString FinancialYearText(int startMonth, int startYear, int endMonth, int endYear)
{
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto month = [](int number) {
        return number >= 1 && number <= 12 ? QString::fromLatin1(months[size_t(number - 1)]) : QString();
    };
    return month(startMonth) + QLatin1Char(' ') + QString::number(startYear) + QStringLiteral(" - ") +
           month(endMonth) + QLatin1Char(' ') + QString::number(endYear);
}

TLoginDataMod::TLoginDataMod(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsCompany, QStringLiteral("select * from COMPANY"));
    cdsCompany.SetUpdateTable(QStringLiteral("COMPANY"));
    cdsCompany.SetKeyFields(QStringLiteral("COMPANY_CODE"));
    cdsCompany.AddField(QStringLiteral("COMPANY_CODE"), FieldType::String, 5).SetRequired(true);
    cdsCompany.AfterPost = [this](ClientDataSet& ds) { cdsCompanyAfterPost(ds); };

    UseAccountsConnection(cdsFinYr, QStringLiteral("select * from FINYEAR"));
    cdsFinYr.SetKeyFields(QStringLiteral("FIN_YR_CODE"));
    cdsFinYr.AddCalcField(QStringLiteral("yearstr"), FieldType::String, 50);
    cdsFinYr.OnCalcFields = [this](ClientDataSet& ds) { cdsFinYrCalcFields(ds); };

    UseAccountsConnection(cdsQuorix, QStringLiteral("select * from QUORIX"));
    cdsQuorix.SetKeyFields(QStringLiteral("PROGCODE"));

    // The parameter has no value yet. GetUserSignature sets it before it opens the dataset.
    UseAccountsConnection(cdsSignatories,
                          QStringLiteral("SELECT USERID, USERNAME, SIGNATURE FROM USERS WHERE USERID = :USERID"));
    cdsSignatories.SetKeyFields(QStringLiteral("USERID"));

    cdsCompLib.AddField(QStringLiteral("COMPANY_CODE"), FieldType::String, 5);
    cdsCompLib.AddField(QStringLiteral("COMPANY_NAME"), FieldType::String, 45);

    cdsUpgradeScript.AddField(QStringLiteral("ID"), FieldType::Integer);
    cdsUpgradeScript.AddField(QStringLiteral("PkgCode"), FieldType::String, 2);
    cdsUpgradeScript.AddField(QStringLiteral("Version"), FieldType::String, 15);
    cdsUpgradeScript.AddField(QStringLiteral("UpgradeScript"), FieldType::Memo);
    cdsUpgradeScript.BeforeInsert = [this](ClientDataSet& ds) { cdsUpgradeScriptBeforeInsert(ds); };
    cdsUpgradeScript.OnNewRecord = [this](ClientDataSet& ds) { cdsUpgradeScriptNewRecord(ds); };

    // A further instance leaves the pointer alone, and the destructor's matching check keeps that
    // instance from clearing it when it goes.
    if (!LoginDataMod)
        LoginDataMod = this;
}

TLoginDataMod::~TLoginDataMod()
{
    if (LoginDataMod == this)
        LoginDataMod = nullptr;
}

QString TLoginDataMod::CurrentYearText() const
{
    // The field is read from the row the cursor stands on, so moving through cdsFinYr changes the
    // "current" year for every caller.
    if (!cdsFinYr.Active() || cdsFinYr.IsEmpty())
        return {};
    return cdsFinYr.FieldByName(QStringLiteral("yearstr")).AsString();
}

void TLoginDataMod::cdsFinYrCalcFields(ClientDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("yearstr"))
        .SetValue(FinancialYearText(dataSet.FieldByName(QStringLiteral("START_MONTH")).AsInteger(),
                                    dataSet.FieldByName(QStringLiteral("START_YEAR")).AsInteger(),
                                    dataSet.FieldByName(QStringLiteral("END_MONTH")).AsInteger(),
                                    dataSet.FieldByName(QStringLiteral("END_YEAR")).AsInteger()));
}

void TLoginDataMod::cdsCompanyAfterPost(ClientDataSet& dataSet)
{
    // The 0 allows no refused rows, and a result of 0 means that everything was written.
    if (dataSet.ApplyUpdates(0) == 0)
        return;
    // One apply can report several refusals, so their texts are joined line by line into a single
    // exception.
    QStringList reasons;
    for (const platform::db::ReconcileError& error : dataSet.LastApplyErrors())
        reasons << error.Message();
    throw platform::db::DbError(reasons.join(QLatin1Char('\n')));
}

void TLoginDataMod::cdsUpgradeScriptBeforeInsert(ClientDataSet& dataSet)
{
    // The highest number of the store, whatever order its rows are shown in, so that no two
    // scripts share a number.
    ClientDataSet rows;
    // The scan runs on a clone with its own cursor, so the dataset about to insert keeps its
    // place.
    rows.CloneCursor(dataSet);
    int highest = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        highest = std::max(highest, rows.FieldByName(QStringLiteral("ID")).AsInteger());
    // The number is worked out before the new row exists and kept in the member until
    // cdsUpgradeScriptNewRecord writes it. IDs 3, 7 and 5 give 8; with no rows, highest stays 0
    // and the result is 1.
    nextUpgradeScriptId_ = highest + 1;
}

void TLoginDataMod::cdsUpgradeScriptNewRecord(ClientDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("ID")).SetValue(nextUpgradeScriptId_);
}
