#pragma once
// The program on a scratch company with a customer of 30 days' credit, a shipping customer, a
// sea import job of one house and an air import job ("A6") of one house, and the shipping report
// module the program installs. Documents are written directly into the database; prints go to
// files that the test reads back.
#include "testkit/ProgramSession.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

class TShippingVoucherPrint;

class VoucherPrintFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TShippingVoucherPrint& module() const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;

    struct Line
    {
        double total;
        QString taxCode;
        double taxPerc = 0;
        QString narration = QStringLiteral("OCEAN FREIGHT");
        int chargeKey = 0;
    };
    struct Document
    {
        int tranCode = 1;
        int voucherNo = 42;
        QString jobType = QStringLiteral("SI");
        QString jobNo = SeaJobNo;
        QVariant houseKey = 1;
        QString addrTo = QStringLiteral("P");
        QVariant addrKey;
        QString cashType;
        int invType = 0;
        double tax = 0;
        double total = 0;
        std::vector<Line> lines;
    };
    // The document in AED at 0.1 (the company keeps BHD) with INV_KEY = 1000 x code + number,
    // dated 10/03/2023 14:25.
    void writeDocument(const Document& document) const;

    // Prints the document with the output given and returns the written file (empty when none).
    QString print(int tranCode, int voucherNo, const QString& output);
    // The text of a PDF as pdftotext lays it out.
    static QString pdfText(const QString& pdf);
    // What zbarimg reads from the PDF's first page, without its "QR-Code:" prefix.
    static QString qrOfPdf(const QString& pdf);
    // The five values of an e-invoice code.
    static QStringList tlvValues(const QString& base64);

    static inline const QString Customer = QStringLiteral("12019901");
    static inline const QString SeaJobNo = QStringLiteral("SI/000005");
    static inline const QString AirJobNo = QStringLiteral("A6/000007");

    testkit::ProgramSession session{withRows()};
    QStringList opened;  // files the module asked to open

private:
    static testkit::ProgramOptions withRows();
};
