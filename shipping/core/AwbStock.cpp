// The air waybill stock: batches of numbers bought from an airline, their numbers generated from
// the first one, the guard of issued numbers, the batch's save, and the marks a job or an air
// waybill invoice puts on a number.
#include "shipping/core/S_DataModule.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/core/ApplyChanges.h"
#include "shipping/core/AwbNumbers.h"
#include "shipping/core/S_LkpDataModule.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace {

const QString AlreadyIssued = QStringLiteral("This AWB is already issued !!");

Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

bool editing(const ClientDataSet& ds)
{
    return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

void requireLength(const Field& f, int length, const QString& message)
{
    if (f.AsString().length() != length)
        throw EZnException(message);
}

void checkDigitValidate(const Field& f)
{
    bool whole = false;
    const int digit = f.AsString().trimmed().toInt(&whole);
    if (!whole)
        throw EZnException(QStringLiteral("Check Digit Should not be Null"));
    if (digit > 6)
        throw EZnException(QStringLiteral("Check Digit Should be in the range 0 to 6 !!"));
}

} // namespace

// Binds the batch header, its lines, the list and the single-number set to their statements and
// hangs the entry rules on them. Key 0 and the blank number are just starting parameters;
// OpenAWBStock and openAWBLine set the real ones.
void TdmShipping::setUpAWBStockSets()
{
    UseAccountsConnection(cdsAWBStHdr, QStringLiteral("select * from S_AWBSTHDR where ASTKEY = :ASTKEY"));
    cdsAWBStHdr.SetParam(QStringLiteral("ASTKEY"), 0);
    cdsAWBStHdr.OnNewRecord = [this](ClientDataSet& ds) { awbStockHdrNewRecord(ds); };
    cdsAWBStHdr.BeforeDelete = [this](ClientDataSet& ds) { awbStockHdrBeforeDelete(ds); };
    cdsAWBStHdr.AddField(QStringLiteral("FLIGHTKEY")).OnValidate = [this](Field& f) {
        if (!lookups_)
            return;
        const ClientDataSet& airlines = lookups_->cdsAirLineL2;
        // An airline the lookup does not know leaves IATACODE as it was. A known one supplies the
        // code that GenerateAWBStock puts before the dash.
        if (airlines.Lookup(QStringLiteral("FLIGHTKEY"), {f.AsInteger()}, QStringLiteral("FLIGHTKEY")).isNull())
            return;
        field(f.DataSet(), "IATACODE")
            .SetValue(airlines.Lookup(QStringLiteral("FLIGHTKEY"), {f.AsInteger()}, QStringLiteral("IATACODE")));
    };
    cdsAWBStHdr.AddField(QStringLiteral("MNO")).OnValidate = [](Field& f) {
        requireLength(f, 4, QStringLiteral("Middle no. must be Four Digit !!"));
    };
    cdsAWBStHdr.AddField(QStringLiteral("RNO")).OnValidate = [](Field& f) {
        requireLength(f, 3, QStringLiteral("Running no. must be Three Digit !!"));
    };
    cdsAWBStHdr.AddField(QStringLiteral("CDIGIT")).OnValidate = [](Field& f) { checkDigitValidate(f); };

    UseAccountsConnection(cdsAWBStDet, QStringLiteral("select * from S_AWBSTDET where ASTKEY = :ASTKEY order by SLKEY"));
    cdsAWBStDet.SetMasterSource(&cdsAWBStHdr, QStringLiteral("ASTKEY"));
    cdsAWBStDet.SetIndexFieldNames(QStringLiteral("ASTKEY;SLKEY"));
    // BeforeInsert works out SlNo and OnNewRecord stores it. The number has to be ready
    // beforehand, because finding it moves the cursor to the last line.
    cdsAWBStDet.BeforeInsert = [this](ClientDataSet& ds) { awbStockDetBeforeInsert(ds); };
    cdsAWBStDet.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SLKEY").SetValue(SlNo);
        field(ds, "PRINTED").SetValue(QStringLiteral("F"));
        field(ds, "FLIGHTKEY").SetValue(field(cdsAWBStHdr, "FLIGHTKEY").Value());
        field(ds, "ASTDATE").SetValue(field(cdsAWBStHdr, "ASTDATE").Value());
    };
    // Guards a line deleted on its own, as DeleteFreeAWBStockLines does; a whole batch is checked
    // up front in awbStockHdrBeforeDelete.
    cdsAWBStDet.BeforeDelete = [](ClientDataSet& ds) {
        if (field(ds, "PRINTED").AsString() == QLatin1String("T"))
            throw EZnException(AlreadyIssued);
    };

    UseAccountsConnection(cdsAWBStHdrL, QStringLiteral("select H.*, A.AIRLINE from S_AWBSTHDR H "
                                                       "join S_AIRLINE A on A.FLIGHTKEY = H.FLIGHTKEY order by H.ASTKEY"));
    cdsAWBStHdrL.SetReadOnly(true);

    UseAccountsConnection(cdsAWB, QStringLiteral("select * from S_AWBSTDET where MAWBNO = :MAWB_NO"));
    cdsAWB.SetParam(QStringLiteral("MAWB_NO"), QString());
}

void TdmShipping::awbStockHdrNewRecord(ClientDataSet& batch)
{
    field(batch, "ASTKEY").SetValue(GetGenId(QStringLiteral("S_ASTKEY")));
    // The received date is the work date pulled into the range trStDate_ to trEnDate_: with an end
    // of 31 March, a work date of 2 April gives 31 March. A bound that is not a valid date is not
    // applied.
    QDate received = workDate_;
    if (trStDate_.isValid() && received < trStDate_)
        received = trStDate_;
    else if (trEnDate_.isValid() && received > trEnDate_)
        received = trEnDate_;
    field(batch, "ASTDATE").SetValue(received);
    field(batch, "AWBTYPE").SetValue(1);
}

void TdmShipping::awbStockHdrBeforeDelete(ClientDataSet&)
{
    // An issued number keeps its whole batch: it is looked for before any line is deleted, so
    // that none of them is left marked for deletion.
    ClientDataSet& lines = cdsAWBStDet;
    // ValueAt reads each row by its index, so a refusal leaves the cursor on the line where it
    // stood.
    for (int row = 0; row < lines.ViewCount(); ++row)
        if (lines.ValueAt(row, field(lines, "PRINTED")).toString() == QLatin1String("T"))
            throw EZnException(AlreadyIssued);
    lines.First();
    while (!lines.IsEmpty())
        lines.Delete();
}

// The next number is the last SLKEY plus one, 13 after 12. It relies on the ASTKEY;SLKEY index,
// which puts the highest number last; gaps left by deleted lines are not filled.
void TdmShipping::awbStockDetBeforeInsert(ClientDataSet& lines)
{
    if (lines.IsEmpty()) {
        SlNo = 1;
        return;
    }
    lines.Last();
    SlNo = field(lines, "SLKEY").AsInteger() + 1;
}

// Steps from the open batch, or from 0 when none is open. With keys 3, 5 and 9 and batch 5 open,
// Prior gives 3 and Next gives 9. At either end the query finds null and the current key comes
// back, so the caller stays where it is; First and Last give 0 on an empty table.
int TdmShipping::AWBStockKey(AWBStockStep step)
{
    const int current = cdsAWBStHdr.Active() && !cdsAWBStHdr.IsEmpty() ? field(cdsAWBStHdr, "ASTKEY").AsInteger() : 0;
    const QSqlDatabase db = AccountsConnection();
    QVariant key;
    switch (step) {
    case AWBStockStep::First:
        key = platform::db::selectValue(db, QStringLiteral("SELECT MIN(ASTKEY) FROM S_AWBSTHDR"));
        return key.isNull() ? 0 : key.toInt();
    case AWBStockStep::Last:
        key = platform::db::selectValue(db, QStringLiteral("SELECT MAX(ASTKEY) FROM S_AWBSTHDR"));
        return key.isNull() ? 0 : key.toInt();
    case AWBStockStep::Prior:
        key = platform::db::selectValue(db, QStringLiteral("SELECT MAX(ASTKEY) FROM S_AWBSTHDR WHERE ASTKEY < ?"), {current});
        break;
    case AWBStockStep::Next:
        key = platform::db::selectValue(db, QStringLiteral("SELECT MIN(ASTKEY) FROM S_AWBSTHDR WHERE ASTKEY > ?"), {current});
        break;
    }
    return key.isNull() ? current : key.toInt();
}

void TdmShipping::OpenAWBStock(int astKey)
{
    // The lines close before their master and open after it, and both get the key while closed, so
    // they never show the lines of one batch under the header of another.
    cdsAWBStDet.Close();
    cdsAWBStHdr.Close();
    cdsAWBStHdr.SetParam(QStringLiteral("ASTKEY"), astKey);
    cdsAWBStDet.SetParam(QStringLiteral("ASTKEY"), astKey);
    cdsAWBStHdr.Open();
    cdsAWBStDet.Open();
}

// Adds the numbers the header describes that the batch does not hold yet. With prefix 123, MNO
// 4567, RNO 998, CDIGIT 3 and NOOFAWB 3 it makes "123-4567 9983", "123-4567 9994" and "123-4568
// 0005". Lowering NOOFAWB removes no stored line, and a count of 0 adds none.
void TdmShipping::GenerateAWBStock()
{
    ClientDataSet& lines = cdsAWBStDet;
    // A row still being entered is dropped first, then the unsaved changes, so numbers generated
    // from earlier header values do not stay beside the new ones.
    if (editing(lines))
        lines.Cancel();
    lines.CancelUpdates();
    AwbSerial serial{field(cdsAWBStHdr, "MNO").AsString(), field(cdsAWBStHdr, "RNO").AsString(),
                     field(cdsAWBStHdr, "CDIGIT").AsString()};
    const QString prefix = field(cdsAWBStHdr, "IATACODE").AsString();
    const int count = field(cdsAWBStHdr, "NOOFAWB").AsInteger();
    for (int i = 0; i < count; ++i) {
        const QString number = serial.number(prefix);
        // A number already in the batch keeps its line, with its issue marks, but the serial still
        // steps past it. The search covers this batch, not the rest of the stock.
        if (!lines.Locate(QStringLiteral("MAWBNO"), number)) {
            lines.Append();
            field(lines, "MAWBNO").SetValue(number);
            lines.Post();
        }
        serial.step();
    }
    lines.First();
}

void TdmShipping::SaveAWBStock()
{
    const QSqlDatabase db = AccountsConnection();
    // The save must be its own: joining a save still open elsewhere would commit or lose with it.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    // Rows still in edit are posted first, so that what the user has just typed is part of the
    // save. A rule that refuses such a row raises here, before the transaction begins.
    cdsAWBStDet.CheckBrowseMode();
    cdsAWBStHdr.CheckBrowseMode();
    platform::db::Transaction transaction(db);
    // The header goes before the lines that carry its ASTKEY. A refusal of either raises before
    // the commit, so neither is saved without the other.
    ApplyOrRefuse(cdsAWBStHdr);
    ApplyOrRefuse(cdsAWBStDet);
    transaction.commit();
    // Find confirms a chosen batch against the list, which then knows the batch just saved.
    if (cdsAWBStHdrL.Active())
        ReopenDataSet(cdsAWBStHdrL);
}

void TdmShipping::DeleteAWBStock()
{
    if (cdsAWBStHdr.IsEmpty())
        return;
    // Asked before anything is deleted, although SaveAWBStock asks again: a refusal there would
    // end in the catch below, which also throws away unsaved edits of the batch.
    if (platform::db::Transaction::openOn(AccountsConnection()))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    // BeforeDelete of the header takes the lines with it. An issued number raises here, outside
    // the try, when nothing has been marked for deletion and there is nothing to bring back.
    cdsAWBStHdr.Delete();
    try {
        SaveAWBStock();
    } catch (...) {
        // A refused deletion must not look done: the batch and its numbers come back.
        cdsAWBStDet.CancelUpdates();
        cdsAWBStHdr.CancelUpdates();
        throw;
    }
}

// Free means a blank JOB_NO. A line without a job but with PRINTED "T" still raises in
// BeforeDelete and ends the loop there. The deletions stay pending until SaveAWBStock.
void TdmShipping::DeleteFreeAWBStockLines()
{
    ClientDataSet& lines = cdsAWBStDet;
    lines.First();
    while (!lines.Eof()) {
        // Delete brings the following line under the cursor, so Next is called for kept lines
        // alone; calling it after a deletion would skip a line.
        if (field(lines, "JOB_NO").AsString().trimmed().isEmpty())
            lines.Delete();
        else
            lines.Next();
    }
    lines.First();
}

// Closing and reopening fetches the line afresh, so PRINTED is judged as stored now and not as
// last seen. The set is left open for the caller to use and close.
bool TdmShipping::openAWBLine(const QString& mawbNo)
{
    cdsAWB.Close();
    cdsAWB.SetParam(QStringLiteral("MAWB_NO"), mawbNo);
    cdsAWB.Open();
    return !cdsAWB.IsEmpty();
}

// Issues a number to a job. It returns false with nothing written when the number is not in the
// stock or is already issued, so the caller must look at the result. It starts no transaction
// itself; a caller that needs the mark and its own rows to stand or fall together has to open one.
bool TdmShipping::MarkAWBIssued(const QString& mawbNo, const QString& jobNo)
{
    const bool issuable = openAWBLine(mawbNo) && field(cdsAWB, "PRINTED").AsString() != QLatin1String("T");
    if (issuable) {
        cdsAWB.Edit();
        field(cdsAWB, "JOB_NO").SetValue(jobNo);
        field(cdsAWB, "ISSUE_DATE").SetValue(workDate_);
        field(cdsAWB, "PRINTED").SetValue(QStringLiteral("T"));
        field(cdsAWB, "USER_ID").SetValue(userId_);
        cdsAWB.Post();
        ApplyOrRefuse(cdsAWB);
    }
    cdsAWB.Close();
    return issuable;
}

// The same test as in MarkAWBIssued, without writing; a null PRINTED counts as free in both. The
// answer reserves nothing: another user may take the number before it is marked, which is why
// MarkAWBIssued tests again.
bool TdmShipping::AWBIssuable(const QString& mawbNo)
{
    return !platform::db::selectValue(AccountsConnection(),
                                      QStringLiteral("SELECT FIRST 1 1 FROM S_AWBSTDET WHERE MAWBNO = ? "
                                                     "AND COALESCE(PRINTED, 'F') <> 'T'"),
                                      {mawbNo})
                .isNull();
}
