#pragma once
// TdmFinSchedule: the financial schedules that lay out the balance sheet and the profit and loss
// statement: schedules, their groups, the groups' sub groups and the sub groups' lines, each line
// one level-3 account group.
//
// Every change is held in the four sets until Save, which writes all of them in one transaction;
// a refused save rolls everything back and leaves the changes pending, so nothing typed is lost
// and Undo still brings back what was deleted.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QString>

#include <functional>

class TdmFinSchedule : public QObject
{
    Q_OBJECT

public:
    explicit TdmFinSchedule(QObject* parent = nullptr);
    ~TdmFinSchedule() override;

    platform::db::ClientDataSet cdsFinSch, cdsFinSchGroup, cdsFinSchSubGroup, cdsFinSchAcct;
    // The level-3 groups a line of the current schedule may name (its class's groups).
    platform::db::ClientDataSet cdsAclevel3Lkp;
    // The chart's three levels, read when a schedule is built from the chart.
    platform::db::ClientDataSet cdsAcLevel1, cdsAcLevel2, cdsAcLevel3;
    platform::db::ClientDataSet cdsDefaAc;
    // id, parentid, desc, slno, subslno: the nodes of the editor's tree.
    platform::db::ClientDataSet cdsTreeView;
    // INSTANCE, CODE, NAME: level-3 groups on no line (0) or on several lines of the schedule.
    platform::db::ClientDataSet cdsVerify;

    // Reads the schedules with their groups, sub groups and lines and builds the tree.
    void Open();
    void Close();

    // The schedule is being edited or inserted.
    bool Editing() const;
    bool HasSchedules() const { return cdsFinSch.Active() && !cdsFinSch.IsEmpty(); }

    void NewSchedule();
    void EditSchedule();
    void AddGroup();
    void AddSubGroup();
    // Adds a line for the level-3 group to the current sub group; false when it has one already.
    bool AddLine(const QString& l3Code);
    void DeleteLine();
    // The group (or sub group) with everything under it; written with the next Save.
    void DeleteGroup();
    void DeleteSubGroup();
    // Exchanges the current line with the one above (-1) or below (+1) it in its sub group;
    // false at the first line going up or the last going down.
    bool MoveLine(int direction);

    // Writes every pending change in one transaction. On failure the transaction is rolled back,
    // the changes stay pending with the schedule in edit state, and EZnException carries the
    // database's reason.
    void Save();
    // Drops every pending change.
    void Undo();

    // Replaces the groups of the current schedule by the classes, groups and level-3 groups of
    // the chart, and writes the schedule in one transaction of its own.
    void CreateDefaultSchedule();
    // The verification text of the current schedule, from what the database holds.
    QString VerifySchedule();

    void CreateTreeView();

    // For the screen: the current schedule changed (before its tree is built), and the tree was
    // built again.
    std::function<void()> OnScheduleChanged;
    std::function<void()> OnTreeChanged;

private:
    void openSets();
    void scheduleChanged();
    void ensureEditing();
    void deleteLinesOfSubGroup();
    void deleteSubGroupsOfGroup();
    void applyAll();
    int nextKey(platform::db::ClientDataSet& set, const QString& field) const;
    int drawScheduleKey() const;

    bool building_ = false;
};
