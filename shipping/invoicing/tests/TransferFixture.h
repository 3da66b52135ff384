#pragma once
// Transfer files as the sending installation writes them, and the program on a scratch company
// that receives them.
#include "testkit/ProgramSession.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

struct FileLine
{
    QString acCode;
    double amount = 0;
    QString side = QStringLiteral("C");
    int serialNo = 1;
    QVariant discount = 0.0;  // null: the line has no discount amounts
};

struct FileVoucher
{
    int voucherNo = 0;
    int tranCode = 1;
    QDate date = QDate(2023, 5, 10);
    int finYrCode = 1;
    QString acCode = QStringLiteral("12020001");  // cash on hand
    double amount = 0;
    std::vector<FileLine> lines;
};

// A balanced sales voucher: the header's debit against one sales line.
FileVoucher balancedVoucher(int voucherNo, double amount, int tranCode = 1);

// The packet's text, and the file under the share's "Transfer" folder.
QByteArray transferPacket(const std::vector<FileVoucher>& vouchers, const QString& currency);
void writeTransferFile(const QString& shareFolder, const QByteArray& packet);

class TransferFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    QVariant value(const QString& sql, const QVariantList& params = {});
    void writeFile(const std::vector<FileVoucher>& vouchers);
    // Sets the installation's receiving company.
    void setReceiver(const QString& companyCode);
    // TRAN_NO of the voucher, null when there is none.
    QVariant tranNo(int tranCode, int voucherNo, int finYrCode = 1);

    testkit::ProgramSession session;
    QString baseCurrency;
};
