#pragma once
// The transfer file "TransData.cds" in the folder "Transfer" of the shared folder: the sales
// vouchers of another installation as a data packet, one row per voucher header with its lines in
// the nested table "qryTranDet" (the nested "qryUnallocH" is not read). The sending side is outside
// this program, so the file is read strictly: every header field the import knows must be declared
// with a type of its kind, and a packet that cannot be read is refused as a whole with the place of
// the fault, before anything is written.
#include "platform/db/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

// The folder and the file, from the shared folder.
QString TransferFolder(const QString& shareFolder);
QString TransferFileName(const QString& transferFolder);

// One line of a transferred voucher: the values the import takes, null where the file has none.
struct TransferLine
{
    QVariant serialNo, acCode, drCr, fcAmount, amount, discAmount, discFcAmount, jobNo;
};

// One voucher of the file; position is its row in the file (1 for the first), for messages.
struct TransferVoucher
{
    int position = 0;
    int tranCode = 0;
    int tranNo = 0;                 // the sender's number, not used here
    QVariant voucherNo, finYrCode;  // null where the file has none
    QString acCode;
    QVariant voucherDate;
    // The header fields written to the local header (TransferHeaderColumns), in that order.
    std::vector<QVariant> copied;
    std::vector<TransferLine> lines;
};

// The header columns taken over from the file, in the order of TransferVoucher::copied.
const QStringList& TransferHeaderColumns();

// Reads and checks the file (throws platform::db::DataSetError naming the file and the line, or
// the field and the voucher, that is at fault).
platform::db::DataPacket ReadTransferPacket(const QString& fileName);
// The vouchers of a packet that ReadTransferPacket accepted, in file order.
std::vector<TransferVoucher> TransferVouchersOf(const platform::db::DataPacket& packet);
