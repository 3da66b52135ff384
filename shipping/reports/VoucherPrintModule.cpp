/*
 * Fills the invoice report and sends finished vouchers to the chosen output. PrintINVVoucher shows
 * the path: PrepareInvoice comes first, the e-mail address is taken from the header row in
 * cdsInvMasRpt, and PrintVoucher applies the print options and runs the output. The report reads
 * its rows through pipelines made once in the constructor, while texts that are no plain column
 * are written into named components by fillInvoiceReport. Options such as VchRtmName, SendOutput
 * and PrintCompDet are read during the print, so they must be set before it starts.
 */
#include "shipping/reports/VoucherPrintModule.h"

#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/FileProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/InvoiceVoucherLayout.h"
#include "shipping/reports/ShippingTemplates.h"

#include <QFileInfo>

using platform::db::ClientDataSet;
namespace devices = report::devices;

TShippingVoucherPrint::TShippingVoucherPrint() : openWrittenFile(HandOverWrittenFile)
{
    buildInvoiceSets();
    buildQuoteSets();
    buildAwbSets();
    rptInvoice.setPipeline(shiprpt::InvoiceHeader, &pipelineOf(cdsInvMasRpt));
    rptInvoice.setPipeline(shiprpt::InvoiceLines, &pipelineOf(cdsInvDetRpt));
}

TShippingVoucherPrint::~TShippingVoucherPrint() = default;

report::ClientDataSetPipeline& TShippingVoucherPrint::pipelineOf(ClientDataSet& dataSet)
{
    // Each pipeline is allocated on its own, so the reference handed out stays valid when a later
    // call makes the vector grow.
    pipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(dataSet));
    return *pipelines_.back();
}

void TShippingVoucherPrint::PrintINVVoucher(int tranCode, int voucherNo)
{
    PrepareInvoice(tranCode, voucherNo);
    // Without a header row there is no address to read, and the voucher goes to the output step
    // with an empty one.
    const QString email = cdsInvMasRpt.IsEmpty() ? QString() : cdsInvMasRpt.FieldByName(QStringLiteral("EMAIL")).AsString();
    PrintVoucher(rptInvoice, shiprpt::InvoiceDocumentName(tranCode), email);
}

void TShippingVoucherPrint::fillInvoiceReport(int tranCode)
{
    // Loading replaces the layout, so it has to come before every change to a component below;
    // changes made earlier would be lost.
    shiprpt::LoadShippingTemplate(rptInvoice, VchRtmName, shiprpt::InvoiceLayout, shiprpt::InvoiceLayoutNames());
    // Hidden at first for every code; only a cash memo (21) paid by cash type B or D shows these
    // three again further down.
    for (const char* name : {"lblChnoCm", "lblBankCm", "lblChdtCm"})
        SetReportComponentVisible(QLatin1String(name), false, rptInvoice);
    // An empty title, as for code 5, leaves both the title and the Arabic caption as the template
    // has them.
    const QString title = shiprpt::InvoiceTitle(tranCode);
    if (!title.isEmpty()) {
        SetReportComponentText(QStringLiteral("lblTranType"), title, rptInvoice);
        SetReportComponentText(QStringLiteral("lblTranTypeAr"), shiprpt::InvoiceTitleArabic(tranCode), rptInvoice);
    }
    rptInvoice.documentName = shiprpt::InvoiceDocumentName(tranCode);
    // Totals and words close the invoice; the pages before say that more follows.
    for (const char* name : {"TotInWords", "DBText318", "Label408", "Label410"})
        for (report::ReportComponent* c : rptInvoice.layout().componentsNamed(QLatin1String(name)))
            c->printOn = report::PageScope::LastPage;
    for (report::ReportComponent* c : rptInvoice.layout().componentsNamed(QStringLiteral("lblCntd")))
        c->printOn = report::PageScope::NotLastPage;

    ClientDataSet& h = cdsInvMasRpt;
    // With no header row the captions and page scopes above are set, but nothing that needs a
    // field of the row is touched.
    if (h.IsEmpty())
        return;
    const auto text = [&h](const char* name) { return h.FieldByName(QLatin1String(name)).AsString(); };
    SetReportComponentText(QStringLiteral("CustAddr"), addressBlock(), rptInvoice);
    // The addressed shipping customer, for an invoice to one; otherwise nobody.
    SetReportComponentText(QStringLiteral("lblShprInv"), text("ADDR_TO").trimmed() == QLatin1String("O") ? text("CUSTNAME") : QString(),
                           rptInvoice);
    // A job type with no family equals neither air family, so it gets the B/L captions.
    const std::optional<JobFamily> family = TdmShipping::FamilyOfJobType(text("JOB_TYPE").trimmed());
    const bool air = family == JobFamily::AirImport || family == JobFamily::AirExport;
    SetReportComponentText(QStringLiteral("MLabel"), air ? QStringLiteral("MAWB NO.") : QStringLiteral("M B/L NO."), rptInvoice);
    SetReportComponentText(QStringLiteral("HBLabel"), air ? QStringLiteral("HAWB NO.") : QStringLiteral("H B/L NO."), rptInvoice);
    const QString currency = text("CURR_CODE").trimmed();
    SetReportComponentText(QStringLiteral("TotInWords"),
                           AmountInWords(currency, h.FieldByName(QStringLiteral("TOTAL_AMOUNT")).AsFloat()), rptInvoice);
    SetReportComponentText(QStringLiteral("lblAmtInv"), QStringLiteral("AMOUNT(") + currency + QLatin1Char(')'), rptInvoice);
    if (tranCode == 21) {
        const QString cashType = text("CASH_TYPE").trimmed();
        // B gives the cheque captions and D the card captions on the same two labels; with another
        // cash type the three components stay hidden.
        const bool cheque = cashType == QLatin1String("B"), card = cashType == QLatin1String("D");
        if (cheque || card) {
            for (const char* name : {"lblChnoCm", "lblBankCm", "lblChdtCm"})
                SetReportComponentVisible(QLatin1String(name), true, rptInvoice);
            SetReportComponentText(QStringLiteral("lblChnoCm"), cheque ? QStringLiteral("CHEQUE NO: ") : QStringLiteral("CARD NO: "),
                                   rptInvoice);
            SetReportComponentText(QStringLiteral("lblBankCm"), cheque ? QStringLiteral("BANK: ") : QStringLiteral("CARD TYPE: "),
                                   rptInvoice);
        }
    }
    // A job without a route text writes an empty string here, which clears whatever text the
    // template carries.
    SetReportComponentText(QStringLiteral("lblRouteInv"), jobFields_.value(QStringLiteral("route_text")).toString(), rptInvoice);
    SetReportDrCrFormats(currency, rptInvoice);
}

void TShippingVoucherPrint::PrintVoucher(report::Report& report, const QString& title, const QString& toEmailAddr)
{
    SetReportComponentVisible(QStringLiteral("PrintDate"), PrintDateTime, report);
    SetReportComponentVisible(QStringLiteral("PageNo"), PrintPageNo, report);
    for (const char* name : {"CompanyName", "Address1", "Address2", "Address3", "CompanyLogo"})
        SetReportComponentVisible(QLatin1String(name), PrintCompDet, report);
    // Reset for each print, because the report object is reused and an earlier printer run would
    // have left the flag set.
    report.showPrintDialog = false;
    if (SendOutput == QLatin1String("Screen"))
        report.device = devices::Screen;
    else if (SendOutput == QLatin1String("Printer")) {
        report.device = devices::Printer;
        report.showPrintDialog = true;
    } else if (SendOutput == QLatin1String("PDF"))
        report.device = devices::Pdf;
    else if (SendOutput == QLatin1String("Excel"))
        report.device = devices::Xlsx;
    else if (SendOutput == QLatin1String("MS Word"))
        report.device = devices::Rtf;
    // The standard output reads the dialog flag for the printer and names the file after the
    // title in the user's own folder, a name no earlier print took.
    const bool dialog = gvShowPrintDialog;
    // The global flag is lent to the output step for this one call and put back on both ways out,
    // normal and by exception, so the user's setting survives the print.
    gvShowPrintDialog = report.showPrintDialog;
    try {
        EmailReport(report, title, toEmailAddr, QString(), true);
    } catch (...) {
        gvShowPrintDialog = dialog;
        throw;
    }
    gvShowPrintDialog = dialog;
    // Cleared first so that a screen or printer run does not leave the name of an earlier file
    // behind.
    LastFileName.clear();
    if (report.device == devices::Screen || report.device == devices::Printer)
        return;
    LastFileName = report.fileName;
    // An empty function is allowed and means the file is written but not opened; the returned bool
    // is not used.
    if (openWrittenFile)
        openWrittenFile(LastFileName);
}
