#include "accounts/core/ChartTree.h"

#include "platform/db/Query.h"

#include <QHash>
#include <QStandardItemModel>

namespace chart {

namespace {

enum Role { LevelRole = Qt::UserRole + 1, L1Role, L2Role, L3Role };

struct LevelQuery
{
    Level level;
    const char* sql;  // code, name, parent code, in code order
};

const LevelQuery levelQueries[] = {
    {Level::Type, "SELECT L1_CODE, L1_NAME, CAST(NULL AS VARCHAR(1)) FROM ACLEVE1 ORDER BY L1_CODE, L1_NAME"},
    {Level::Group, "SELECT L2_CODE, L2_NAME, PARENT_CODE FROM ACLEVEL2 ORDER BY L2_CODE, L2_NAME"},
    {Level::SubGroup, "SELECT L3_CODE, L3_NAME, PARENT_CODE FROM ACLEVEL3 ORDER BY L3_CODE, L3_NAME"},
    {Level::Account, "SELECT AC_CODE, AC_NAME, PARENT_CODE FROM ACMASTER ORDER BY AC_CODE, AC_NAME"},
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
            QStandardItem* parent = above.value(parentCode, root);
            auto* item = new QStandardItem(code);
            item->setEditable(false);
            item->setData(int(query.level), LevelRole);
            item->setData(query.level == Level::Type ? code : parent->data(L1Role), L1Role);
            item->setData(query.level == Level::Group ? code : parent->data(L2Role), L2Role);
            item->setData(query.level == Level::SubGroup ? code : parent->data(L3Role), L3Role);
            auto* name = new QStandardItem(rows.value(1).toString().trimmed());
            name->setEditable(false);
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
    const QModelIndex first = index.siblingAtColumn(0);
    Node node;
    node.level = Level(first.data(LevelRole).toInt());
    node.code = first.data(Qt::DisplayRole).toString();
    node.name = index.siblingAtColumn(1).data(Qt::DisplayRole).toString();
    node.l1Code = first.data(L1Role).toString();
    node.l2Code = first.data(L2Role).toString();
    node.l3Code = first.data(L3Role).toString();
    return node;
}

QModelIndex FindNode(const QStandardItemModel& model, Level level, const QString& code)
{
    const QModelIndexList found =
        model.match(model.index(0, 0), Qt::DisplayRole, code, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& index : found)
        if (Level(index.data(LevelRole).toInt()) == level)
            return index;
    return {};
}

} // namespace chart
