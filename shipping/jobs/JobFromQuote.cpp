/*
 * Turns the loaded quotation into a job and finds the screen that shows it. The job type decides
 * the family, and with it the tables and column names; the quotation is read once into
 * QuoteValues, from which jobRows builds the header, one house and the charge lines. These rows
 * are built twice: first without keys, to refuse texts that are too long before a number is drawn,
 * then with the real keys for writing. Number, rows and the changed quotation are written within
 * one transaction. A type without a family gets a number but no job rows.
 */
#include "shipping/jobs/JobFromQuote.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/TableMetadata.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/QuoteData.h"

#include <QDateTime>
#include <QTextDocumentFragment>

#include <optional>
#include <utility>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace {

enum class Family { Air, Sea, Misc };

// The tables a family's jobs are written to.
struct FamilyTables
{
    // The names differ by family but play the same part, so the code that writes the rows needs no
    // case of its own for each table.
    const char* header;
    const char* house;
    const char* charges;
    const char* chargeKey;  // the line's running number within the house
    // The generator that supplies JOB_KEY, the key shared by header, house and charge lines.
    const char* generator;
};

FamilyTables tablesOf(Family family)
{
    switch (family) {
    case Family::Air:
        return {"S_AIRHDR", "S_AIRDET", "S_AIRCHARGES", "AIRCHARGE_KEY", "S_AIRKEY"};
    case Family::Sea:
        return {"S_SEAHDR", "S_SEADET", "S_SEACHARGES", "SEACHARGE_KEY", "S_SEAKEY"};
    case Family::Misc:
        // Leaves the switch for the return below, so the function has a value on every path.
        break;
    }
    return {"S_MISCHDR", "S_MISCDET", "S_MISCCHARGES", "MISCCHARGE_KEY", "S_MISCKEY"};
}

// Tested in this order; the liner types belong to none.
std::optional<Family> familyOf(const QString& jobType)
{
    // Whole codes are compared, not beginnings: " ai " is trimmed and matches "AI", while "A"
    // alone matches nothing.
    static const std::pair<QStringList, Family> families[] = {
        {QStringLiteral("AI,A1,A2,A5,A6,AE,A3,A4,A7,A8").split(u','), Family::Air},
        {QStringLiteral("SI,SL,S1,S2,S5,S6,SE,SF,S3,S4,S7,S8").split(u','), Family::Sea},
        {QStringLiteral("MI,LA,M1,M2,M3,M4").split(u','), Family::Misc},
    };
    for (const auto& [types, family] : families)
        if (types.contains(jobType.trimmed(), Qt::CaseInsensitive))
            return family;
    return std::nullopt;
}

Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

QVariant keyOrZero(const ClientDataSet& ds, const char* name)
{
    // A missing key is stored as 0, so the job's party key columns do not receive a null from
    // here.
    return field(ds, name).IsNull() ? QVariant(0) : QVariant(field(ds, name).AsInteger());
}

// A short name: the first seven characters and "...", whatever the length.
QString shortName(const QString& text)
{
    // "Consignee" becomes "Consign...", "ABC" becomes "ABC..." and an empty text becomes "..."
    // alone.
    return text.left(7) + QStringLiteral("...");
}

// The plain text of a rich-text block without the blanks and control characters around it.
QString plainText(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    const auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    // The two ends move inwards until they meet a visible character; blanks inside the text stay.
    // For a text of nothing but blanks start reaches end and the result is empty.
    qsizetype start = 0, end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// What the user calls the quotation value that goes into a job column, for the refusal.
struct Value
{
    const char* column;
    QVariant value;
    // Set only for texts whose length is to be checked; requireFits passes over a value without a
    // caption.
    QString caption = {};
};
using Row = std::vector<Value>;

struct JobRows
{
    const char* table;
    Row row;
};

// What is known only once the number has been drawn. The length check uses the defaults, because
// no text it measures depends on them.
struct Keys
{
    int jobKey = 0;
    QString jobNo, deptCode;
};

// Every value the job takes from the quotation, read once.
struct QuoteValues
{
    QString jobType;
    QDate jobDate;
    // Kept as variants so that a null in the quotation reaches the job as a null and not as 0 or
    // an empty text.
    QVariant originKey, destKey, currCode, exchRate, salesman, consKey, consignee, shipperKey, shipper;
    QVariant packages, grossWt, itemDesc, handlingInfo, acCode;
    QDateTime createdOn;
    int finYrCode = 0;
};

QVariant portKey(Family family, const QVariant& code)
{
    TdmShippingLkp& lookups = dmShippingLkp();
    // Air jobs look their codes up among the airports, sea and miscellaneous jobs among the ports.
    // A code that is not found gives key 0 and does not stop the job.
    ClientDataSet& ports = family == Family::Air ? lookups.cdsAirportL2 : lookups.cdsPortL2;
    TdmAccounts::OpenWhenClosed(ports);
    const QVariant key = ports.Lookup(QStringLiteral("PORTCODE"), {code.toString().trimmed()}, QStringLiteral("PORTKEY"));
    return key.isNull() || !key.isValid() ? QVariant(0) : key;
}

QuoteValues readQuote(const ClientDataSet& h, Family family)
{
    QuoteValues q;
    q.jobType = field(h, "JOB_TYPE").AsString().trimmed();
    q.jobDate = TQuoteData::WorkingDateInRange();
    q.originKey = portKey(family, field(h, "ORIGIN_CODE").Value());
    q.destKey = portKey(family, field(h, "DEST_CODE").Value());
    q.currCode = field(h, "CURR_CODE").Value();
    q.exchRate = field(h, "EXCH_RATE").Value();
    q.salesman = field(h, "SALESMAN_CODE").Value();
    q.consKey = keyOrZero(h, "SHIPCUSTKEY");
    q.consignee = field(h, "CONSIGNEE").Value();
    q.shipperKey = keyOrZero(h, "SHIPPERKEY");
    // The consignee's text stands in the quotation itself, whereas the shipper's is fetched by its
    // key.
    q.shipper = dmShippingLkp().GetConsigneeAddress(q.shipperKey.toInt());
    q.packages = field(h, "NO_OF_PACKAGE").Value();
    q.grossWt = field(h, "GROSS_WT").Value();
    q.itemDesc = field(h, "ITEM_DESC").Value();
    q.handlingInfo = plainText(field(h, "HEADER_NARRATION").AsString());
    q.acCode = field(h, "AC_CODE").Value();
    // Taken once, so CREATED_ON and MODIFIED_ON of the new job are the same moment.
    q.createdOn = QDateTime::currentDateTime();
    q.finYrCode = dmAccounts().AC_ActiveFinYrCode();
    return q;
}

// The header, the house and the charge lines of the family, in the order they are written.
std::vector<JobRows> jobRows(Family family, const QuoteValues& q, const Keys& k, const ClientDataSet& lines)
{
    const FamilyTables t = tablesOf(family);
    const QString consigneeName = shortName(q.consignee.toString());
    const QString shipperName = shortName(q.shipper.toString());
    const QString consignee = QStringLiteral("Consignee"), shipper = QStringLiteral("Shipper");
    const QString item = QStringLiteral("Item Description");
    const Row created = {{"CREATED_ON", q.createdOn}, {"USER_ID", gvUserID}, {"MODIFIED_ON", q.createdOn},
                         {"LUSER_ID", gvUserID}, {"DEPTCODE", k.deptCode}, {"FIN_YR_CODE", q.finYrCode}};
    const Row parties = {{"CONS_KEY", q.consKey}, {"CONSIGNEE", q.consignee, consignee}, {"CONSIGNEENAME", consigneeName},
                         {"SHIPPER_KEY", q.shipperKey}, {"SHIPPER", q.shipper, shipper}, {"SHIPPERNAME", shipperName}};
    // The first list is taken by value and extended, so shared groups such as parties and created
    // can be used for several rows without being changed.
    const auto join = [](Row row, const Row& more) {
        row.insert(row.end(), more.begin(), more.end());
        return row;
    };
    const Row opening = {{"JOB_KEY", k.jobKey}, {"JOB_NO", k.jobNo}, {"JOB_TYPE", q.jobType}, {"JOB_DATE", q.jobDate},
                         {"JOB_STATUS", QStringLiteral("O")}};
    // The job starts with one house, number 1 with the letter A. The charge lines below carry the
    // same SLNO 1, which ties them to it; the two must stay equal.
    const Row firstHouse = {{"JOB_KEY", k.jobKey}, {"SLNO", 1}, {"ALPHA_CODE", QStringLiteral("A")}};
    std::vector<JobRows> rows;
    switch (family) {
    case Family::Air:
        // Air jobs hold the parties and goods on the header as well as on the house. The
        // chargeable weight starts out equal to the gross weight, since the quotation supplies
        // just the one figure.
        rows.push_back({t.header, join(join(join(opening, {{"SMAN_CODE", q.salesman}, {"CURR_CODE", q.currCode},
                                                            {"EXCH_RATE", q.exchRate}}),
                                            parties),
                                       join({{"ORIGIN_PORTKEY", q.originKey}, {"DEST_PORTKEY", q.destKey},
                                             {"NO_OF_PACKAGES", q.packages}, {"GROSS_WT", q.grossWt},
                                             {"CHARGABLE_WT", q.grossWt}, {"ITEM_DESC", q.itemDesc, item},
                                             {"INVOICE_TO", q.acCode}},
                                            created))});
        // Only the air house takes the quotation's header text, so only air jobs can be refused
        // because of its length.
        rows.push_back({t.house, join(join(firstHouse, parties),
                                      {{"ORIGIN_PORTKEY", q.originKey}, {"DEST_PORTKEY", q.destKey},
                                       {"NO_OF_PACKAGES", q.packages}, {"GROSS_WT", q.grossWt}, {"CHARGABLE_WT", q.grossWt},
                                       {"HANDLING_INFO", q.handlingInfo, QStringLiteral("The header text")},
                                       {"ITEM_DESC", q.itemDesc, item}, {"INVOICE_TO", q.acCode},
                                       {"CURR_CODE", q.currCode}, {"EXCH_RATE", q.exchRate}})});
        break;
    case Family::Sea:
        // The sea and miscellaneous headers spell some columns differently from the air header:
        // EXCHRATE and SMANCODE instead of EXCH_RATE and SMAN_CODE.
        rows.push_back({t.header, join(join(opening, {{"LOADING_PORTKEY", q.originKey}, {"DISCHARGE_PORTKEY", q.destKey},
                                                      {"CURR_CODE", q.currCode}, {"EXCHRATE", q.exchRate},
                                                      {"SMANCODE", q.salesman}}),
                                       created)});
        // The quotation knows one destination, which fills the discharge, delivery and destination
        // ports alike. The item description likewise goes into two columns, each checked against
        // its own length.
        rows.push_back({t.house, join(join(firstHouse, parties),
                                      {{"ORIGIN_PORTKEY", q.originKey}, {"DISCHARGE_PORTKEY", q.destKey},
                                       {"NO_PACKAGES", q.packages}, {"GROSS_WT", q.grossWt}, {"DESC_GOODS", q.itemDesc, item},
                                       {"FREIGHT_DESC", q.itemDesc, item}, {"DELIVERY_PORTKEY", q.destKey},
                                       {"DESTINATION_PORTKEY", q.destKey}, {"INVOICE_TO", q.acCode}})});
        break;
    case Family::Misc:
        rows.push_back({t.header, join(join(opening, {{"LOADING_PORTKEY", q.originKey}, {"DISCHARGE_PORTKEY", q.destKey},
                                                      {"CURR_CODE", q.currCode}, {"EXCHRATE", q.exchRate},
                                                      {"SMANCODE", q.salesman}, {"WEIGHT", q.grossWt}}),
                                       created)});
        // The miscellaneous house names its origin LOADING_PORTKEY, where the sea house has
        // ORIGIN_PORTKEY.
        rows.push_back({t.house, join(join(firstHouse, parties),
                                      {{"LOADING_PORTKEY", q.originKey}, {"DESTINATION_PORTKEY", q.destKey},
                                       {"NO_PACKAGES", q.packages}, {"GROSS_WT", q.grossWt}, {"DESC_GOODS", q.itemDesc, item},
                                       {"INVOICE_TO", q.acCode}})});
        break;
    }
    for (int row = 0; row < lines.ViewCount(); ++row) {
        // Values are read by row number, so the loop does not depend on which charge line is
        // current.
        const auto at = [&](const char* name) { return lines.ValueAt(row, field(lines, name)); };
        const Money price = Money::fromDouble(at("PRICE").toDouble());
        // Converted to Money just for the amount: a price of 12.50 and a quantity of 3 give a
        // SELLAMOUNT of 37.50. VOL_WT_NO and SELL_QTY take the quotation's own value.
        const Money qty = Money::fromDouble(at("QTY").toDouble());
        const QString narration = QStringLiteral("The narration of line %1").arg(row + 1);
        rows.push_back({t.charges, {{"JOB_KEY", k.jobKey}, {"SLNO", 1}, {t.chargeKey, row + 1}, {"CHARGEKEY", at("CHARGEKEY")},
                                    {"NARRATION", at("NARRATION"), narration}, {"NARRATION1", at("NARRATION"), narration},
                                    {"VOL_WT_NO", at("QTY")}, {"SELL_UOM_CODE", at("UOM_CODE")},
                                    {"SELLRATE", price.toDouble()}, {"SELLAMOUNT", (price * qty).toDouble()},
                                    {"SELL_QTY", at("QTY")}, {"TAX_CODE", at("TAX_CODE")},
                                    {"BUY_CURR_CODE", q.currCode}, {"BUY_EXCH_RATE", q.exchRate}}});
    }
    return rows;
}

// Texts go into the job as they are: one longer than its column is refused, never cut.
void requireFits(const std::vector<JobRows>& rows)
{
    const QSqlDatabase db = AccountsConnection();
    for (const JobRows& rows1 : rows) {
        const platform::db::TableInfo table = platform::db::readTableInfo(db, QLatin1String(rows1.table));
        for (const Value& v : rows1.row) {
            // Numbers, dates and nulls that are not strings have no length to compare, even when
            // they carry a caption.
            if (v.caption.isEmpty() || v.value.typeId() != QMetaType::QString)
                continue;
            const platform::db::ColumnInfo* column = table.column(QLatin1String(v.column));
            const int length = int(v.value.toString().size());
            // A column that is not found or has no length is not checked. With a length of 100, a
            // text of 100 characters passes and one of 101 is refused; the first text that does
            // not fit ends the check.
            if (column && column->length > 0 && length > column->length)
                throw EZnException(QStringLiteral("%1 is %2 characters long, but the job's %3 holds only %4. Shorten it "
                                                  "and try again; no job was created.")
                                       .arg(v.caption)
                                       .arg(length)
                                       .arg(QLatin1String(v.column))
                                       .arg(column->length));
        }
    }
}

void insert(const JobRows& rows)
{
    // The three lists grow together, so the n-th question mark belongs to the n-th column and
    // value. A row of JOB_KEY and SLNO gives "(JOB_KEY, SLNO) VALUES (?, ?)".
    QStringList columns, marks;
    QVariantList values;
    for (const Value& v : rows.row) {
        columns << QLatin1String(v.column);
        marks << QStringLiteral("?");
        values << v.value;
    }
    platform::db::execute(AccountsConnection(),
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QLatin1String(rows.table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values);
}

bool editing(const ClientDataSet& ds)
{
    return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

} // namespace

int JobScreenFormNo(const QString& jobType, const QString& jobDesc)
{
    // A type without a family has no job rows to show, hence no screen: 0 is returned before any
    // lookup.
    if (!familyOf(jobType))
        return 0;
    // The menu entry with the job's description comes first; the form number stored with the job
    // number series of the active financial year is used only when the menu gives 0.
    if (const int formNo = GetFormNo(QStringLiteral("SP"), jobDesc); formNo != 0)
        return formNo;
    const QVariant series = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT FORMNO FROM S_JOBNO WHERE JOB_TYPE = ? AND FIN_YR_CODE = ?"),
        {jobType, dmAccounts().AC_ActiveFinYrCode()});
    return series.isNull() ? 0 : series.toInt();
}

QuoteJob CreateJobFromQuote(TQuoteData& quotes)
{
    ClientDataSet& h = quotes.fdqQuoteHdr;
    if (!h.Active() || h.IsEmpty())
        throw EZnException(QStringLiteral("No quotation is loaded."));
    // The job is dated with the working date, not the quotation's date, so it is this date whose
    // period must be open. readQuote takes JOB_DATE from the same function.
    const QDate jobDate = TQuoteData::WorkingDateInRange();
    if (dmAccounts().IsPeriodClosed(jobDate))
        throw EZnException(QStringLiteral("Period is Closed, Can't create/alter transaction."));

    QuoteJob job;
    job.jobType = field(h, "JOB_TYPE").AsString().trimmed();
    ClientDataSet& jobTypes = dmShippingLkp().cdsJobNoL;
    TdmAccounts::OpenWhenClosed(jobTypes);
    // Looked up before the early return below, so the caller also gets the description for a job
    // that already exists.
    job.jobDesc = jobTypes.Lookup(QStringLiteral("JOB_TYPE"), {job.jobType}, QStringLiteral("JOB_DESC")).toString().trimmed();
    job.jobNo = field(h, "JOB_NO").AsString().trimmed();
    // A quotation that already carries a job number is answered with that number, so a second call
    // creates no second job.
    if (!job.jobNo.isEmpty())
        return job;

    const std::optional<Family> family = familyOf(job.jobType);
    // A charge line still being edited is posted first, so that jobRows sees what the user last
    // typed.
    if (editing(quotes.fdqQuoteCharges))
        quotes.fdqQuoteCharges.Post();
    QuoteValues values;
    if (family) {
        values = readQuote(h, *family);
        // Done before the transaction starts: a text that is too long is refused without drawing a
        // number or touching the quotation's JOB_NO. The empty keys do no harm, as only captioned
        // texts are measured.
        requireFits(jobRows(*family, values, {}, quotes.fdqQuoteCharges));
    }

    Keys keys;
    try {
        // The number is drawn in the job's own transaction: a job that fails gives it back.
        platform::db::Transaction transaction(AccountsConnection());
        // The call is also what supplies the department code, which jobRows writes to DEPTCODE.
        keys.jobNo = dmShipping().DrawFreeJobNo(job.jobType, keys.deptCode);
        if (keys.jobNo.isEmpty())
            throw EZnException(QStringLiteral("No job number was issued for job type '%1' (numbers typed by hand, or the "
                                              "series is at its limit); no job was created.")
                                   .arg(job.jobType));
        platform::db::UpdateBatch batch;
        if (family) {
            keys.jobKey = GetGenId(QLatin1String(tablesOf(*family).generator));
            // Header, house and charge lines are inserted in that order, so the parent rows exist
            // before those that refer to them by JOB_KEY.
            for (const JobRows& rows : jobRows(*family, values, keys, quotes.fdqQuoteCharges))
                insert(rows);
        }
        if (!editing(h))
            h.Edit();
        // Set before WriteQuote, so the number is stored with the quotation in the same
        // transaction as the job's rows.
        field(h, "JOB_NO").SetValue(keys.jobNo);
        quotes.WriteQuote(batch);
        transaction.commit();
        // Comes after the database commit: if that throws, the batch is not committed and control
        // goes to the catch block.
        batch.Commit();
    } catch (...) {
        // The quotation shows what it held before: no job and no number of one.
        if (!editing(h))
            h.Edit();
        field(h, "JOB_NO").SetValue(QVariant());
        // Rethrown unchanged, so the caller gets the original exception and its message.
        throw;
    }
    h.Edit();
    job.jobNo = keys.jobNo;
    // False for a type without a family: a number was drawn and stored in the quotation, but no
    // job rows were inserted.
    job.written = family.has_value();
    return job;
}
