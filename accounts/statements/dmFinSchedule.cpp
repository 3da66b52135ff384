/*
 * Edits financial schedules as four linked sets, schedule, group, sub group and line, where each
 * set shows only the rows under the current row of the one above. Moving to another schedule runs
 * scheduleChanged, which reloads the level-3 lookup for its class, tells the screen and rebuilds
 * the tree. Any change to a detail row first puts the schedule itself into edit state, so Editing
 * speaks for all four sets. The flag building_ holds both reactions back while the code itself
 * opens, undoes or walks the sets. Save applies the four sets together, and the tree set is only a
 * derived picture of them.
 */
#include "accounts/statements/dmFinSchedule.h"

#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString();
}

int number(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsInteger();
}

void setValue(ClientDataSet& set, const char* field, const QVariant& value)
{
    set.FieldByName(QLatin1String(field)).SetValue(value);
}

// Names the table that applied changes go to; the sets that are only read get no such table and
// are marked read-only instead.
void editSet(ClientDataSet& set, const QString& sql, const QString& table)
{
    set.SetConnection(AccountsConnection());
    set.SetCommandText(sql);
    set.SetUpdateTable(table);
}

void readSet(ClientDataSet& set, const QString& sql)
{
    set.SetConnection(AccountsConnection());
    set.SetCommandText(sql);
    set.SetReadOnly(true);
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

TdmFinSchedule::TdmFinSchedule(QObject* parent) : QObject(parent)
{
    editSet(cdsFinSch, QStringLiteral("SELECT * FROM FINSCH ORDER BY FINSCHKEY"), QStringLiteral("FINSCH"));
    editSet(cdsFinSchGroup, QStringLiteral("SELECT * FROM FINSCHGROUP"), QStringLiteral("FINSCHGROUP"));
    editSet(cdsFinSchSubGroup, QStringLiteral("SELECT * FROM FINSCHSUBGROUP"), QStringLiteral("FINSCHSUBGROUP"));
    editSet(cdsFinSchAcct, QStringLiteral("SELECT * FROM FINSCHACCT ORDER BY FINSCHKEY, SLNO, SUBSLNO, SUBSUBSLNO"),
            QStringLiteral("FINSCHACCT"));
    readSet(cdsAclevel3Lkp, QStringLiteral("SELECT L3.L3_CODE, L3.L3_NAME, L1.PL_BS FROM ACLEVEL3 L3 "
                                           "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                                           "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                                           "WHERE L1.PL_BS = :PL_BS ORDER BY L3.L3_CODE"));
    // A class has to be set before the first opening; scheduleChanged replaces it when the current
    // schedule is of another class.
    cdsAclevel3Lkp.SetParam(QStringLiteral("PL_BS"), QStringLiteral("B"));
    readSet(cdsAcLevel1, QStringLiteral("SELECT * FROM ACLEVE1 ORDER BY L1_CODE"));
    readSet(cdsAcLevel2, QStringLiteral("SELECT * FROM ACLEVEL2 ORDER BY L2_CODE"));
    readSet(cdsAcLevel3, QStringLiteral("SELECT * FROM ACLEVEL3 ORDER BY L3_CODE"));
    readSet(cdsDefaAc, QStringLiteral("SELECT PL_ACCODE FROM DEFA_AC"));
    // Groups of the class on no line, and codes on more than one line whether or not the chart
    // still holds them.
    readSet(cdsVerify,
            QStringLiteral("SELECT CAST(0 AS INTEGER) AS INSTANCE, L3.L3_CODE AS CODE, L3.L3_NAME AS NAME "
                           "FROM ACLEVEL3 L3 JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                           "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                           "WHERE L1.PL_BS = :PL_BS AND NOT EXISTS (SELECT 1 FROM FINSCHACCT A "
                           "WHERE A.FINSCHKEY = :FINSCHKEY AND A.PARENT_CODE = L3.L3_CODE) "
                           "UNION ALL "
                           "SELECT CAST(COUNT(*) AS INTEGER), A.PARENT_CODE, MAX(L3.L3_NAME) FROM FINSCHACCT A "
                           "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = A.PARENT_CODE WHERE A.FINSCHKEY = :FINSCHKEY "
                           "GROUP BY A.PARENT_CODE HAVING COUNT(*) > 1 ORDER BY 2"));

    // The index of each detail starts with its master's key fields, followed by the order wanted
    // inside the master. Groups and sub groups follow PRINTORDER, while lines follow their serial
    // SUBSUBSLNO, which is why MoveLine can reorder lines without touching PRINTORDER.
    cdsFinSchGroup.SetMasterSource(&cdsFinSch, QStringLiteral("FINSCHKEY"));
    cdsFinSchGroup.SetIndexFieldNames(QStringLiteral("FINSCHKEY;PRINTORDER;SLNO"));
    cdsFinSchSubGroup.SetMasterSource(&cdsFinSchGroup, QStringLiteral("FINSCHKEY;SLNO"));
    cdsFinSchSubGroup.SetIndexFieldNames(QStringLiteral("FINSCHKEY;SLNO;PRINTORDER"));
    cdsFinSchAcct.SetMasterSource(&cdsFinSchSubGroup, QStringLiteral("FINSCHKEY;SLNO;SUBSLNO"));
    cdsFinSchAcct.SetIndexFieldNames(QStringLiteral("FINSCHKEY;SLNO;SUBSLNO;SUBSUBSLNO"));
    // The name is looked up in the set of the current class only, so that set must be reloaded
    // before the tree reads l3_name.
    cdsFinSchAcct.AddLookupField(QStringLiteral("l3_name"), FieldType::String, 30, QStringLiteral("PARENT_CODE"),
                                 cdsAclevel3Lkp, QStringLiteral("L3_CODE"), QStringLiteral("L3_NAME"));
    // Linked like the schedule's own sets: the level-2 rows are those of the current level-1 row,
    // and the level-3 rows those of the current level-2 row. CreateDefaultSchedule relies on this
    // in its nested loops.
    cdsAcLevel2.SetMasterSource(&cdsAcLevel1, QStringLiteral("L1_CODE"), QStringLiteral("PARENT_CODE"));
    cdsAcLevel3.SetMasterSource(&cdsAcLevel2, QStringLiteral("L2_CODE"), QStringLiteral("PARENT_CODE"));

    cdsTreeView.AddField(QStringLiteral("id"), FieldType::Integer);
    cdsTreeView.AddField(QStringLiteral("parentid"), FieldType::Integer);
    cdsTreeView.AddField(QStringLiteral("desc"), FieldType::String, 40);
    cdsTreeView.AddField(QStringLiteral("slno"), FieldType::Integer);
    cdsTreeView.AddField(QStringLiteral("subslno"), FieldType::Integer);

    cdsFinSch.OnNewRecord = [this](ClientDataSet& set) {
        setValue(set, "FINSCHKEY", drawScheduleKey());
        setValue(set, "PL_BS", QStringLiteral("B"));
    };
    // Opening and undoing also move the cursor; those callers set building_ and call
    // scheduleChanged once at the end, when all four sets agree again.
    cdsFinSch.AfterScroll = [this](ClientDataSet&) {
        if (!building_)
            scheduleChanged();
    };
    cdsFinSch.AddField(QStringLiteral("PL_BS")).OnChange = [this](platform::db::Field&) { scheduleChanged(); };
    cdsFinSchAcct.AddField(QStringLiteral("PARENT_CODE"));
    // Any change under a schedule is a change of the schedule: the screen is in editing state.
    for (ClientDataSet* detail : {&cdsFinSchGroup, &cdsFinSchSubGroup, &cdsFinSchAcct}) {
        // These run before the row changes, so the schedule is already in edit state when the
        // detail change takes place.
        detail->BeforeEdit = [this](ClientDataSet&) { ensureEditing(); };
        detail->BeforeInsert = [this](ClientDataSet&) { ensureEditing(); };
        detail->BeforeDelete = [this](ClientDataSet&) { ensureEditing(); };
    }
}

TdmFinSchedule::~TdmFinSchedule() = default;

void TdmFinSchedule::Open()
{
    cdsTreeView.CreateDataSet();
    // Masters open before their details. The flag keeps the first scroll from building a tree
    // while the detail sets are still closed.
    building_ = true;
    cdsFinSch.Open();
    cdsFinSchGroup.Open();
    cdsFinSchSubGroup.Open();
    cdsFinSchAcct.Open();
    building_ = false;
    scheduleChanged();
}

void TdmFinSchedule::Close()
{
    for (ClientDataSet* set : {&cdsFinSchAcct, &cdsFinSchSubGroup, &cdsFinSchGroup, &cdsFinSch, &cdsAclevel3Lkp})
        set->Close();
}

void TdmFinSchedule::scheduleChanged()
{
    // With no schedule at all there is no PL_BS to read, so "B" stands in. A schedule being
    // inserted counts as present even when the set holds no other row.
    const QString plBs = cdsFinSch.IsEmpty() && !editing(cdsFinSch) ? QStringLiteral("B") : text(cdsFinSch, "PL_BS");
    // The lookup is read again only when the class differs, so scrolling between two schedules of
    // the same class costs no query here.
    if (!cdsAclevel3Lkp.Active() || cdsAclevel3Lkp.Param(QStringLiteral("PL_BS")).toString() != plBs) {
        cdsAclevel3Lkp.Close();
        cdsAclevel3Lkp.SetParam(QStringLiteral("PL_BS"), plBs);
        cdsAclevel3Lkp.Open();
    }
    if (OnScheduleChanged)
        OnScheduleChanged();
    // Comes last because the line names in the tree are taken from the lookup reloaded above.
    CreateTreeView();
}

bool TdmFinSchedule::Editing() const
{
    return editing(cdsFinSch);
}

void TdmFinSchedule::ensureEditing()
{
    // Does nothing when the schedule is already in edit or insert state, so a new schedule is not
    // disturbed, and nothing when there is no schedule to edit.
    if (!building_ && !Editing() && !cdsFinSch.IsEmpty())
        cdsFinSch.Edit();
}

int TdmFinSchedule::drawScheduleKey() const
{
    // The generator starts past the keys of the schedules a new company comes with; a key that a
    // schedule holds anyway (one restored or typed in by hand) is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A key is free only if neither the database nor the loaded set holds it; the set may have
        // schedules that are not saved yet. If the generator gives 7 and 7 is taken, the next
        // round tries 8 when the generator steps by one. A value below 1 ends the search at once,
        // and so do 100 taken keys.
        const int key = GetGenId(QStringLiteral("GEN_FINSCH_ID"));
        if (key < 1)
            break;
        if (platform::db::selectValue(SecondConnection(), QStringLiteral("SELECT COUNT(*) FROM FINSCH WHERE FINSCHKEY = ?"),
                                      {key})
                .toInt() == 0 &&
            cdsFinSch.Lookup(QStringLiteral("FINSCHKEY"), {key}, QStringLiteral("FINSCHKEY")).isNull())
            return key;
    }
    throw EZnException(QStringLiteral("No free key for a new schedule."));
}

int TdmFinSchedule::nextKey(ClientDataSet& set, const QString& field) const
{
    // Over the rows of the current master, the one being inserted included.
    int highest = 0;
    const platform::db::Field& key = set.FieldByName(field);
    for (int row = 0; row < set.ViewCount(); ++row)
        highest = std::max(highest, set.ValueAt(row, key).toInt());
    // An empty set gives 1. Rows numbered 1, 2 and 5 give 6: gaps are not filled, so the new
    // number cannot meet an existing one in this master.
    return highest + 1;
}

void TdmFinSchedule::NewSchedule()
{
    // Append runs OnNewRecord, which draws the key and sets the class. CreateTreeView posts only
    // the detail sets, so the new schedule stays in insert state.
    cdsFinSch.Append();
    CreateTreeView();
}

void TdmFinSchedule::EditSchedule()
{
    if (!cdsFinSch.IsEmpty())
        cdsFinSch.Edit();
}

void TdmFinSchedule::AddGroup()
{
    if (cdsFinSch.IsEmpty() && !editing(cdsFinSch))
        return;
    // Groups take their schedule's key: a new schedule is posted first and stays in editing.
    if (cdsFinSch.State() == DataSetState::Insert) {
        cdsFinSch.Post();
        cdsFinSch.Edit();
    }
    // A group still being typed is posted before the next number is worked out. The row appended
    // here is left unposted for the caller to fill; the next CheckBrowseMode or Post stores it.
    cdsFinSchGroup.CheckBrowseMode();
    const int slno = nextKey(cdsFinSchGroup, QStringLiteral("SLNO"));
    cdsFinSchGroup.Append();
    setValue(cdsFinSchGroup, "SLNO", slno);
    setValue(cdsFinSchGroup, "PL_BS_TYPE", QStringLiteral("1"));
}

void TdmFinSchedule::AddSubGroup()
{
    if (cdsFinSchGroup.IsEmpty())
        return;
    // The group is posted first because the new sub group hangs on its SLNO, and the sub group set
    // next so that no unfinished row is open when the number is drawn.
    cdsFinSchGroup.CheckBrowseMode();
    cdsFinSchSubGroup.CheckBrowseMode();
    const int subSlno = nextKey(cdsFinSchSubGroup, QStringLiteral("SUBSLNO"));
    cdsFinSchSubGroup.Append();
    setValue(cdsFinSchSubGroup, "SUBSLNO", subSlno);
    setValue(cdsFinSchSubGroup, "PLGROUP", QStringLiteral("N"));
}

bool TdmFinSchedule::AddLine(const QString& l3Code)
{
    if (cdsFinSchSubGroup.IsEmpty() || l3Code.isEmpty())
        return false;
    cdsFinSchSubGroup.CheckBrowseMode();
    cdsFinSchAcct.CheckBrowseMode();
    const platform::db::Field& code = cdsFinSchAcct.FieldByName(QStringLiteral("PARENT_CODE"));
    // Only the lines of the current sub group are compared. The same code may stand under another
    // sub group, and VerifySchedule then reports it as selected more than once.
    for (int row = 0; row < cdsFinSchAcct.ViewCount(); ++row)
        if (cdsFinSchAcct.ValueAt(row, code).toString() == l3Code)
            return false;
    const int serial = nextKey(cdsFinSchAcct, QStringLiteral("SUBSUBSLNO"));
    cdsFinSchAcct.Append();
    setValue(cdsFinSchAcct, "SUBSUBSLNO", serial);
    setValue(cdsFinSchAcct, "PARENT_CODE", l3Code);
    // Unlike a new group or sub group, a line is complete with its serial and code, so it is
    // posted at once.
    cdsFinSchAcct.Post();
    return true;
}

void TdmFinSchedule::DeleteLine()
{
    if (!cdsFinSchAcct.IsEmpty())
        cdsFinSchAcct.Delete();
}

// What is being typed into a row that goes is dropped, not posted: an unfinished row must not
// stop its own deletion.
void TdmFinSchedule::deleteLinesOfSubGroup()
{
    cdsFinSchAcct.Cancel();
    // Each deletion shortens the view, so the loop takes the first row until none is left. The set
    // shows only the lines of the current sub group, and no others are touched.
    while (!cdsFinSchAcct.IsEmpty()) {
        cdsFinSchAcct.First();
        cdsFinSchAcct.Delete();
    }
}

void TdmFinSchedule::deleteSubGroupsOfGroup()
{
    cdsFinSchSubGroup.Cancel();
    while (!cdsFinSchSubGroup.IsEmpty()) {
        cdsFinSchSubGroup.First();
        // The lines go while their sub group is still the current row; once it is deleted, the
        // line set would show those of another one.
        deleteLinesOfSubGroup();
        cdsFinSchSubGroup.Delete();
    }
}

void TdmFinSchedule::DeleteSubGroup()
{
    if (cdsFinSchSubGroup.IsEmpty())
        return;
    // Called here because a sub group without lines reaches no line deletion that would do it, and
    // the schedule should be in edit state before anything goes.
    ensureEditing();
    deleteLinesOfSubGroup();
    cdsFinSchSubGroup.Delete();
}

void TdmFinSchedule::DeleteGroup()
{
    if (cdsFinSchGroup.IsEmpty())
        return;
    ensureEditing();
    deleteSubGroupsOfGroup();
    cdsFinSchGroup.Delete();
}

bool TdmFinSchedule::MoveLine(int direction)
{
    ClientDataSet& lines = cdsFinSchAcct;
    if (lines.IsEmpty() || direction == 0)
        return false;
    lines.CheckBrowseMode();
    // RecNo counts from 1, so a target of 0 or one beyond RecordCount means the line is already at
    // the end of its sub group.
    const int from = lines.RecNo();
    const int to = from + (direction < 0 ? -1 : 1);
    if (to < 1 || to > lines.RecordCount())
        return false;
    // The two lines keep their serials and trade their groups: the same order as trading serials,
    // without two rows ever holding one key on the way.
    const QString moving = text(lines, "PARENT_CODE");
    // With lines A, B, C and B moving up, from is 2 and to is 1: row 1 takes B, row 2 takes A, and
    // the order reads B, A, C. The serials that sort the set do not change, so both record numbers
    // stay valid through the two posts.
    lines.SetRecNo(to);
    const QString other = text(lines, "PARENT_CODE");
    lines.Edit();
    setValue(lines, "PARENT_CODE", moving);
    lines.Post();
    lines.SetRecNo(from);
    lines.Edit();
    setValue(lines, "PARENT_CODE", other);
    lines.Post();
    // The cursor follows the moved line, so calling again with the same direction moves it on.
    lines.SetRecNo(to);
    CreateTreeView();
    return true;
}

void TdmFinSchedule::applyAll()
{
    // Posts what is still being typed, innermost set first, so that the changes applied below
    // include it. This also takes the schedule out of edit state, which Save restores on failure.
    for (ClientDataSet* set : {&cdsFinSchAcct, &cdsFinSchSubGroup, &cdsFinSchGroup, &cdsFinSch})
        set->CheckBrowseMode();
    platform::db::Transaction save(AccountsConnection());
    platform::db::UpdateBatch batch;
    for (ClientDataSet* set : {&cdsFinSchAcct, &cdsFinSchGroup, &cdsFinSchSubGroup, &cdsFinSch})
        if (batch.Apply(*set, 0) > 0) {
            const auto& errors = set->LastApplyErrors();
            throw EZnException(QStringLiteral("The schedule was not saved: ") +
                               (errors.empty() ? QStringLiteral("the database refused it.") : errors.front().Message()));
        }
    // The database commits first and the batch after it, so the sets give up their pending changes
    // only once the rows are really stored.
    save.commit();
    batch.Commit();
}

void TdmFinSchedule::Save()
{
    try {
        applyAll();
    } catch (const platform::db::DbError& error) {
        // A database error is turned into the exception type that applyAll also throws, so the
        // screen has one kind to handle for a refused save.
        ensureEditing();
        throw EZnException(QStringLiteral("The schedule was not saved: ") + error.message());
    } catch (...) {
        // What was posted for the save is pending again: the screen stays in editing state so
        // that the user can save again or undo.
        ensureEditing();
        throw;
    }
    CreateTreeView();
}

void TdmFinSchedule::Undo()
{
    building_ = true;
    // Details come before their masters, so that a row being typed is cancelled while the row it
    // belongs to is still current. Cancel drops that open row, and CancelUpdates drops the changes
    // already posted.
    for (ClientDataSet* set : {&cdsFinSchAcct, &cdsFinSchSubGroup, &cdsFinSchGroup, &cdsFinSch}) {
        set->Cancel();
        set->CancelUpdates();
    }
    building_ = false;
    scheduleChanged();
}

void TdmFinSchedule::CreateDefaultSchedule()
{
    if (cdsFinSch.IsEmpty())
        return;
    ensureEditing();
    // Closed and opened again so that the schedule follows the chart as it stands now, not as it
    // was read on an earlier run.
    for (ClientDataSet* set : {&cdsDefaAc, &cdsAcLevel1, &cdsAcLevel2, &cdsAcLevel3}) {
        set->Close();
        set->Open();
    }
    // The level-3 code is the first four characters of the account code: an account 31050012 gives
    // 3105, and the sub group that receives 3105 is marked in PLGROUP below. With no row in the
    // set the code is empty.
    const QString retainedGroup = cdsDefaAc.IsEmpty() ? QString() : text(cdsDefaAc, "PL_ACCODE").left(4);
    const QString plBs = text(cdsFinSch, "PL_BS");
    // The old layout is removed through the same pending changes as the new one is built, so a
    // refused save can still be undone to the old one.
    cdsFinSchGroup.Cancel();
    while (!cdsFinSchGroup.IsEmpty()) {
        cdsFinSchGroup.First();
        deleteSubGroupsOfGroup();
        cdsFinSchGroup.Delete();
    }
    int groupOrder = 0;
    for (cdsAcLevel1.First(); !cdsAcLevel1.Eof(); cdsAcLevel1.Next()) {
        if (text(cdsAcLevel1, "PL_BS") != plBs)
            continue;
        const QString classCode = text(cdsAcLevel1, "L1_CODE");
        AddGroup();
        setValue(cdsFinSchGroup, "GROUPNAME", ProperCase(text(cdsAcLevel1, "L1_NAME")));
        // Classes 1, 2 and 4 get type "1"; any other class of the schedule gets "2", in place of
        // the "1" that AddGroup filled in.
        setValue(cdsFinSchGroup, "PL_BS_TYPE",
                 classCode == QLatin1String("1") || classCode == QLatin1String("2") || classCode == QLatin1String("4")
                     ? QStringLiteral("1")
                     : QStringLiteral("2"));
        setValue(cdsFinSchGroup, "PRINTORDER", ++groupOrder);
        // Posted with its print order before the sub groups are added, so that they attach to a
        // group already in its place.
        cdsFinSchGroup.Post();
        int subOrder = 0;
        for (cdsAcLevel2.First(); !cdsAcLevel2.Eof(); cdsAcLevel2.Next()) {
            AddSubGroup();
            setValue(cdsFinSchSubGroup, "SUBGROUPNAME", ProperCase(text(cdsAcLevel2, "L2_NAME")));
            setValue(cdsFinSchSubGroup, "PRINTORDER", ++subOrder);
            cdsFinSchSubGroup.Post();
            for (cdsAcLevel3.First(); !cdsAcLevel3.Eof(); cdsAcLevel3.Next()) {
                const QString code = text(cdsAcLevel3, "L3_CODE");
                if (code == retainedGroup) {
                    // The sub group was posted just above, so it has to be opened again for the
                    // mark. It is posted before AddLine, which needs a stored sub group to hang
                    // the line on.
                    cdsFinSchSubGroup.Edit();
                    setValue(cdsFinSchSubGroup, "PLGROUP", QStringLiteral("Y"));
                    cdsFinSchSubGroup.Post();
                }
                AddLine(code);
            }
        }
    }
    try {
        Save();
    } catch (...) {
        CreateTreeView();  // the new layout stays pending, and the tree shows it
        throw;
    }
    // The building loops leave the cursor on the last group; the tree is built again after the
    // move so that it is in step with the first one.
    cdsFinSchGroup.First();
    CreateTreeView();
}

QString TdmFinSchedule::VerifySchedule()
{
    // The query runs only on opening, so the set is closed before the new parameters are set.
    // Changes not yet saved do not show in its answer.
    cdsVerify.Close();
    cdsVerify.SetParam(QStringLiteral("FINSCHKEY"), number(cdsFinSch, "FINSCHKEY"));
    cdsVerify.SetParam(QStringLiteral("PL_BS"), text(cdsFinSch, "PL_BS"));
    cdsVerify.Open();
    QString result;
    int row = 0;
    for (cdsVerify.First(); !cdsVerify.Eof(); cdsVerify.Next()) {
        // A count of 0 marks a group on no line; otherwise the query returns only counts above 1.
        // A group 1203 named CASH on two lines reads "1. Cash(1203) selected 2 times", given that
        // ProperCase capitalizes the first letter alone.
        const int count = number(cdsVerify, "INSTANCE");
        result += QString::number(++row) + QStringLiteral(". ") + ProperCase(text(cdsVerify, "NAME")) +
                  QLatin1Char('(') + text(cdsVerify, "CODE") +
                  (count == 0 ? QStringLiteral(") not selected")
                              : QStringLiteral(") selected ") + QString::number(count) + QStringLiteral(" times")) +
                  QLatin1Char('\n');
    }
    return row == 0 ? QStringLiteral("No errors found") : QStringLiteral("Following error(s) found:-\n") + result;
}

void TdmFinSchedule::CreateTreeView()
{
    if (!cdsTreeView.Active())
        return;
    // Emptied before the check on the group set, so that no nodes of an earlier schedule remain
    // when there is nothing to walk.
    cdsTreeView.EmptyDataSet();
    if (!cdsFinSchGroup.Active())
        return;
    // The walk moves the sets' cursors; the current group, sub group and line come back after it.
    building_ = true;
    const int groupAt = cdsFinSchGroup.RecNo();
    const int subGroupAt = cdsFinSchSubGroup.RecNo();
    const int lineAt = cdsFinSchAcct.RecNo();
    int id = 0;
    // Adds one node and returns its id for the children to use as parent. A group with one sub
    // group and two lines gives ids 1 to 4 with parents 0, 1, 2 and 2. Descriptions are cut to the
    // 40 characters the field holds.
    const auto node = [&](int parent, const QString& desc, int slno, int subSlno) {
        cdsTreeView.Append();
        setValue(cdsTreeView, "id", ++id);
        setValue(cdsTreeView, "parentid", parent);
        setValue(cdsTreeView, "desc", desc.left(40));
        setValue(cdsTreeView, "slno", slno);
        setValue(cdsTreeView, "subslno", subSlno);
        cdsTreeView.Post();
        return id;
    };
    try {
        // Open rows are posted before the walk, since moving the cursor would otherwise meet a row
        // half typed. The schedule set is left out, so its edit state survives.
        for (ClientDataSet* set : {&cdsFinSchAcct, &cdsFinSchSubGroup, &cdsFinSchGroup})
            set->CheckBrowseMode();
        for (cdsFinSchGroup.First(); !cdsFinSchGroup.Eof(); cdsFinSchGroup.Next()) {
            const int slno = number(cdsFinSchGroup, "SLNO");
            // Groups carry 0 as subslno, which no sub group numbered by nextKey has, so the two
            // kinds can be told apart. Lines carry the numbers of their sub group and not their
            // own serial.
            const int groupNode = node(0, text(cdsFinSchGroup, "GROUPNAME"), slno, 0);
            for (cdsFinSchSubGroup.First(); !cdsFinSchSubGroup.Eof(); cdsFinSchSubGroup.Next()) {
                const int subSlno = number(cdsFinSchSubGroup, "SUBSLNO");
                const int subNode = node(groupNode, text(cdsFinSchSubGroup, "SUBGROUPNAME"), slno, subSlno);
                for (cdsFinSchAcct.First(); !cdsFinSchAcct.Eof(); cdsFinSchAcct.Next())
                    node(subNode, ProperCase(text(cdsFinSchAcct, "l3_name")), slno, subSlno);
            }
        }
        const auto back = [](ClientDataSet& set, int recNo) {
            // The position is clamped in case fewer rows are left than before: position 5 with 3
            // rows becomes 3. Zero means there was no current row to return to.
            if (recNo > 0 && !set.IsEmpty())
                set.SetRecNo(std::min(recNo, set.RecordCount()));
        };
        // From the top down, because moving a master gives its detail a new set of rows and would
        // undo a position restored earlier.
        back(cdsFinSchGroup, groupAt);
        back(cdsFinSchSubGroup, subGroupAt);
        back(cdsFinSchAcct, lineAt);
    } catch (...) {
        // The flag must be cleared on this way out too, or later edits would no longer put the
        // schedule into edit state.
        building_ = false;
        throw;
    }
    building_ = false;
    // The screen is told only after the flag is cleared and the cursors are back, so its handler
    // sees the sets in their normal state.
    cdsTreeView.First();
    if (OnTreeChanged)
        OnTreeChanged();
}
