/*
 * Prepares a select through the Firebird client library on the attachment the Qt driver has open,
 * and reads its rows into typed variants. create() describes parameters and columns and refuses
 * what the reader cannot convert; run() binds the values, then fetches and converts row by row in
 * a transaction of its own. Each instance stands in one registry, so that releasePreparedSelects()
 * can drop all statements at once; an instance without a statement prepares again in its next run.
 */
#include "platform/db/DirectSelect.h"

#include "platform/db/DbError.h"
#include "platform/db/FirebirdStatus.h"
#include "platform/db/StatementText.h"

#include <QDateTime>
#include <QSqlDriver>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::db {

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_stmt_handle) == sizeof(unsigned int),
              "handles of the client library are kept as unsigned int");

// An XSQLDA with room for its values and null indicators.
struct DirectSelect::Descriptors {
    XSQLDA* da = nullptr;
    std::vector<qint64> data;  // 8-byte aligned room for every value
    std::vector<short> nulls;

    explicit Descriptors(int count) { resize(count); }
    ~Descriptors() { std::free(da); }
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;

    // sqln tells the client library how many variables fit; sqld, the number really there, stays 0
    // until a describe call fills it. The old description is lost, so the caller must describe
    // again.
    void resize(int count)
    {
        std::free(da);
        const int n = std::max(count, 1);
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        if (!da)
            throw std::bad_alloc();
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
    }
    int count() const { return da->sqld; }
    XSQLVAR& var(int i) { return da->sqlvar[i]; }

    // Points every value at its room; a varying value has its length in front.
    void allocate()
    {
        // Offsets come first because the buffer has its final address only after assign(). Sizes
        // are rounded up to a multiple of 8: a VARCHAR of 10 bytes needs 10 + 2 = 12 and takes 16.
        std::vector<size_t> offsets;
        size_t total = 0;
        for (int i = 0; i < count(); ++i) {
            const XSQLVAR& v = da->sqlvar[i];
            offsets.push_back(total);
            const size_t size = size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
            total += (std::max<size_t>(size, 1) + 7) / 8 * 8;
        }
        data.assign(total / 8 + 1, 0);
        nulls.assign(size_t(std::max(count(), 1)), 0);
        for (int i = 0; i < count(); ++i) {
            da->sqlvar[i].sqldata = reinterpret_cast<char*>(data.data()) + offsets[size_t(i)];
            da->sqlvar[i].sqlind = &nulls[size_t(i)];
        }
    }
};

namespace {

constexpr unsigned short kDialect = SQL_DIALECT_V6;
const QDate kBaseDate(1858, 11, 17);  // day 0 of the engine's dates

// Clean-up calls made before this must use another status array, or they would overwrite the error
// to report.
[[noreturn]] void fail(const ISC_STATUS* status, const QString& statement)
{
    throw DbError(statusText(status), statement);
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Raw pointers to the living instances, added by the constructor and removed by the destructor;
// touched only with registryMutex() held.
std::vector<DirectSelect*>& registry()
{
    static std::vector<DirectSelect*> selects;
    return selects;
}

bool isScaled(const XSQLVAR& v)
{
    return v.sqlscale < 0;
}

// The lowest bit of sqltype only says that null is allowed, so it is masked off before comparing.
// A kind added here also needs a case in typeOf() and read(), and in bind() unless bindable()
// excludes it.
bool readable(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING: case SQL_TEXT: case SQL_SHORT: case SQL_LONG: case SQL_INT64: case SQL_FLOAT:
    case SQL_DOUBLE: case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_BLOB:
    case SQL_BOOLEAN:
        return true;
    default:
        return false;
    }
}

// SQL_NULL, the kind of a parameter in "? IS NULL", carries no value, so it can be bound though
// readable() refuses it.
bool bindable(const XSQLVAR& v)
{
    const int type = v.sqltype & ~1;
    return type == SQL_NULL || (type != SQL_BLOB && readable(v));
}

// The type the Qt driver gives a column of this kind, also when its value is null.
QMetaType typeOf(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING: case SQL_TEXT: return QMetaType::fromType<QString>();
    case SQL_SHORT: case SQL_LONG: return isScaled(v) ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64: return isScaled(v) ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT: case SQL_DOUBLE: return QMetaType::fromType<double>();
    case SQL_TIMESTAMP: return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE: return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME: return QMetaType::fromType<QTime>();
    case SQL_BLOB: return QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN: return QMetaType::fromType<bool>();
    default: return {};
    }
}

// What the driver takes for null: an empty variant or an empty value of a kind that has one.
bool isNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    // In Qt 6 a variant holding a null string or date is not null itself, so the value inside is
    // asked. An empty string that is not null stays a value.
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull();
    case QMetaType::QDate: return value.toDate().isNull();
    case QMetaType::QTime: return value.toTime().isNull();
    case QMetaType::QDateTime: return value.toDateTime().isNull();
    default: return false;
    }
}

// 12.34 at scale -2 becomes 1234. Halves go up: 0.125 gives 13 and -0.125 gives -12. Without a
// scale an integer skips the double, so large 64-bit numbers stay exact.
template <typename T>
T scaledInteger(const QVariant& value, short scale)
{
    if (scale < 0)
        return T(std::floor(0.5 + value.toDouble() * std::pow(10.0, -scale)));
    return T(value.toLongLong());
}

// The engine counts the time of day in ten-thousandths of a second since midnight: 00:00:01.500 is
// 1500 ms, so 15000.
ISC_TIME engineTime(const QTime& time)
{
    return ISC_TIME(QTime(0, 0).msecsTo(time) * 10);
}

QTime timeOf(ISC_TIME time)
{
    return QTime(0, 0).addMSecs(int(time / 10));
}

// Writes one parameter into its room from allocate(). The buffers are kept from run to run, so the
// indicator is set both ways: -1 for null, 0 for a value.
void bind(XSQLVAR& v, const QVariant& value)
{
    v.sqltype |= 1;  // every parameter can take null
    if (isNullValue(value)) {
        *v.sqlind = -1;
        return;
    }
    *v.sqlind = 0;
    char* data = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_INT64: { const auto n = scaledInteger<qint64>(value, v.sqlscale); std::memcpy(data, &n, sizeof n); break; }
    case SQL_LONG: { const auto n = scaledInteger<qint32>(value, v.sqlscale); std::memcpy(data, &n, sizeof n); break; }
    case SQL_SHORT: { const auto n = scaledInteger<short>(value, v.sqlscale); std::memcpy(data, &n, sizeof n); break; }
    case SQL_FLOAT: { const float f = float(value.toDouble()); std::memcpy(data, &f, sizeof f); break; }
    case SQL_DOUBLE: { const double d = value.toDouble(); std::memcpy(data, &d, sizeof d); break; }
    case SQL_TIMESTAMP: {
        const QDateTime at = value.toDateTime();
        const ISC_TIMESTAMP ts{ISC_DATE(kBaseDate.daysTo(at.date())), engineTime(at.time())};
        std::memcpy(data, &ts, sizeof ts);
        break;
    }
    case SQL_TYPE_DATE: { const auto d = ISC_DATE(kBaseDate.daysTo(value.toDate())); std::memcpy(data, &d, sizeof d); break; }
    case SQL_TYPE_TIME: { const ISC_TIME t = engineTime(value.toTime()); std::memcpy(data, &t, sizeof t); break; }
    case SQL_BOOLEAN: *reinterpret_cast<FB_BOOLEAN*>(data) = value.toBool() ? 1 : 0; break;
    case SQL_VARYING: {
        // Longer text is cut to the room the parameter has, as the driver does.
        const QByteArray text = value.toString().toUtf8();
        const short length = short(std::min<qsizetype>(text.size(), v.sqllen));
        std::memcpy(data, &length, sizeof length);
        std::memcpy(data + sizeof length, text.constData(), size_t(length));
        break;
    }
    case SQL_TEXT: {
        const QByteArray text = value.toString().toUtf8().leftJustified(v.sqllen, ' ', true);
        std::memcpy(data, text.constData(), size_t(v.sqllen));
        break;
    }
    default:  // SQL_NULL: only the indicator counts
        break;
    }
}

QByteArray readBlob(isc_db_handle& db, isc_tr_handle& tr, ISC_QUAD id, const QString& statement)
{
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, &db, &tr, &blob, &id, 0, nullptr))
        fail(status, statement);
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &got, sizeof chunk, chunk);
        // isc_segment means that the segment is longer than the chunk and its rest comes with the
        // next call, so the part read is kept like a complete one.
        if (result == 0 || status[1] == isc_segment) {
            bytes.append(chunk, got);
            continue;
        }
        if (status[1] == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored{};
        isc_close_blob(ignored, &blob);
        fail(status, statement);
    }
    if (isc_close_blob(status, &blob))
        fail(status, statement);
    return bytes;
}

template <typename T>
T valueAt(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

QVariant read(const XSQLVAR& v, isc_db_handle& db, isc_tr_handle& tr, const QString& statement)
{
    if ((v.sqltype & 1) && *v.sqlind)
        return QVariant(typeOf(v));
    const char* data = v.sqldata;
    const double scale = std::pow(10.0, v.sqlscale);
    switch (v.sqltype & ~1) {
    case SQL_VARYING: return QString::fromUtf8(data + sizeof(short), valueAt<short>(data));
    case SQL_TEXT: return QString::fromUtf8(data, v.sqllen);
    case SQL_INT64: {
        const auto n = valueAt<qint64>(data);
        return isScaled(v) ? QVariant(double(n) * scale) : QVariant(qlonglong(n));
    }
    case SQL_LONG: {
        const auto n = valueAt<qint32>(data);
        return isScaled(v) ? QVariant(n * scale) : QVariant(int(n));
    }
    case SQL_SHORT: {
        const auto n = valueAt<short>(data);
        return isScaled(v) ? QVariant(long(n) * scale) : QVariant(int(n));
    }
    case SQL_FLOAT: return double(valueAt<float>(data));
    case SQL_DOUBLE: return valueAt<double>(data);
    case SQL_TIMESTAMP: {
        const auto ts = valueAt<ISC_TIMESTAMP>(data);
        return QDateTime(kBaseDate.addDays(ts.timestamp_date), timeOf(ts.timestamp_time));
    }
    case SQL_TYPE_DATE: return kBaseDate.addDays(valueAt<ISC_DATE>(data));
    case SQL_TYPE_TIME: return timeOf(valueAt<ISC_TIME>(data));
    case SQL_BOOLEAN: return bool(valueAt<FB_BOOLEAN>(data));
    case SQL_BLOB: return readBlob(db, tr, valueAt<ISC_QUAD>(data), statement);
    default: return {};
    }
}

// A read-only transaction that sees what is committed when each statement starts.
isc_tr_handle startReadTransaction(isc_db_handle& db, const QString& statement)
{
    // With rec_version a row that another transaction is changing is read in its last committed
    // version, without waiting for that transaction.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &db, short(sizeof tpb), tpb))
        fail(status, statement);
    return tr;
}

// Ends the run's transaction and cursor however the run ends.
struct RunGuard {
    // References, because the client library sets the transaction handle to 0 on commit and the
    // destructor then finds nothing to roll back. The cursor is closed before its transaction
    // ends.
    isc_tr_handle& tr;
    isc_stmt_handle& stmt;
    bool cursorOpen = false;

    ~RunGuard()
    {
        ISC_STATUS_ARRAY ignored{};
        if (cursorOpen)
            isc_dsql_free_statement(ignored, &stmt, DSQL_close);
        if (tr)
            isc_rollback_transaction(ignored, &tr);
    }
};

// The native handle of the driver's attachment, or 0 when the connection is closed or its driver
// hands out another type of handle; the type is checked before the cast.
unsigned int attachmentOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return 0;
    const QVariant handle = db.driver()->handle();
    if (handle.metaType() != QMetaType::fromType<isc_db_handle>())
        return 0;
    return *static_cast<const isc_db_handle*>(handle.constData());
}

} // namespace

// Null for a connection without a usable handle and for a statement prepare() turns down. The
// transaction serves the preparation only and the guard rolls it back, while the prepared
// statement outlives it for later runs.
std::unique_ptr<DirectSelect> DirectSelect::create(const QSqlDatabase& db, const QString& sql)
{
    const unsigned int attachment = attachmentOf(db);
    if (!attachment)
        return nullptr;
    QStringList order;
    const QString text = positionalText(sql, &order);
    std::unique_ptr<DirectSelect> select(new DirectSelect(attachment, text, order));
    isc_db_handle handle = attachment;
    isc_tr_handle tr = startReadTransaction(handle, sql);
    isc_stmt_handle none = 0;
    RunGuard guard{tr, none};
    // The constructor has already registered the object, so a releasePreparedSelects() in another
    // thread could reach it during the preparation.
    std::lock_guard lock(select->mutex_);
    if (!select->prepare(&tr))
        return nullptr;
    return select;
}

DirectSelect::DirectSelect(unsigned int attachment, QString sql, QStringList order)
    : attachment_(attachment), text_(std::move(sql)), order_(std::move(order)),
      inputs_(std::make_unique<Descriptors>(8)), outputs_(std::make_unique<Descriptors>(32))
{
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

// Leaves the registry first, so that releasePreparedSelects() cannot reach an object whose
// statement is being freed.
DirectSelect::~DirectSelect()
{
    {
        std::lock_guard lock(registryMutex());
        auto& selects = registry();
        selects.erase(std::remove(selects.begin(), selects.end(), this), selects.end());
    }
    freeStatement();
}

int DirectSelect::columnCount() const
{
    return outputs_->count();
}

bool DirectSelect::belongsTo(const QSqlDatabase& db) const
{
    return attachment_ != 0 && attachmentOf(db) == attachment_;
}

// The caller holds mutex_. True leaves statement_ set and both descriptor sets with their buffers
// ready for run(); false leaves statement_ at 0.
bool DirectSelect::prepare(void* transaction)
{
    auto& tr = *static_cast<isc_tr_handle*>(transaction);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attachment_;
    isc_stmt_handle stmt = 0;
    if (isc_dsql_allocate_statement(status, &db, &stmt))
        fail(status, text_);
    const QByteArray utf8 = text_.toUtf8();
    if (isc_dsql_prepare(status, &tr, &stmt, 0, utf8.constData(), kDialect, outputs_->da)) {
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        fail(status, text_);
    }
    statement_ = stmt;
    // The prepare call has described the columns, so they are asked for again only when they did
    // not fit: 40 columns against room for 32 set sqld to 40, and the XSQLDA grows to 40.
    // Parameters are not part of that call and are described here in any case.
    const auto describe = [&](Descriptors& d, bool input) {
        if (d.da->sqld > d.da->sqln || input) {
            if (d.da->sqld > d.da->sqln)
                d.resize(d.da->sqld);
            const ISC_STATUS result = input ? isc_dsql_describe_bind(status, &stmt, kDialect, d.da)
                                            : isc_dsql_describe(status, &stmt, kDialect, d.da);
            if (result)
                fail(status, text_);
            if (input && d.da->sqld > d.da->sqln) {
                d.resize(d.da->sqld);
                if (isc_dsql_describe_bind(status, &stmt, kDialect, d.da))
                    fail(status, text_);
            }
        }
        d.allocate();
    };
    describe(*outputs_, false);
    describe(*inputs_, true);

    // The answer is one item byte, a two-byte length and then the value, hence the offsets 1 and
    // 3.
    char item = isc_info_sql_stmt_type;
    char info[16] = {};
    if (isc_dsql_sql_info(status, &stmt, 1, &item, sizeof info, info))
        fail(status, text_);
    const int length = isc_vax_integer(info + 1, 2);
    const int type = isc_vax_integer(info + 3, short(length));
    // The parameter count has to equal the number of names found in the text, since run() matches
    // values to parameters by place alone.
    bool usable = (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) &&
                  inputs_->count() == order_.size();
    for (int i = 0; usable && i < outputs_->count(); ++i)
        usable = readable(outputs_->var(i));
    for (int i = 0; usable && i < inputs_->count(); ++i)
        usable = bindable(inputs_->var(i));
    if (!usable)
        freeStatement();
    return usable;
}

// The mutex is held for the whole run, callbacks included, so neither callback may run or release
// this object or call releasePreparedSelects(). An exception from a callback passes the guard,
// which closes the cursor and rolls back.
void DirectSelect::run(const std::vector<QVariant>& values, const std::function<void()>& started,
                       const std::function<void(std::vector<QVariant>&)>& row)
{
    std::lock_guard lock(mutex_);
    isc_db_handle db = attachment_;
    isc_tr_handle tr = startReadTransaction(db, text_);
    isc_stmt_handle stmt = statement_;
    RunGuard guard{tr, stmt};
    // The statement was released since the last run. The schema may have changed meanwhile, so a
    // select accepted by create() can be turned down now.
    if (!stmt) {
        if (!prepare(&tr))
            throw DbError(QStringLiteral("The statement can no longer be read directly"), text_);
        stmt = statement_;
    }
    // Missing values are bound as null and surplus ones ignored.
    for (int i = 0; i < inputs_->count(); ++i)
        bind(inputs_->var(i), i < int(values.size()) ? values[size_t(i)] : QVariant());

    ISC_STATUS_ARRAY status{};
    if (isc_dsql_execute(status, &tr, &stmt, kDialect, inputs_->count() ? inputs_->da : nullptr))
        fail(status, text_);
    guard.cursorOpen = true;
    started();
    const int columns = outputs_->count();
    // One vector serves all rows: the callback may move values out, as each is assigned anew
    // before the next call.
    std::vector<QVariant> rowValues(static_cast<size_t>(columns));
    ISC_STATUS fetched;
    // Fetch gives 0 for a row and 100 at the end of the cursor; anything else is an error.
    while ((fetched = isc_dsql_fetch(status, &stmt, kDialect, outputs_->da)) == 0) {
        for (int i = 0; i < columns; ++i)
            rowValues[size_t(i)] = read(outputs_->var(i), db, tr, text_);
        row(rowValues);
    }
    if (fetched != 100)
        fail(status, text_);
    // Cleared before closing, so that the guard does not close the cursor a second time if this
    // call fails.
    guard.cursorOpen = false;
    if (isc_dsql_free_statement(status, &stmt, DSQL_close))
        fail(status, text_);
    if (isc_commit_transaction(status, &tr))
        fail(status, text_);
}

void DirectSelect::release()
{
    std::lock_guard lock(mutex_);
    freeStatement();
}

void DirectSelect::freeStatement()
{
    if (!statement_)
        return;
    ISC_STATUS_ARRAY ignored{};  // the attachment may be gone, and the statement with it
    isc_stmt_handle stmt = statement_;
    isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
    // 0 tells run() to prepare again.
    statement_ = 0;
}

// Waits for runs in progress, which hold their instance's mutex. The registry stays locked for the
// whole pass, so no instance can go away meanwhile; the lock order is registry first, then
// instance.
void releasePreparedSelects()
{
    std::lock_guard lock(registryMutex());
    for (DirectSelect* select : registry())
        select->release();
}

bool driverHasTransaction(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (!driver || !db.isOpen())
        return false;
    // The driver refuses a second transaction; an accepted one is dropped at once.
    if (driver->beginTransaction()) {
        driver->rollbackTransaction();
        return false;
    }
    return true;
}

} // namespace platform::db
