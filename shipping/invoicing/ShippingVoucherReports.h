#pragma once
// TdmShippingRpt: what the shipping screens use of the shipping report module to print vouchers
// and quotations. The voucher print dialog writes the options below, then asks for the print.
//
// Until the module's own documents are installed (SetShippingReports), the program prints with a
// plain built-in layout: the company header, the document's title, number, date, party, job and
// house, its lines and totals, and the chosen bank account. A template of the chosen file name in
// the shipping reports folder replaces the built-in layout.
#include "platform/db/ClientDataSet.h"

#include <QList>
#include <QString>

#include <memory>

class TdmShippingRpt
{
public:
    virtual ~TdmShippingRpt() = default;

    int VchTranCode = 0;
    int Vchno = 0;
    QString VchRtmName;
    QString SendOutput = QStringLiteral("Screen");  // "Screen", "Printer", "Excel", "PDF" or "MS Word"
    bool PrintCompDet = false;
    bool PrintDateTime = false;
    bool PrintPageNo = false;
    QString FBankName, FBankAccountName, FBankAccount, FBankIBAN, FBankSwift;
    // The file the last print to a file wrote; empty after a print to the screen or printer.
    QString LastFileName;

    // RPTTEMPLATES rows of package "SP" for one transaction code, by SORTORDER and VCHRTMNAME
    // (RPTID, VCHRTMNAME, VCHRPTDESC).
    platform::db::ClientDataSet cdsSPRptTemplateL;
    void OpenTemplates(int tranCode);

    // The shipping invoice, cash memo, credit note or debit note of that code and number in the
    // active financial year. A document that does not exist is refused with EZnException.
    virtual void PrintINVVoucher(int tranCode, int voucherNo);
    // The quotation of that key with its lines.
    virtual void PrintQuoteVoucher(int quoteKey);
    // The letter quotation of that key, and the air waybill invoice voucher of that code and
    // number in the active year; the built-in module refuses both with EZnException.
    virtual void PrintQuotation(int quoteKey);
    virtual void PrintAWB_INV_VCH(int tranCode, int voucherNo);
    // A document of a sea job by its code ("Manifest", "CAN", "DO-1", "BL", ...) for the houses
    // (SLNO) chosen, addressed to "C" consignee, "N" notify, "T" a third party or no one; the
    // master bills of lading ("MBL", "MBLH", "MBLP") through PrintMBL. Refused until the job
    // documents are installed.
    virtual void PrintSeaJob(const QString& rptType, const QString& jobNo, const QList<int>& houses,
                             const QString& addrTo, const QString& jobType);
    virtual void PrintMBL(const QString& rptType, const QString& jobNo, const QList<int>& houses,
                          const QString& addrTo, const QString& jobType);
};

// The program's shipping report module: the one installed, else the built-in one.
TdmShippingRpt& dmShippingRpt();
void SetShippingReports(std::unique_ptr<TdmShippingRpt> module);
