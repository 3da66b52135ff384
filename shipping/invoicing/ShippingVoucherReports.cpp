/*
 * Prints shipping vouchers and quotations with a layout built in code, and keeps the one report
 * module the program uses. A print call reads the document's header and lines and hands them to
 * printPlain with a callback that fills in the texts; printPlain builds the report, applies the
 * module's options and sends it to the chosen output. The options are plain members of the module,
 * so a caller sets them before it asks for the print. The job documents and air waybills are
 * refused here with an exception and are there for a derived module to override.
 */
#include "shipping/invoicing/ShippingVoucherReports.h"

#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSettings.h"
#include "platform/report/TextComponents.h"

#include <QDate>

using namespace report;
using platform::db::ClientDataSet;

namespace {

// The single owner of the module. The static lives inside the function, so it is constructed on
// first use and does not depend on the initialisation order of other source files. It starts out
// null; dmShippingRpt fills it and SetShippingReports replaces it.
std::unique_ptr<TdmShippingRpt>& installed()
{
    static std::unique_ptr<TdmShippingRpt> module;
    return module;
}

// Adds a text line of fixed height 5 to a band and returns it, so that the caller can go on to set
// its font or alignment. The name matters: printPlain and the fill callbacks find the component
// again by it.
LabelComponent& label(ReportBand& band, const QString& name, double left, double top, double width)
{
    return band.add<LabelComponent>(name, QRectF(left, top, width, 5));
}

// One column of the lines table. The field doubles as the name of the detail component and, with
// "Caption" added, of its heading. Number columns are right aligned and shown with two decimals.
struct LineColumn
{
    const char* field;
    const char* caption;
    double left, width;
    bool number;
};

// The query behind each kind of document has to deliver these field names, which is why both
// queries rename columns to QTY, RATE and TOTAL. The columns stand 1 apart and fill the width of
// 190: Amount starts at 153 and is 37 wide.
const LineColumn lineColumns[] = {{"NARRATION", "Description", 0, 100, false},
                                  {"QTY", "Qty", 101, 20, true},
                                  {"RATE", "Rate", 122, 30, true},
                                  {"TOTAL", "Amount", 153, 37, true}};

// Company, title and the document's particulars; a line per row; totals and the bank.
std::unique_ptr<ReportLayout> plainLayout(const QString& name)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = QStringLiteral("plVoucherLines");
    layout->title.heightMm = 62;
    label(layout->title, QStringLiteral("CompanyName"), 0, 0, 190).font.setBold(true);
    // The address lines stand at 6, 11 and 16, below the company name at 0 and clear of the title
    // at 24.
    for (int i = 1; i <= 3; ++i)
        label(layout->title, QStringLiteral("Address%1").arg(i), 0, 1 + 5.0 * i, 190);
    auto& title = label(layout->title, QStringLiteral("lblTitle"), 0, 24, 190);
    title.font.setBold(true);
    title.alignment = Qt::AlignHCenter | Qt::AlignTop;
    const char* particulars[] = {"lblNumber", "lblDate", "lblParty", "lblJob", "lblHouse", "lblQuote"};
    // Six particulars in steps of 5 take the tops 31 to 56, so the last one ends at 61, just
    // inside the title band of 62. Another particular needs a higher band.
    double top = 31;
    for (const char* particular : particulars) {
        label(layout->title, QLatin1String(particular), 0, top, 190);
        top += 5;
    }
    layout->columnHeader.heightMm = 7;
    layout->detail.heightMm = 6;
    for (const LineColumn& column : lineColumns) {
        auto& header = label(layout->columnHeader, QLatin1String(column.field) + QStringLiteral("Caption"), column.left, 1,
                             column.width);
        header.text = QLatin1String(column.caption);
        header.font.setBold(true);
        auto& value = layout->detail.add<DBTextComponent>(QLatin1String(column.field),
                                                          QRectF(column.left, 0.5, column.width, 5));
        value.data = {QString(), QLatin1String(column.field)};
        if (column.number) {
            header.alignment = value.alignment = Qt::AlignRight | Qt::AlignTop;
            value.displayFormat = QStringLiteral("0.00");
        }
    }
    layout->summary.heightMm = 40;
    const char* totals[] = {"lblAmount", "lblDiscount", "lblTax", "lblTotal", "lblBank", "lblBankAccount", "lblPrinted"};
    // Seven labels in steps of 5 take the tops 2 to 32 and end at 37, within the summary height of
    // 40. A label whose option or value does not apply keeps its place, so the others do not move
    // up.
    top = 2;
    for (const char* total : totals) {
        label(layout->summary, QLatin1String(total), 0, top, 190);
        top += 5;
    }
    layout->pageFooter.heightMm = 8;
    // printPlain shows or hides this component by the name "PageNo", according to the page number
    // option.
    auto& pageNo = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"), QRectF(130, 1, 60, 5));
    pageNo.value = SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

// Two decimals with a point and no thousands separator, whatever the locale. A null amount
// converts to 0 and prints as "0.00".
QString money(const QVariant& value)
{
    return QString::number(value.toDouble(), 'f', 2);
}

// The printed title for a transaction code. A code without a case of its own prints as an invoice,
// so a new kind of document needs a case here.
QString titleOf(int tranCode)
{
    switch (tranCode) {
    case 21:
        return QStringLiteral("CASH MEMO");
    case 11:
        return QStringLiteral("CREDIT NOTE");
    case 10:
        return QStringLiteral("DEBIT NOTE");
    case 30:
        return QStringLiteral("QUOTATION");
    default:
        return QStringLiteral("INVOICE");
    }
}

// The report on the lines read, with the options of the module, sent to the chosen output.
void printPlain(TdmShippingRpt& module, ClientDataSet& lines, const QString& name,
                const std::function<void(Report&)>& fill)
{
    // The pipeline refers to the caller's dataset and the report to the pipeline. It is declared
    // before the report so that it is destroyed after it, and the lines have to stay open until
    // this function returns.
    ClientDataSetPipeline pipeline(lines);
    Report report(plainLayout(name));
    // The template goes in before any text is set, so that the texts land in the components of the
    // layout that is really printed. Without a template name or a reports folder the built-in
    // layout stays.
    if (!module.VchRtmName.isEmpty() && !gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, module.VchRtmName);
    report.setPipeline(QStringLiteral("plVoucherLines"), &pipeline);
    report.documentName = name;
    if (module.PrintCompDet)
        SetReportCompanyHeader(report);
    // Runs during this call and not later, which is what lets the callers' lambdas capture their
    // local datasets by reference.
    fill(report);
    // The bank name decides for both bank lines: with an empty name neither is set, even if an
    // account number is present.
    if (!module.FBankName.isEmpty()) {
        SetReportComponentText(QStringLiteral("lblBank"), QStringLiteral("Bank: ") + module.FBankName, report);
        // The four values go into one arg call, which replaces all markers in a single pass.
        // Chained calls would take a "%1" inside an account name for a marker.
        SetReportComponentText(QStringLiteral("lblBankAccount"),
                               QStringLiteral("Account: %1 %2  IBAN: %3  SWIFT: %4")
                                   .arg(module.FBankAccountName, module.FBankAccount, module.FBankIBAN, module.FBankSwift),
                               report);
    }
    SetReportComponentVisible(QStringLiteral("PageNo"), module.PrintPageNo, report);
    if (module.PrintDateTime)
        SetReportComponentText(QStringLiteral("lblPrinted"),
                               QStringLiteral("Printed: ") +
                                   QDateTime::currentDateTime().toString(platform::db::DateDisplayFormat() +
                                                                         QStringLiteral(" hh:mm")),
                               report);
    // Cleared before the output starts, so that a print that fails does not leave the name of an
    // earlier file behind.
    module.LastFileName.clear();
    // PDF is written straight to a file, with LastFileName handed over to receive its name, and
    // does not pass through the device choice below.
    if (module.SendOutput == QStringLiteral("PDF")) {
        SaveReportPdf(report, name, module.LastFileName);
        return;
    }
    // A SendOutput value not matched here, including one with a spelling of its own, goes to the
    // screen. The comparison is case sensitive.
    if (module.SendOutput == QStringLiteral("Excel"))
        report.device = devices::Xlsx;
    else if (module.SendOutput == QStringLiteral("Printer"))
        report.device = devices::Printer;
    else
        report.device = devices::Screen;
    PrintReport(report, name, false);
    if (report.device != devices::Screen)
        module.LastFileName = report.fileName;
}

} // namespace

// Fills the template list for one transaction code. The dataset is a member that is used again for
// each call, so it is closed before it gets its query and parameter, and it stays open afterwards
// for the caller to read.
void TdmShippingRpt::OpenTemplates(int tranCode)
{
    ClientDataSet& t = cdsSPRptTemplateL;
    t.Close();
    UseAccountsConnection(t, QStringLiteral("SELECT RPTID, VCHRTMNAME, VCHRPTDESC FROM RPTTEMPLATES WHERE PKGCODE = 'SP' "
                                            "AND TRAN_CODE = :TRAN_CODE ORDER BY SORTORDER, VCHRTMNAME"));
    t.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    t.Open();
}

// Reads the document and its lines, then prints them through printPlain. The financial year is
// part of the search beside code and number, so the same number in another year is not found. The
// left join keeps a document whose account has no PARTYMAS row; it prints without a party name.
// When the job has several quotations, the one with the lowest QUOTE_KEY is shown.
void TdmShippingRpt::PrintINVVoucher(int tranCode, int voucherNo)
{
    ClientDataSet header;
    UseAccountsConnection(header,
                          QStringLiteral("SELECT H.VOUCHER_NO, H.VOUCHER_DATE, H.AC_CODE, P.AC_NAME, H.JOB_NO, H.HOUSE_NO, "
                                         "H.MASTER_NO, H.CURR_CODE, H.AMOUNT, H.DISCOUNT, H.TAX_AMOUNT, H.TOTAL_AMOUNT, "
                                         "H.INV_KEY, (SELECT FIRST 1 Q.QUOTE_NO FROM S_QUOTEHDR Q WHERE Q.JOB_NO = H.JOB_NO "
                                         "ORDER BY Q.QUOTE_KEY) AS QUOTE_NO FROM S_INVHDR H LEFT JOIN PARTYMAS P ON "
                                         "P.AC_CODE = H.AC_CODE WHERE H.TRAN_CODE = :TRAN_CODE AND H.VOUCHER_NO = :VOUCHER_NO "
                                         "AND H.FIN_YR_CODE = :FIN_YR_CODE"));
    header.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    header.SetParam(QStringLiteral("VOUCHER_NO"), voucherNo);
    header.SetParam(QStringLiteral("FIN_YR_CODE"), gvFinYrCode);
    header.Open();
    if (header.IsEmpty())
        throw EZnException(QStringLiteral("Voucher %1 not found.").arg(voucherNo));
    // Reads from the current row of the header, so the header has to stay open, and on that row,
    // until the fill callback has run.
    const auto h = [&header](const char* name) { return header.FieldByName(QLatin1String(name)).Value(); };
    ClientDataSet lines;
    UseAccountsConnection(lines, QStringLiteral("SELECT NARRATION, WEIGHT AS QTY, RATE, TOTAL FROM S_INVDET "
                                                "WHERE INV_KEY = :INV_KEY ORDER BY SL_KEY"));
    lines.SetParam(QStringLiteral("INV_KEY"), h("INV_KEY"));
    lines.SetReadOnly(true);
    lines.Open();
    const QString title = titleOf(tranCode);
    // The title in sentence case plus the number names the report and its output: "CASH MEMO" and
    // 12 give "Cash memo 12".
    printPlain(*this, lines, title.left(1) + title.mid(1).toLower() + QStringLiteral(" %1").arg(voucherNo),
               [&](Report& report) {
                   const QString currency = h("CURR_CODE").toString();
                   SetReportComponentText(QStringLiteral("lblTitle"), title, report);
                   SetReportComponentText(QStringLiteral("lblNumber"), QStringLiteral("No: %1").arg(voucherNo), report);
                   SetReportComponentText(QStringLiteral("lblDate"),
                                          QStringLiteral("Date: ") + h("VOUCHER_DATE").toDate().toString(platform::db::DateDisplayFormat()),
                                          report);
                   SetReportComponentText(QStringLiteral("lblParty"),
                                          QStringLiteral("To: %1 %2").arg(h("AC_CODE").toString(), h("AC_NAME").toString()), report);
                   SetReportComponentText(QStringLiteral("lblJob"),
                                          QStringLiteral("Job #: %1  Master #: %2").arg(h("JOB_NO").toString(), h("MASTER_NO").toString()),
                                          report);
                   SetReportComponentText(QStringLiteral("lblHouse"), QStringLiteral("House #: ") + h("HOUSE_NO").toString(), report);
                   // The subquery gives null when no quotation belongs to the job; the label is
                   // then left alone instead of showing a caption without a number.
                   if (!h("QUOTE_NO").isNull())
                       SetReportComponentText(QStringLiteral("lblQuote"), QStringLiteral("Quotation #: ") + h("QUOTE_NO").toString(),
                                              report);
                   SetReportComponentText(QStringLiteral("lblAmount"), QStringLiteral("Amount: %1 %2").arg(currency, money(h("AMOUNT"))), report);
                   SetReportComponentText(QStringLiteral("lblDiscount"), QStringLiteral("Discount: ") + money(h("DISCOUNT")), report);
                   SetReportComponentText(QStringLiteral("lblTax"), QStringLiteral("Tax: ") + money(h("TAX_AMOUNT")), report);
                   SetReportComponentText(QStringLiteral("lblTotal"),
                                          QStringLiteral("Net Amount: %1 %2").arg(currency, money(h("TOTAL_AMOUNT"))), report);
               });
}

// The quotation's counterpart of PrintINVVoucher. It finds the header by key alone, without the
// financial year, and works out each line's total as quantity times price in the query. Its
// callback sets title, number and date only; the amount, discount, tax and total labels are not
// filled. The bank and the other options still apply, as printPlain handles them.
void TdmShippingRpt::PrintQuoteVoucher(int quoteKey)
{
    ClientDataSet header;
    UseAccountsConnection(header, QStringLiteral("SELECT QUOTE_NO, QUOTE_DATE, JOB_NO FROM S_QUOTEHDR WHERE QUOTE_KEY = :QUOTE_KEY"));
    header.SetParam(QStringLiteral("QUOTE_KEY"), quoteKey);
    header.Open();
    if (header.IsEmpty())
        throw EZnException(QStringLiteral("Quotation not found."));
    ClientDataSet lines;
    UseAccountsConnection(lines, QStringLiteral("SELECT NARRATION, QTY, PRICE AS RATE, QTY * PRICE AS TOTAL FROM S_QUOTECHARGES "
                                                "WHERE QUOTE_KEY = :QUOTE_KEY ORDER BY SLNO"));
    lines.SetParam(QStringLiteral("QUOTE_KEY"), quoteKey);
    lines.SetReadOnly(true);
    lines.Open();
    const QString number = header.FieldByName(QStringLiteral("QUOTE_NO")).AsString();
    printPlain(*this, lines, QStringLiteral("Quotation ") + number, [&](Report& report) {
        SetReportComponentText(QStringLiteral("lblTitle"), QStringLiteral("QUOTATION"), report);
        SetReportComponentText(QStringLiteral("lblNumber"), QStringLiteral("No: ") + number, report);
        SetReportComponentText(
            QStringLiteral("lblDate"),
            QStringLiteral("Date: ") +
                header.FieldByName(QStringLiteral("QUOTE_DATE")).AsDateTime().date().toString(platform::db::DateDisplayFormat()),
            report);
    });
}

void TdmShippingRpt::PrintQuotation(int)
{
    throw EZnException(QStringLiteral("Letter quotations cannot be printed: the shipping report module is not installed."));
}

void TdmShippingRpt::PrintAWB_INV_VCH(int, int)
{
    throw EZnException(
        QStringLiteral("Air waybill invoices cannot be printed: the shipping report module is not installed."));
}

namespace {

// Marked as not returning, so that RptMAWB1, which has to return a reference, can end with this
// call and needs no return statement.
[[noreturn]] void documentsMissing()
{
    throw EZnException(QStringLiteral("The shipping documents are not installed."));
}

} // namespace

void TdmShippingRpt::PrintSeaJob(const QString&, const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintMBL(const QString&, const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintMiscJob(const QString&, const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintAirJob(const QString&, const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintAirCAN(const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintAirPOD(const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintAirQuote(const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::PrintAirProforma(const QString&, const QString&, const QString&, const QList<int>&)
{
    documentsMissing();
}

void TdmShippingRpt::ShowMAWB(int, int)
{
    documentsMissing();
}

void TdmShippingRpt::ShowHAWB(int, int, const QString&)
{
    documentsMissing();
}

// Throws before it touches cdsMAWB, so the dataset stays as the caller left it.
report::Report& TdmShippingRpt::RptMAWB1(int)
{
    documentsMissing();
}

// Creates the built-in module on first use if none has been installed. The reference is good only
// until the next SetShippingReports, so callers should fetch it anew and not store it.
TdmShippingRpt& dmShippingRpt()
{
    if (!installed())
        installed() = std::make_unique<TdmShippingRpt>();
    return *installed();
}

// Takes ownership and destroys the previous module together with the options set on it and its
// datasets. A null pointer brings back the built-in module, which the next dmShippingRpt call
// creates.
void SetShippingReports(std::unique_ptr<TdmShippingRpt> module)
{
    installed() = std::move(module);
}
