/*
 * Reads a file of vouchers into structures that an import can work through, and names the folder
 * and file it is kept in. ReadTransferPacket loads the file and checks it: the fields it declares,
 * their types, the nested table of lines, and the two values each voucher must have.
 * TransferVouchersOf then turns the checked packet into vouchers with their lines. Both look
 * fields up by name through the tables of expected fields, so the order of columns in the file
 * does not matter. Problems with the content are reported as DataSetError.
 */
#include "shipping/invoicing/TransferFile.h"

#include "platform/db/DataSetErrors.h"

#include <QDir>

#include <iterator>

using platform::db::DataPacket;
using platform::db::DataSetError;
using platform::db::FieldType;
using platform::db::PacketField;

namespace {

// The broad class of value a field must hold. Checking the class and not the exact type lets a
// file declare, say, a small or a large integer for the same field.
enum class Kind { Whole, Number, Text, Moment };

// A field the file must declare, by name, and the kind of value expected in it.
struct Expected
{
    const char* name;
    Kind kind;
};

// The header fields the file has to declare.
constexpr Expected HeaderFields[] = {
    {"TRAN_CODE", Kind::Whole},       {"TRAN_NO", Kind::Whole},          {"TRAN_DATE", Kind::Moment},
    {"TRAN_TYPE", Kind::Text},        {"TRAN_TYPE_ID", Kind::Whole},     {"USER_ID", Kind::Text},
    {"VOUCHER_NO", Kind::Whole},      {"VOUCHER_DATE", Kind::Moment},    {"DUE_DATE", Kind::Moment},
    {"AC_CODE", Kind::Text},          {"REF_DOC_NO", Kind::Text},        {"REF_DOC_DATE", Kind::Moment},
    {"DOC_CR_REF", Kind::Text},       {"SALESMAN_CODE", Kind::Text},     {"CURRENCY_CODE", Kind::Text},
    {"CONV_RATE", Kind::Number},      {"AMOUNT", Kind::Number},          {"FC_AMOUNT", Kind::Number},
    {"DR_CR", Kind::Text},            {"DISC_PERC", Kind::Number},       {"DISC_AMOUNT", Kind::Number},
    {"DISC_FC_AMOUNT", Kind::Number}, {"TRAN_STATUS", Kind::Text},       {"NARRATION", Kind::Text},
    {"NARRATION2", Kind::Text},       {"OP_TRAN_CODE", Kind::Whole},     {"OP_TRAN_NO", Kind::Whole},
    {"OP_SERIAL_NO", Kind::Whole},    {"MODULECODE", Kind::Text},        {"LASTUSER", Kind::Text},
    {"EDITSTATUS", Kind::Text},       {"DEPTCODE", Kind::Text},          {"FIN_YR_CODE", Kind::Whole},
};

// The line fields the import takes, in the order of TransferLine.
constexpr Expected LineFields[] = {
    {"SERIAL_NO", Kind::Whole},  {"AC_CODE", Kind::Text},     {"DR_CR", Kind::Text},
    {"FC_AMOUNT", Kind::Number}, {"AMOUNT", Kind::Number},    {"DISC_AMOUNT", Kind::Number},
    {"DISC_FC_AMOUNT", Kind::Number}, {"JOB_NO", Kind::Text},
};

// The name of the nested table that carries the lines of each voucher.
const QString LinesTable = QStringLiteral("qryTranDet");

bool isKind(FieldType type, Kind kind)
{
    switch (kind) {
    case Kind::Whole: return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
    case Kind::Number: return isNumeric(type);
    case Kind::Text: return type == FieldType::String || type == FieldType::Memo;
    case Kind::Moment: return type == FieldType::DateTime || type == FieldType::Date;
    }
    return false;
}

// Completes the message of requireFields, as in "The field AMOUNT of the voucher lines is not a
// number".
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Whole: return QStringLiteral("a whole number");
    case Kind::Number: return QStringLiteral("a number");
    case Kind::Text: return QStringLiteral("a text");
    case Kind::Moment: return QStringLiteral("a date and time");
    }
    return {};
}

// The index of each expected field in the declared ones; refuses a field that is missing or of
// another kind.
template <size_t N>
std::vector<int> requireFields(const std::vector<PacketField>& fields, const Expected (&expected)[N], const QString& table)
{
    // Filled in the order of the expected table, one entry each, so position i answers for
    // expected[i]. If the file declares TRAN_NO as its sixth field, the header result holds 5 at
    // position 1, the place of TRAN_NO in HeaderFields.
    std::vector<int> indexes;
    for (const Expected& e : expected) {
        const QString name = QLatin1String(e.name);
        int found = -1;
        // Names match without regard to case, and the search runs to the end, so of two fields
        // with the same name the later one counts. Fields that are not expected are ignored.
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                found = int(i);
        if (found < 0)
            throw DataSetError(QStringLiteral("The %1 declare no field %2").arg(table, name));
        if (!isKind(fields[size_t(found)].type, e.kind))
            throw DataSetError(QStringLiteral("The field %1 of the %2 is not %3").arg(name, table, kindText(e.kind)));
        indexes.push_back(found);
    }
    return indexes;
}

std::vector<int> headerIndexes(const DataPacket& packet)
{
    return requireFields(packet.fields, HeaderFields, QStringLiteral("voucher headers"));
}

// The result serves twice: for the table's field declarations in nestedTables and for its rows in
// each entry of nestedRows.
int linesIndex(const DataPacket& packet)
{
    const int index = packet.nestedIndex(LinesTable);
    if (index < 0)
        throw DataSetError(QStringLiteral("The voucher headers hold no nested table %1").arg(LinesTable));
    return index;
}

// The position of a name in HeaderFields, which is also its position in the result of
// headerIndexes. The match is exact in case. Callers use the result as an index without testing
// for -1, so they may ask only for names listed in HeaderFields.
int indexOf(const char* name)
{
    for (size_t i = 0; i < std::size(HeaderFields); ++i)
        if (qstrcmp(HeaderFields[i].name, name) == 0)
            return int(i);
    return -1;
}

} // namespace

// Only builds the path; the folder is neither created nor looked for.
QString TransferFolder(const QString& shareFolder)
{
    return QDir(shareFolder).filePath(QStringLiteral("Transfer"));
}

QString TransferFileName(const QString& transferFolder)
{
    return QDir(transferFolder).filePath(QStringLiteral("TransData.cds"));
}

// The header columns whose values go into TransferVoucher::copied, in this order: copied[i]
// belongs to the i-th name here. Each name must also stand in HeaderFields, because it is looked
// up there.
const QStringList& TransferHeaderColumns()
{
    static const QStringList columns = {
        QStringLiteral("AC_CODE"),    QStringLiteral("VOUCHER_DATE"),   QStringLiteral("FIN_YR_CODE"),
        QStringLiteral("DR_CR"),      QStringLiteral("REF_DOC_NO"),     QStringLiteral("CURRENCY_CODE"),
        QStringLiteral("CONV_RATE"),  QStringLiteral("AMOUNT"),         QStringLiteral("FC_AMOUNT"),
        QStringLiteral("DISC_AMOUNT"), QStringLiteral("DISC_FC_AMOUNT"), QStringLiteral("NARRATION"),
        QStringLiteral("NARRATION2"), QStringLiteral("DOC_CR_REF"),     QStringLiteral("TRAN_STATUS"),
        QStringLiteral("USER_ID"),    QStringLiteral("LASTUSER"),       QStringLiteral("TRAN_DATE"),
        QStringLiteral("MODULECODE")};
    return columns;
}

DataPacket ReadTransferPacket(const QString& fileName)
{
    // Stays outside the try block, so an error from reading the file passes on unchanged; only the
    // checks below get the file name put in front.
    DataPacket packet = platform::db::readDataPacketFile(fileName);
    try {
        const std::vector<int> header = headerIndexes(packet);
        const int lines = linesIndex(packet);
        requireFields(packet.nestedTables[size_t(lines)].fields, LineFields, QStringLiteral("voucher lines"));
        const int tranCode = header[size_t(indexOf("TRAN_CODE"))];
        const int tranNo = header[size_t(indexOf("TRAN_NO"))];
        // Code and number must be present because TransferVouchersOf converts them with toInt,
        // which would turn a null into 0. The message counts vouchers from 1, like
        // TransferVoucher::position.
        for (size_t r = 0; r < packet.rows.size(); ++r)
            for (const int required : {tranCode, tranNo})
                if (packet.rows[r][size_t(required)].isNull())
                    throw DataSetError(QStringLiteral("Voucher %1 has no %2").arg(r + 1).arg(packet.fields[size_t(required)].name));
    } catch (const DataSetError& error) {
        throw DataSetError(QStringLiteral("%1: %2").arg(fileName, error.message()));
    }
    return packet;
}

// Looks the fields up again, so it also refuses a packet with missing fields by itself. It does
// not repeat the test for a null code or number; that is done by ReadTransferPacket, which should
// come first.
std::vector<TransferVoucher> TransferVouchersOf(const DataPacket& packet)
{
    const std::vector<int> header = headerIndexes(packet);
    const int linesTable = linesIndex(packet);
    const std::vector<int> line = requireFields(packet.nestedTables[size_t(linesTable)].fields, LineFields,
                                                QStringLiteral("voucher lines"));
    // Goes from name to value in two steps: the name gives the position in HeaderFields, and
    // header gives the column of the file at that position.
    const auto headerValue = [&header](const std::vector<QVariant>& row, const char* name) {
        return row[size_t(header[size_t(indexOf(name))])];
    };
    // The file's columns are worked out once before the loop, since they are the same for each
    // row. Some, such as AC_CODE and VOUCHER_DATE, are also kept in members of their own.
    std::vector<int> copied;
    for (const QString& column : TransferHeaderColumns())
        copied.push_back(header[size_t(indexOf(column.toLatin1().constData()))]);

    std::vector<TransferVoucher> vouchers;
    for (size_t r = 0; r < packet.rows.size(); ++r) {
        const std::vector<QVariant>& row = packet.rows[r];
        TransferVoucher v;
        v.position = int(r) + 1;
        v.tranCode = headerValue(row, "TRAN_CODE").toInt();
        v.tranNo = headerValue(row, "TRAN_NO").toInt();
        v.voucherNo = headerValue(row, "VOUCHER_NO");
        v.finYrCode = headerValue(row, "FIN_YR_CODE");
        v.acCode = headerValue(row, "AC_CODE").toString();
        v.voucherDate = headerValue(row, "VOUCHER_DATE");
        for (const int index : copied)
            v.copied.push_back(row[size_t(index)]);
        // A packet may hold fewer nested entries than rows; a voucher beyond them is kept, with no
        // lines.
        if (r < packet.nestedRows.size())
            for (const std::vector<QVariant>& l : packet.nestedRows[r][size_t(linesTable)].rows) {
                const auto at = [&l, &line](size_t i) { return l[size_t(line[i])]; };
                // The numbers are positions in LineFields, and the initialiser follows the member
                // order of TransferLine. A field added or moved in one has to change in all three
                // places, or values end up in the wrong member.
                v.lines.push_back({at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)});
            }
        vouchers.push_back(std::move(v));
    }
    return vouchers;
}
