#pragma once
// The accounting fixture with a financial-report module, the company's login module, an output
// folder and a reports folder of the test's own, and printed PDFs read back as text.
#include "AccountsFixture.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "app/shared/LoginDataMod.h"

class FinRptFixture : public AccountsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens company "C1" with the party's address, e-mail and registration, the company's VAT
    // number and the voucher types' names.
    void openPrintingCompany();
    // Prints the voucher to a PDF with the module's own "TypeA" layout and returns its text.
    QString printVoucherPdf(int tranCode, int voucherNo);
    // pdftotext -layout of the file.
    static QString pdfText(const QString& file);

    std::unique_ptr<TLoginDataMod> login;
    std::unique_ptr<TdmFinRpt> finRpt;
    QTemporaryDir folders;
};
