/*
 * Builds transfer files as a sending company would and puts them where the download screen looks
 * for them. Vouchers described in a few values are expanded into a data packet of header rows with
 * nested lines, formatted to bytes and written to the transfer folder under the share. The fixture
 * signs in first, then reads the base currency that the packets need and names the receiving
 * company. Its queries let the tests compare the database with what was sent.
 */
#include "TransferFixture.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Query.h"
#include "platform/sys/IniFile.h"
#include "shipping/invoicing/TransferFile.h"

#include <QDir>
#include <QFile>

using platform::db::DataPacket;
using platform::db::FieldType;
using platform::db::PacketField;

namespace {

// The order of this list is the order of the values in each header row, because rowOf fills a row
// by walking it. It holds more columns than the import takes over, so the tests can check that the
// others are ignored.
const std::vector<PacketField> HeaderFields = {
    {"TRAN_CODE", FieldType::SmallInt, 0, true}, {"TRAN_NO", FieldType::Integer, 0, true},
    {"TRAN_DATE", FieldType::DateTime},          {"TRAN_TYPE", FieldType::String, 2},
    {"TRAN_TYPE_ID", FieldType::SmallInt},       {"USER_ID", FieldType::String, 10},
    {"VOUCHER_NO", FieldType::Integer},          {"VOUCHER_DATE", FieldType::DateTime},
    {"DUE_DATE", FieldType::DateTime},           {"AC_CODE", FieldType::String, 8},
    {"REF_DOC_NO", FieldType::String, 15},       {"REF_DOC_DATE", FieldType::DateTime},
    {"DOC_CR_REF", FieldType::String, 20},       {"SALESMAN_CODE", FieldType::String, 3},
    {"CURRENCY_CODE", FieldType::String, 4},     {"CONV_RATE", FieldType::Float},
    {"AMOUNT", FieldType::Float},                {"FC_AMOUNT", FieldType::Float},
    {"DR_CR", FieldType::String, 1},             {"DISC_PERC", FieldType::Float},
    {"DISC_AMOUNT", FieldType::Float},           {"DISC_FC_AMOUNT", FieldType::Float},
    {"TRAN_STATUS", FieldType::String, 1},       {"NARRATION", FieldType::String, 100},
    {"NARRATION2", FieldType::String, 100},      {"OP_TRAN_CODE", FieldType::SmallInt},
    {"OP_TRAN_NO", FieldType::Integer},          {"OP_SERIAL_NO", FieldType::SmallInt},
    {"MODULECODE", FieldType::String, 1},        {"LASTUSER", FieldType::String, 10},
    {"EDITSTATUS", FieldType::String, 1},        {"DEPTCODE", FieldType::String, 2},
    {"FIN_YR_CODE", FieldType::Integer},
};

const std::vector<PacketField> LineFields = {
    {"TRAN_CODE", FieldType::SmallInt}, {"TRAN_NO", FieldType::Integer},     {"SERIAL_NO", FieldType::SmallInt},
    {"AC_CODE", FieldType::String, 8},  {"DR_CR", FieldType::String, 1},     {"FC_AMOUNT", FieldType::Float},
    {"AMOUNT", FieldType::Float},       {"DISC_AMOUNT", FieldType::Float},   {"DISC_FC_AMOUNT", FieldType::Float},
    {"JOB_NO", FieldType::String, 15},  {"NARRATION", FieldType::String, 100}, {"TAX_CODE", FieldType::String, 5},
};

// Puts named values into the order of the fields. A field with no value becomes an invalid
// variant, as with TRAN_TYPE_ID, and a name that is not among the fields is dropped without
// notice, so a misspelt one only shows as an empty column.
std::vector<QVariant> rowOf(const std::vector<PacketField>& fields, const QVariantMap& values)
{
    std::vector<QVariant> row;
    for (const PacketField& field : fields)
        row.push_back(values.value(field.name));
    return row;
}

} // namespace

// One line carries the whole header amount, so 80 in the header is met by a single line of 80.
// Tests that need a faulty voucher start from this one and change a single value; whoever changes
// the amount or the lines must keep the balance themselves.
FileVoucher balancedVoucher(int voucherNo, double amount, int tranCode)
{
    FileVoucher v;
    v.voucherNo = voucherNo;
    v.tranCode = tranCode;
    v.amount = amount;
    v.lines = {{QStringLiteral("41010001"), amount}};
    return v;
}

QByteArray transferPacket(const std::vector<FileVoucher>& vouchers, const QString& currency)
{
    DataPacket packet;
    packet.fields = HeaderFields;
    // The position in this list ties a nested table to its rows: lines are 0 and unallocated
    // headers 1, and the nested rows built for each voucher must keep that order.
    packet.nestedTables = {{QStringLiteral("qryTranDet"), LineFields},
                           {QStringLiteral("qryUnallocH"), {{"AC_CODE", FieldType::String, 8}}}};
    // Raised before use, so the vouchers get 9001, 9002 and so on. The same number goes into a
    // header and its lines, and it is high enough to differ from the numbers a scratch company
    // draws.
    int senderNo = 9000;
    for (const FileVoucher& v : vouchers) {
        ++senderNo;
        // With a rate of 1 the base and foreign amounts are equal, so one figure serves for both.
        // A date given with an empty time means midnight. The due date, salesman and department
        // are filled in on purpose, since the import must not copy them.
        packet.rows.push_back(rowOf(HeaderFields, {{"TRAN_CODE", v.tranCode}, {"TRAN_NO", senderNo},
                                                   {"TRAN_DATE", QDateTime(v.date, QTime(9, 30))}, {"TRAN_TYPE", "I"},
                                                   {"USER_ID", "SENDER"}, {"VOUCHER_NO", v.voucherNo},
                                                   {"VOUCHER_DATE", QDateTime(v.date, QTime())}, {"AC_CODE", v.acCode},
                                                   {"REF_DOC_NO", QStringLiteral("R%1").arg(v.voucherNo)},
                                                   {"DUE_DATE", QDateTime(v.date.addDays(30), QTime())},
                                                   {"SALESMAN_CODE", "S1"}, {"CURRENCY_CODE", currency},
                                                   {"CONV_RATE", 1.0}, {"AMOUNT", v.amount}, {"FC_AMOUNT", v.amount},
                                                   {"DR_CR", "D"}, {"DISC_PERC", 0.0}, {"DISC_AMOUNT", 0.0},
                                                   {"DISC_FC_AMOUNT", 0.0}, {"TRAN_STATUS", "A"},
                                                   {"NARRATION", QStringLiteral("Transferred %1").arg(v.voucherNo)},
                                                   {"MODULECODE", "S"}, {"LASTUSER", "SENDER"}, {"EDITSTATUS", "E"},
                                                   {"DEPTCODE", "D1"}, {"FIN_YR_CODE", v.finYrCode}}));
        // Each header row needs its own pair of nested packets, even if a voucher had no lines, so
        // that nested rows and header rows stay in step.
        std::vector<DataPacket> nested(2);
        nested[0].fields = LineFields;
        nested[1].fields = packet.nestedTables[1].fields;
        for (const FileLine& l : v.lines)
            nested[0].rows.push_back(rowOf(LineFields, {{"TRAN_CODE", v.tranCode}, {"TRAN_NO", senderNo},
                                                        {"SERIAL_NO", l.serialNo}, {"AC_CODE", l.acCode},
                                                        {"DR_CR", l.side}, {"FC_AMOUNT", l.amount}, {"AMOUNT", l.amount},
                                                        {"DISC_AMOUNT", l.discount}, {"DISC_FC_AMOUNT", l.discount},
                                                        {"JOB_NO", "J-1"}, {"NARRATION", "not taken"},
                                                        {"TAX_CODE", "VAT"}}));
        nested[1].rows.push_back(rowOf(nested[1].fields, {{"AC_CODE", v.acCode}}));
        packet.nestedRows.push_back(std::move(nested));
    }
    return platform::db::formatDataPacket(packet);
}

// Creates the folder when it is missing and replaces an earlier file completely. It takes raw
// bytes so that a test can also write a damaged packet. The assertion leaves only this function,
// so the calling test carries on with the failure recorded. The file is closed as the function
// returns, before the screen reads it.
void writeTransferFile(const QString& shareFolder, const QByteArray& packet)
{
    const QString folder = TransferFolder(shareFolder);
    QDir().mkpath(folder);
    QFile file(TransferFileName(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(packet);
}

// Sign-in comes first because the currency is read through the session's database. Naming TST,
// this company's own code, as receiver lets the imports run; a test of the refusals overrides it
// afterwards.
void TransferFixture::SetUp()
{
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    baseCurrency = value("SELECT BC_CODE FROM COMPANY").toString();
    setReceiver("TST");
}

QVariant TransferFixture::value(const QString& sql, const QVariantList& params)
{
    return platform::db::selectValue(session.database(), sql, params);
}

// Uses the currency read in SetUp, so every voucher in the file is in the company's base currency.
void TransferFixture::writeFile(const std::vector<FileVoucher>& vouchers)
{
    writeTransferFile(session.shareFolder(), transferPacket(vouchers, baseCurrency));
}

// Writes to the installation's settings file and not to the company's database, so a change takes
// effect without signing in again.
void TransferFixture::setReceiver(const QString& companyCode)
{
    sys::IniFile(InstallationIniFile()).writeString(QLatin1String(SettingsSection), "TRANSFER_COMPANY", companyCode);
}

// A voucher number is looked up together with its type and year, as the same number may occur in
// another type or year. The tests take a null result to mean that the voucher was not written.
QVariant TransferFixture::tranNo(int tranCode, int voucherNo, int finYrCode)
{
    return value("SELECT TRAN_NO FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ? AND FIN_YR_CODE = ?",
                 {tranCode, voucherNo, finYrCode});
}
