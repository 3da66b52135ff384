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

namespace report {
class Report;
}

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

    // --- Job documents ----------------------------------------------------------------------
    // The job screens ask for a document by its code, for the job of that number and type, the
    // houses they chose (SLNO values, never empty) and an addressee: "C" the house consignee, "N"
    // the notify party, "T" a name and address the user types; anything else none. A code the
    // operation does not know prints nothing. Without the report module installed they refuse
    // with EZnException.
    //
    // Where the documents go: the preview unless set to another report device ("PDF", ...);
    // LastFileName then holds the file written.
    QString DocumentDevice = QStringLiteral("Screen");

    // Sea import and export jobs: "Manifest", "CAN", "POD", "Quote", "Proforma", "DO-1", "DO-2",
    // "FCR-1", "FCR-2", "BL", "BLH", "BLP", "PRE", "JobCard".
    virtual void PrintSeaJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                             const QString& addrTo, const QList<int>& hbls);
    // The master bill of lading of a sea export job: "MBL", "MBLH", "MBLP"; addrTo is not used.
    virtual void PrintMBL(const QString& rptType, const QString& jobNo, const QString& jobType,
                          const QString& addrTo, const QList<int>& hbls);
    // Miscellaneous and land jobs: "JobCard", "CAN", "POD", "Quote", "Proforma".
    virtual void PrintMiscJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                              const QString& addrTo, const QList<int>& hbls);
    // Air jobs: "Manifest", "Quote", "DO", "PRE", "JobCard", and "AWB", the house air waybill of
    // the first chosen house, whose addrTo carries the paper: "0" blank paper, else pre-printed.
    virtual void PrintAirJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                             const QString& addrTo, const QList<int>& hbls);
    // The air documents with the houses' charges: arrival notice, delivery note, quotation,
    // proforma.
    virtual void PrintAirCAN(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls);
    virtual void PrintAirPOD(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls);
    virtual void PrintAirQuote(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls);
    virtual void PrintAirProforma(const QString& jobNo, const QString& jobType, const QString& addrTo,
                                  const QList<int>& hbls);
    // The master air waybill of the air job: format 0 on blank paper, any other the pre-printed form.
    virtual void ShowMAWB(int jobKey, int formatIndex);
    // The house air waybill of one house: rptType "0" on blank paper, any other the pre-printed form.
    virtual void ShowHAWB(int jobKey, int slno, const QString& rptType);

    // The master air waybill data of one air job, a row per house (MAWB_NO1, ORIGIN_PORTCODE,
    // CURR_CODE, NOTIFY and the waybill's boxes), for screens that print the blank-paper waybill
    // themselves (copies, the courier baggage voucher).
    platform::db::ClientDataSet cdsMAWB;
    // Opens cdsMAWB on the job and returns the blank-paper master waybill: reset, its template
    // (or the built-in layout) loaded, bound to cdsMAWB, formats by the job's currency. The caller
    // sets its texts and prints it.
    virtual report::Report& RptMAWB1(int jobKey);
};

// The program's shipping report module: the one installed, else the built-in one.
TdmShippingRpt& dmShippingRpt();
void SetShippingReports(std::unique_ptr<TdmShippingRpt> module);
