/*
 * Lets the user tick financial years and periods as closed or open and carries the change over to
 * the jobs dated in them. The constructor links the periods to the year's cursor, so what the
 * period set shows depends on where the year set stands. Edits and SetAll change the boxes in
 * memory; Apply compares them with the database, updates the jobs of the periods that differ and
 * saves both sets in one transaction. Open must run before the sets are used, and Cancel drops
 * what was not applied.
 */
#include "shipping/core/JobClosing.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"
#include "shipping/core/ApplyChanges.h"

#include <QHash>
#include <QLocale>

#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

const QString closedField = QStringLiteral("JOB_CLOSED");

QString closedValue(bool closed)
{
    return closed ? QStringLiteral("Y") : QStringLiteral("N");
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// The C locale keeps the month names in English whatever the language of the workstation: month 1
// and year 2024 give "Jan 2024".
QString monthYear(const ClientDataSet& year, const char* month, const char* yearField)
{
    return QLocale::c().monthName(year.FieldByName(QLatin1String(month)).AsInteger(), QLocale::ShortFormat) +
           QLatin1Char(' ') + year.FieldByName(QLatin1String(yearField)).AsString();
}


// One period whose box differs from the database: its date bounds and the new state of the box,
// gathered before the transaction starts.
struct PeriodChange
{
    QDate from, to;
    bool closed = false;
};

} // namespace

JobClosing::JobClosing()
{
    UseAccountsConnection(cdsFinYr, QStringLiteral("select * from FINYEAR order by FIN_YR_CODE"));
    cdsFinYr.AddCalcField(QStringLiteral("FINYEAR_TEXT"), FieldType::String, 30);
    cdsFinYr.OnCalcFields = [](ClientDataSet& year) {
        year.FieldByName(QStringLiteral("FINYEAR_TEXT"))
            .SetValue(monthYear(year, "START_MONTH", "START_YEAR") + QStringLiteral(" - ") +
                      monthYear(year, "END_MONTH", "END_YEAR"));
    };

    // All periods are read once; the year's cursor picks those shown.
    UseAccountsConnection(cdsPeriods, QStringLiteral("select * from PERIODS order by FIN_YR_CODE, PERIOD"));
    cdsPeriods.SetMasterSource(&cdsFinYr, QStringLiteral("FIN_YR_CODE"));
    // The index begins with the linking field, which the master link needs to pick the rows of the
    // current year.
    cdsPeriods.SetIndexFieldNames(QStringLiteral("FIN_YR_CODE;PERIOD"));
    cdsPeriods.AddCalcField(QStringLiteral("PERIOD_TEXT"), FieldType::String, 30);
    cdsPeriods.OnCalcFields = [](ClientDataSet& period) {
        const QDate start = period.FieldByName(QStringLiteral("START_DATE")).AsDate();
        period.FieldByName(QStringLiteral("PERIOD_TEXT"))
            .SetValue(QString::number(start.year()) + QStringLiteral(" - ") + QLocale::c().monthName(start.month()));
    };
    cdsPeriods.AfterEdit = [this](ClientDataSet&) {
        if (!editing(cdsFinYr))
            cdsFinYr.Edit();
    };
}

void JobClosing::Open()
{
    // The years come first, since the periods shown follow the year's cursor.
    ReopenDataSet(cdsFinYr);
    ReopenDataSet(cdsPeriods);
}

void JobClosing::Close()
{
    cdsPeriods.Close();
    cdsFinYr.Close();
}

void JobClosing::SetAll(bool closed)
{
    // Without a year there is no record to edit, and Edit on an empty set would not address an
    // existing year.
    if (cdsFinYr.IsEmpty())
        return;
    const QString value = closedValue(closed);
    for (cdsPeriods.First(); !cdsPeriods.Eof(); cdsPeriods.Next()) {
        cdsPeriods.Edit();
        cdsPeriods.FieldByName(closedField).SetValue(value);
        cdsPeriods.Post();
    }
    // Editing a period has already put the year into edit through AfterEdit; this covers a year
    // that has no periods. The year stays in edit until Apply posts it or Cancel drops it.
    if (!editing(cdsFinYr))
        cdsFinYr.Edit();
    cdsFinYr.FieldByName(closedField).SetValue(value);
}

bool JobClosing::HasChanges() const
{
    // An edit that is still open is not in the change count until it is posted, so the states are
    // asked as well.
    return editing(cdsFinYr) || editing(cdsPeriods) || cdsFinYr.ChangeCount() > 0 || cdsPeriods.ChangeCount() > 0;
}

bool JobClosing::Apply()
{
    // Posts the open edits so that the comparison below sees them. This happens before the
    // question, so after a No the boxes remain changed but unsaved.
    cdsPeriods.CheckBrowseMode();
    cdsFinYr.CheckBrowseMode();
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to Close / Open all Jobs for the selected period(s)"),
                       ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return false;

    const QSqlDatabase db = AccountsConnection();
    // The boxes as stored, to find the periods whose box the user changed.
    QHash<QString, QString> stored;
    QSqlQuery query = platform::db::execute(db, QStringLiteral("SELECT FIN_YR_CODE, PERIOD, JOB_CLOSED FROM PERIODS"));
    while (query.next())
        stored.insert(query.value(0).toString() + QLatin1Char('/') + query.value(1).toString(),
                      query.value(2).toString().trimmed());

    std::vector<PeriodChange> changes;
    const platform::db::Bookmark current = cdsFinYr.GetBookmark();
    // The period set shows one year at a time, so the year's cursor has to visit each year to
    // reach its periods. The bookmark brings the user's year back afterwards.
    for (cdsFinYr.First(); !cdsFinYr.Eof(); cdsFinYr.Next()) {
        const auto value = [this](int row, const char* field) {
            return cdsPeriods.ValueAt(row, cdsPeriods.FieldByName(QLatin1String(field)));
        };
        for (int row = 0; row < cdsPeriods.ViewCount(); ++row) {
            const QString key = value(row, "FIN_YR_CODE").toString() + QLatin1Char('/') + value(row, "PERIOD").toString();
            const QString box = value(row, "JOB_CLOSED").toString().trimmed();
            // Both sides are trimmed, so padding is no change. A stored "N" against a box of "Y"
            // adds a change that closes jobs; an empty stored box against "N" also counts and
            // opens them.
            if (box == stored.value(key))
                continue;
            changes.push_back({value(row, "START_DATE").toDate(), value(row, "END_DATE").toDate(),
                               box == QLatin1String("Y")});
        }
    }
    if (cdsFinYr.BookmarkValid(current))
        cdsFinYr.GotoBookmark(current);

    platform::db::Transaction transaction(db);
    for (const PeriodChange& change : changes)
        SetJobStatus(db, change.from, change.to, change.closed);
    ApplyOrRefuse(cdsFinYr);
    ApplyOrRefuse(cdsPeriods);
    transaction.commit();
    cdsFinYr.Refresh();
    cdsPeriods.Refresh();
    return true;
}

void JobClosing::Cancel()
{
    // Cancel drops the edit still open, and CancelUpdates then takes back the edits already posted
    // in memory.
    cdsPeriods.Cancel();
    cdsFinYr.Cancel();
    cdsPeriods.CancelUpdates();
    cdsFinYr.CancelUpdates();
}

void JobClosing::SetJobStatus(const QSqlDatabase& db, const QDate& from, const QDate& to, bool closed)
{
    const QString status = closed ? QStringLiteral("C") : QStringLiteral("O");
    // COALESCE matters for jobs without a status: NULL <> 'U' is not true in SQL, so they would
    // otherwise be skipped.
    for (const char* table : {"S_SEAHDR", "S_AIRHDR", "S_MISCHDR"})
        platform::db::execute(db,
                              QStringLiteral("UPDATE %1 SET JOB_STATUS = ? WHERE JOB_DATE >= ? AND JOB_DATE <= ? "
                                             "AND COALESCE(JOB_STATUS, '') <> 'U'")
                                  .arg(QLatin1String(table)),
                              {status, from, to});
    // The cast removes a time of day from JOB_DATE. Without it a job entered at 14:00 on the last
    // day would lie after the end date and be missed.
    platform::db::execute(db,
                          QStringLiteral("UPDATE JOB_DEPT SET STATUS = ? WHERE CAST(JOB_DATE AS DATE) >= ? "
                                         "AND CAST(JOB_DATE AS DATE) <= ? AND COALESCE(STATUS, '') <> 'U'"),
                          {status, from, to});
}
