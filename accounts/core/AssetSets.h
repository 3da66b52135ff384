#pragma once
// The fixed-asset register (ASSET) the asset screen edits, with its rules: a new asset starts
// unposted at 20 % with the accounts of the asset saved last; a code typed with a trailing "-"
// is completed from the highest code of that prefix; the cost becomes the opening book value and
// the purchase date the opening date while those are empty; an asset whose depreciation was
// posted keeps its code, accounts, dates and amounts.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QSqlDatabase>

class TAssetSets : public QObject
{
    Q_OBJECT
public:
    explicit TAssetSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsAsset;     // ASSET by account and code; calculated depreciable_value, ac_name
    platform::db::ClientDataSet cdsAssetAcL;  // accounts of level-3 groups of type "A", by name

    // Refuses an entry without code ("Code cannot be empty.") or description ("Description cannot
    // be empty.").
    void CheckEntry();
    // The accounts of the asset just saved become those of the next new one.
    void KeepAccountsForNext();

private:
    QString lastAcCode_;
    QString lastResAcCode_;
};

// The code a typed asset code becomes: a text ending in "-" takes the next suffix after the
// highest code of that prefix (FUR- gives FUR-0001, VEH- after VEH-02 gives VEH-03); any other
// text is kept as typed.
QString CompleteAssetCode(const QSqlDatabase& db, const QString& typed);
// The suffix that follows the highest existing code's suffix, the part after the typed prefix
// and its "-" ("0001" when there is no such code). Digits count up and keep their width.
QString NextAssetSuffix(const QString& highestCode, qsizetype prefixLength);

// The sets of the run's accounting module.
TAssetSets& Assets();
