/*
 * Holds the asset register's data sets and enforces its rules through field and record handlers,
 * so they apply to whatever edits the sets. The constructor wires validation, defaults, code
 * completion and the copying of opening values. A code ending in "-" travels from the ASSET_CODE
 * change handler through CompleteAssetCode, which finds the highest code of the prefix, to
 * NextAssetSuffix, which counts it up. Assets() hands out one instance per accounting module, and
 * that instance carries the accounts remembered between entries.
 */
#include "accounts/core/AssetSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "platform/db/Query.h"

#include <QPointer>

using platform::db::ClientDataSet;
using platform::db::Field;

namespace {

// Every field named here gets refuseWhenPosted as its validator; description, remarks and the
// write-off mark are not listed and stay editable after posting.
const char* const LockedFields[] = {"AC_CODE",      "ASSET_CODE",    "PCH_DATE",  "COST",
                                    "OP_BOOKVALUE", "DEPR_PERC",     "SALVAGE_VALUE", "RES_AC_CODE"};

QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void refuseWhenPosted(Field& field)
{
    if (text(field.DataSet(), "POSTED") == QLatin1String("Y"))
        throw EZnException(QStringLiteral("Cannot edit this field as depreciation of this asset is already posted!\n"
                                          "Press ESC to cancel"));
}

} // namespace

TAssetSets::TAssetSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsAsset, QStringLiteral("select * from ASSET order by AC_CODE, ASSET_CODE"));
    cdsAsset.SetUpdateTable(QStringLiteral("ASSET"));
    cdsAsset.SetKeyFields(QStringLiteral("AC_CODE;ASSET_CODE"));
    cdsAsset.AddCalcField(QStringLiteral("depreciable_value"), platform::db::FieldType::Float);
    cdsAsset.AddCalcField(QStringLiteral("ac_name"), platform::db::FieldType::String, 45);
    cdsAsset.OnCalcFields = [](ClientDataSet& assets) {
        assets.FieldByName(QStringLiteral("depreciable_value"))
            .SetValue(assets.FieldByName(QStringLiteral("COST")).AsFloat() -
                      assets.FieldByName(QStringLiteral("SALVAGE_VALUE")).AsFloat());
        assets.FieldByName(QStringLiteral("ac_name")).SetValue(dmAccounts().GetAcName(text(assets, "AC_CODE")));
    };
    cdsAsset.OnNewRecord = [this](ClientDataSet& assets) {
        assets.FieldByName(QStringLiteral("WRITEOFF")).SetValue(QStringLiteral("N"));
        assets.FieldByName(QStringLiteral("POSTED")).SetValue(QStringLiteral("N"));
        for (const char* amount : {"COST", "OP_BOOKVALUE", "SALVAGE_VALUE"})
            assets.FieldByName(QLatin1String(amount)).SetValue(0.0);
        assets.FieldByName(QStringLiteral("DEPR_PERC")).SetValue(20.0);
        if (!lastAcCode_.isEmpty())
            assets.FieldByName(QStringLiteral("AC_CODE")).SetValue(lastAcCode_);
        if (!lastResAcCode_.isEmpty())
            assets.FieldByName(QStringLiteral("RES_AC_CODE")).SetValue(lastResAcCode_);
    };
    // This loop has to come before the OnChange lines below: ASSET_CODE, COST and PCH_DATE are
    // among the names it adds, and those lines look them up.
    for (const char* name : LockedFields)
        cdsAsset.AddField(QLatin1String(name)).OnValidate = refuseWhenPosted;
    cdsAsset.FieldByName(QStringLiteral("ASSET_CODE")).OnChange = [](Field& code) {
        const QString completed = CompleteAssetCode(code.DataSet().Connection(), code.AsString());
        // Assigning only a differing text keeps the handler from setting the same code on itself
        // over and over.
        if (completed != code.AsString())
            code.SetValue(completed);
    };
    cdsAsset.FieldByName(QStringLiteral("COST")).OnChange = [](Field& cost) {
        // Zero counts as empty because a new record starts with 0. A cost of 5000 entered first
        // sets the opening value to 5000; correcting the cost to 6000 later leaves it at 5000.
        Field& opening = cost.DataSet().FieldByName(QStringLiteral("OP_BOOKVALUE"));
        if (opening.IsNull() || opening.AsFloat() == 0)
            opening.SetValue(cost.Value());
    };
    cdsAsset.FieldByName(QStringLiteral("PCH_DATE")).OnChange = [](Field& date) {
        Field& opening = date.DataSet().FieldByName(QStringLiteral("OP_DATE"));
        if (opening.IsNull())
            opening.SetValue(date.Value());
    };

    // The inner join keeps only accounts directly under a level-3 group of type "A", the value the
    // chart of accounts screen labels "Asset".
    UseAccountsConnection(cdsAssetAcL, QStringLiteral("select M.AC_NAME, M.AC_CODE from ACMASTER M "
                                                      "join ACLEVEL3 L3 on L3.L3_CODE = M.PARENT_CODE "
                                                      "where L3.SUBGROUP_TYPE = 'A' order by M.AC_NAME"));
    cdsAssetAcL.SetReadOnly(true);
}

void TAssetSets::CheckEntry()
{
    // Whitespace alone counts as empty, since the text helper trims; the first failing check
    // throws and the second is not reached.
    if (text(cdsAsset, "ASSET_CODE").isEmpty())
        throw EZnException(QStringLiteral("Code cannot be empty."));
    if (text(cdsAsset, "DESCRIPTION").isEmpty())
        throw EZnException(QStringLiteral("Description cannot be empty."));
}

void TAssetSets::KeepAccountsForNext()
{
    lastAcCode_ = text(cdsAsset, "AC_CODE");
    lastResAcCode_ = text(cdsAsset, "RES_AC_CODE");
}

QString NextAssetSuffix(const QString& highestCode, qsizetype prefixLength)
{
    // Without an existing code the count starts from "0000", which gives "0001" and sets the width
    // of four. A suffix "09" becomes "10" and "99" grows to "100", as padding does not cut. Widths
    // outside 2 to 6 are not padded.
    const QString suffix = highestCode.isEmpty() ? QStringLiteral("0000") : highestCode.mid(prefixLength).trimmed();
    const qsizetype width = suffix.size();
    bool digits = width > 0;
    for (const QChar c : suffix)
        digits = digits && c.isDigit();
    if (!digits)
        return suffix;
    const QString next = QString::number(suffix.toLongLong() + 1);
    return width >= 2 && width <= 6 ? next.rightJustified(width, QLatin1Char('0')) : next;
}

QString CompleteAssetCode(const QSqlDatabase& db, const QString& typed)
{
    const QString code = typed.trimmed();
    if (!code.endsWith(QLatin1Char('-')))
        return typed;
    // The prefix's own "-" closes the pattern; LIKE wildcards typed in the prefix are escaped.
    QString pattern = code;
    // The backslash must be escaped first, or the ones added for % and _ would be doubled. "A_B-"
    // becomes "A\_B-" before the closing % is added.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The search spans all accounts, although the register's key is account and code together. A
    // null result turns into an empty text, which starts the numbering.
    const QString highest =
        platform::db::selectValue(db, QStringLiteral("select max(ASSET_CODE) from ASSET where ASSET_CODE like ? escape '\\'"),
                                  {pattern + QLatin1Char('%')})
            .toString();
    return code + NextAssetSuffix(highest, code.size());
}

TAssetSets& Assets()
{
    static QPointer<TAssetSets> sets;
    TdmAccounts& module = dmAccounts();
    // The module owns the sets. When it is destroyed the QPointer turns null, and when another
    // module has taken its place the parent differs; either way new sets are made, with no
    // remembered accounts.
    if (!sets || sets->parent() != &module)
        sets = new TAssetSets(&module);
    return *sets;
}
