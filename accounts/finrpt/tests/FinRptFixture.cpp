/*
 * Gives each test a financial-report module over the fixture's accounting module, with its folders
 * in a temporary directory. SetUp points the global paths there and TearDown empties them. The
 * print helper works as a screen does: settings first, then the print, then the result.
 */
#include "FinRptFixture.h"

#include "app/shared/CurrencyLookup.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "testkit/PdfTools.h"

#include <QDir>

void FinRptFixture::SetUp()
{
    AccountsFixture::SetUp();
    login = std::make_unique<TLoginDataMod>();
    QDir(folders.path()).mkpath(QStringLiteral("out"));
    QDir(folders.path()).mkpath(QStringLiteral("Reports/AC"));
    // The trailing slash belongs to this value; gvACReportsPath goes without, as SetVchRtmName
    // adds its own.
    gvUserFolder = folders.filePath(QStringLiteral("out")) + QLatin1Char('/');
    gvACReportsPath = folders.filePath(QStringLiteral("Reports/AC"));
    SetCurrencyLookup(module.get());
    finRpt = std::make_unique<TdmFinRpt>(*module);
    finRpt->openWrittenFile = nullptr;
}

void FinRptFixture::TearDown()
{
    // finRpt holds a reference to *module, so it goes before the base class tears down.
    finRpt.reset();
    login.reset();
    SetCurrencyLookup(nullptr);
    gvUserFolder.clear();
    gvACReportsPath.clear();
    AccountsFixture::TearDown();
}

void FinRptFixture::openPrintingCompany()
{
    openCompany();
    exec("UPDATE COMPANY SET VAT_REGNO = '300012345600003'");
    exec("UPDATE PARTYMAS SET ADDRESS1 = 'Port Road', EMAIL = 'omar@gulf.example', REGNO1 = '27AAA' WHERE AC_CODE = ?",
         {Customer});
    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = 'Sales Invoice' WHERE TRAN_CODE = 1");
    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = 'Receipt' WHERE TRAN_CODE = 3");
    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = 'Journal Voucher' WHERE TRAN_CODE = 5");
}

QString FinRptFixture::printVoucherPdf(int tranCode, int voucherNo)
{
    finRpt->SetVchTranCode(tranCode);
    finRpt->SetVchNo(voucherNo);
    finRpt->SetPrintCompDet(true);
    finRpt->SetVchType(QStringLiteral("A"));
    finRpt->SetVchRtmName(QStringLiteral("TypeA.rtm"));
    finRpt->SetSendOutput(QStringLiteral("PDF"), false);
    finRpt->PrintVoucher_TypeA(tranCode, voucherNo);
    // Later prints in the test start from the screen again; LastOutputFile() is not affected and
    // still names the PDF.
    finRpt->SetSendOutput(QStringLiteral("Screen"), true);
    return finRpt->LastOutputFile().isEmpty() ? QString() : pdfText(finRpt->LastOutputFile());
}

QString FinRptFixture::pdfText(const QString& file)
{
    // "-" sends the text to standard output, and -layout keeps a printed row on one line, which
    // line searches depend on.
    return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}).out;
}
