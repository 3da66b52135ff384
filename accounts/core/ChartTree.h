#pragma once
// The chart of accounts as one tree: account types at the top, then groups, sub-groups and
// accounts, each under its parent, in code order. Two columns, "A/c Code" and "A/c Name"; every
// item of the first column carries its level and the codes of the levels above it. Filled from
// one query per level, never one per node, so a chart of tens of thousands of accounts opens at
// once.
#include <QString>

#include <memory>

class QSqlDatabase;
class QStandardItemModel;
class QModelIndex;

namespace chart {

enum class Level { Type = 0, Group = 1, SubGroup = 2, Account = 3 };

// What a node of the tree stands for.
struct Node
{
    Level level = Level::Type;
    QString code;
    QString name;
    QString l1Code, l2Code, l3Code;  // the type, group and sub-group above the node (its own code at its level)
};

// A new model holding the chart as the database holds it now. A row whose parent is missing is
// shown at the top.
std::unique_ptr<QStandardItemModel> LoadChartTree(const QSqlDatabase& db);
// The node of an index of the model (either column); a default node for an invalid index.
Node NodeAt(const QModelIndex& index);
// The first-column index of the node with that code at that level; invalid when there is none.
QModelIndex FindNode(const QStandardItemModel& model, Level level, const QString& code);

} // namespace chart
