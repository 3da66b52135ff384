/*
 * Builds the chart as a two-column item model and translates between its indexes and chart nodes.
 * LoadChartTree reads one query per level from the top down and hangs each row under its parent
 * through a hash of the level just read. It stores the level in LevelRole on the first column, and
 * NodeAt and FindNode rely on that to tell levels apart.
 */
#include "accounts/core/ChartTree.h"

#include "platform/db/Query.h"

#include <QHash>
#include <QStandardItemModel>

namespace chart {

namespace {

constexpr int LevelRole = Qt::UserRole + 1;

struct LevelQuery
{
    Level level;
    const char* sql;  // code, name, parent code, in code order (codes are unique: no name order needed)
};

// The order matters: parents are looked up only among the rows of the entry before. Types select a
// null parent so that all four queries return the same three columns.
const LevelQuery levelQueries[] = {
    {Level::Type, "SELECT L1_CODE, L1_NAME, CAST(NULL AS VARCHAR(1)) FROM ACLEVE1 ORDER BY L1_CODE"},
    {Level::Group, "SELECT L2_CODE, L2_NAME, PARENT_CODE FROM ACLEVEL2 ORDER BY L2_CODE"},
    {Level::SubGroup, "SELECT L3_CODE, L3_NAME, PARENT_CODE FROM ACLEVEL3 ORDER BY L3_CODE"},
    {Level::Account, "SELECT AC_CODE, AC_NAME, PARENT_CODE FROM ACMASTER ORDER BY AC_CODE"},
};

} // namespace

std::unique_ptr<QStandardItemModel> LoadChartTree(const QSqlDatabase& db)
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    model->setHorizontalHeaderLabels({QStringLiteral("A/c Code"), QStringLiteral("A/c Name")});
    QStandardItem* root = model->invisibleRootItem();
    QHash<QString, QStandardItem*> above;  // the level above, by code
    for (const LevelQuery& query : levelQueries) {
        QHash<QString, QStandardItem*> here;
        QSqlQuery rows = platform::db::execute(db, QString::fromLatin1(query.sql));
        rows.setForwardOnly(true);
        while (rows.next()) {
            const QString code = rows.value(0).toString().trimmed();
            const QString parentCode = rows.value(2).toString().trimmed();
            // Types find nothing in the still empty hash and so land at the root. A sub-group
            // whose group is missing lands there too, with its accounts still beneath it.
            QStandardItem* parent = above.value(parentCode, root);
            auto* item = new QStandardItem(code);
            item->setEditable(false);
            item->setData(int(query.level), LevelRole);
            auto* name = new QStandardItem(rows.value(1).toString().trimmed());
            name->setEditable(false);
            // The model owns both items from here on; the hash keeps a plain pointer to the first
            // one so children can be added to it.
            parent->appendRow({item, name});
            here.insert(code, item);
        }
        above = std::move(here);
    }
    return model;
}

Node NodeAt(const QModelIndex& index)
{
    if (!index.isValid())
        return {};
    // Level and code sit on the first column, so an index in the name column is moved there first.
    const QModelIndex first = index.siblingAtColumn(0);
    Node node;
    node.level = Level(first.data(LevelRole).toInt());
    node.code = first.data(Qt::DisplayRole).toString();
    node.name = index.siblingAtColumn(1).data(Qt::DisplayRole).toString();
    // The codes above come from the node's ancestors: a manual account code need not begin with
    // its sub-group's.
    for (QModelIndex at = first; at.isValid(); at = at.parent()) {
        const QString code = at.data(Qt::DisplayRole).toString();
        switch (Level(at.data(LevelRole).toInt())) {
        case Level::Type: node.l1Code = code; break;
        case Level::Group: node.l2Code = code; break;
        case Level::SubGroup: node.l3Code = code; break;
        case Level::Account: break;
        }
    }
    return node;
}

QModelIndex FindNode(const QStandardItemModel& model, Level level, const QString& code)
{
    // Asks for all matches at any depth, because the same code may occur at more than one level;
    // the loop then picks the one at the wanted level.
    const QModelIndexList found =
        model.match(model.index(0, 0), Qt::DisplayRole, code, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& index : found)
        if (Level(index.data(LevelRole).toInt()) == level)
            return index;
    return {};
}

} // namespace chart
