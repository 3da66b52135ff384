#pragma once
// TShippingVoucherPrint: the shipping report module's printing of vouchers and quotations. It
// prints the shipping invoices, debit notes, credit notes and cash memos of jobs as tax invoices
// (lines, address block, amounts in words, bank texts, the e-invoice code), the quotation
// vouchers, the letter quotations and the air waybill invoice vouchers, with the options the
// voucher print dialog sets. A template of the chosen name in the shipping reports folder
// replaces the built-in layout of the document.
#include "shipping/invoicing/ShippingVoucherReports.h"

#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QHash>
#include <functional>
#include <memory>

class TShippingVoucherPrint : public TdmShippingRpt
{
public:
    TShippingVoucherPrint();
    ~TShippingVoucherPrint() override;

    void PrintINVVoucher(int tranCode, int voucherNo) override;
    void PrintQuoteVoucher(int quoteKey) override;
    void PrintQuotation(int quoteKey) override;
    void PrintAWB_INV_VCH(int tranCode, int voucherNo) override;

    // The documents filled as their print fills them, without the output step.
    void PrepareInvoice(int tranCode, int voucherNo);
    void PrepareQuoteVoucher(int quoteKey);
    void PrepareQuotation(int quoteKey);
    void PrepareAwbInvoice(int tranCode, int voucherNo);

    // The output step of the voucher prints: the print options, then the chosen output; a file
    // written is opened afterwards.
    void PrintVoucher(report::Report& report, const QString& title, const QString& toEmailAddr);

    // Opens a file a print wrote; the desktop's program unless a test replaces it.
    std::function<bool(const QString&)> openWrittenFile;

    platform::db::ClientDataSet cdsInvMasRpt;
    platform::db::ClientDataSet cdsInvDetRpt;
    report::Report rptInvoice;
    platform::db::ClientDataSet fdqQuoteHdr;
    platform::db::ClientDataSet fdqQuoteCharges;
    report::Report rptQuotation;
    platform::db::ClientDataSet cdsQuoteRpt;
    report::Report RptQuote;
    platform::db::ClientDataSet cdsAWBInvHdrVch;
    platform::db::ClientDataSet cdsAWBInvDetVch;
    report::Report RptAWBInvVch;

private:
    void buildInvoiceSets();
    void buildQuoteSets();
    void buildAwbSets();
    void readInvoiceLines(int invKey, bool consolidated);
    void readJobFields();
    QString addressBlock();
    void calcInvoiceHeader(platform::db::ClientDataSet& header);
    void calcInvoiceLine(platform::db::ClientDataSet& line);
    void calcQuoteHeader(platform::db::ClientDataSet& header);
    void calcQuoteLine(platform::db::ClientDataSet& line);
    void fillInvoiceReport(int tranCode);

    std::vector<std::unique_ptr<report::ClientDataSetPipeline>> pipelines_;
    report::ClientDataSetPipeline& pipelineOf(platform::db::ClientDataSet& dataSet);

    // What the invoice print reads from the job and the lines before the header's fields are
    // calculated; held for one print.
    QHash<QString, QVariant> jobFields_;
    double linesAmount_ = 0;
    double linesTax_ = 0;
    QString qrFailure_;
};
