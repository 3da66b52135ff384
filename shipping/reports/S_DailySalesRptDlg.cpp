/*
 * Prints the sales of a period in one of two forms, chosen by radio button. The summary uses a
 * report of the shared ShippingRegisters, while the detail uses this dialog's own two datasets and
 * report. For the detail, invoices and lines are read by two queries with the same filter and
 * joined again in memory by INV_KEY, through pipelines built once in the constructor. The lines
 * get their base currency amount from a calculated field.
 */
#include "shipping/reports/S_DailySalesRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/RegisterLayouts.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace register_dialogs;
using platform::db::ClientDataSet;

// The report starts out empty; ShowSalesDetail gives it its layout before each print.
TS_DailySalesRptDlgForm::TS_DailySalesRptDlgForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Daily Sales Report"), parent), rptSalesReport(std::make_unique<report::Report>())
{
    auto* page = new QVBoxLayout(cxtbsGen);
    auto* dates = new QFormLayout;
    cxDtFrom = new ui::DateEditor(cxtbsGen);
    cxDtTo = new ui::DateEditor(cxtbsGen);
    dates->addRow(QStringLiteral("From"), cxDtFrom);
    dates->addRow(QStringLiteral("To"), cxDtTo);
    page->addLayout(dates);
    // The order of the captions matters: cxbtnExecuteClick takes index 0 as the summary and
    // everything else as the detail.
    page->addWidget(Choices(cxtbsGen, QString(), {QStringLiteral("Summary Report"), QStringLiteral("Detail Report")}, 1,
                            cxRadioGroup1));
    page->addStretch();
    cxpgRpts->addTab(cxtbsGen, QString());

    fdqInvHdr.SetReadOnly(true);
    fdqInvDet.SetReadOnly(true);
    // TOTAL_AMOUNT is not a column of the line query; fdqInvDetCalcFields fills it for each row.
    fdqInvDet.AddCalcField(QStringLiteral("TOTAL_AMOUNT"), platform::db::FieldType::Currency);
    fdqInvDet.OnCalcFields = [this](ClientDataSet& lines) { fdqInvDetCalcFields(lines); };
    invoices_ = std::make_unique<report::ClientDataSetPipeline>(fdqInvHdr);
    allLines_ = std::make_unique<report::ClientDataSetPipeline>(fdqInvDet);
    // allLines_ runs over the lines of every invoice read, and lines_ narrows them to the invoice
    // that invoices_ stands on. It refers to the other two, so it is created after them, and as
    // the last one declared it is destroyed before them.
    lines_ = std::make_unique<report::DetailPipeline>(*invoices_, *allLines_,
                                                      std::vector<report::DetailPipeline::Link>{{"INV_KEY", "INV_KEY"}});
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
}

TS_DailySalesRptDlgForm::~TS_DailySalesRptDlgForm() = default;

void TS_DailySalesRptDlgForm::FormCreate()
{
    // The base class goes first, so the default period set here is what remains in the editors.
    TS_BaseRptDlgForm::FormCreate();
    DefaultPeriod(cxDtFrom, cxDtTo);
}

void TS_DailySalesRptDlgForm::FormShow()
{
    cxpgRpts->tabBar()->hide();
}

void TS_DailySalesRptDlgForm::showEvent(QShowEvent* event)
{
    TS_BaseRptDlgForm::showEvent(event);
    FormShow();
}

void TS_DailySalesRptDlgForm::cxbtnExecuteClick()
{
    if (Chosen(cxRadioGroup1) == 0)
        ShowDSR();
    else
        ShowSalesDetail();
}

namespace {

// Both reports take their period line from here, so they word it alike in the display format for
// dates.
QString periodText(const QDate& from, const QDate& to)
{
    const QString format = platform::db::DateDisplayFormat();
    return QStringLiteral("From ") + from.toString(format) + QStringLiteral(" To ") + to.toString(format);
}

} // namespace

void TS_DailySalesRptDlgForm::ShowDSR()
{
    ShippingRegisters& registers = dmShippingRegisters();
    // Both functions read the editors through this form and the first also uses the local
    // reference, so they have to run before this method returns.
    PrintRegister([&] { return registers.OpenDSR(cxDtFrom->value(), cxDtTo->value()); },
                  [&] {
                      report::Report& report = registers.Load(*registers.RptDailySales);
                      SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
                      SetReportComponentText(QStringLiteral("LblCaptDSR"), periodText(cxDtFrom->value(), cxDtTo->value()),
                                             report);
                      PrintReport(report, windowTitle(), true);
                  },
                  true);
}

// The line in base currency at its invoice's rate.
void TS_DailySalesRptDlgForm::fdqInvDetCalcFields(ClientDataSet& lines)
{
    // The rate comes with each line from the query, so the invoice need not be looked up here. A
    // line of 250 at a rate of 1.5 gives 375. The product is formed in Money, and the rate is
    // converted to Money as well.
    const Money total = Money::fromDouble(lines.FieldByName(QStringLiteral("TOTAL")).AsFloat()) *
                        Money::fromDouble(lines.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat());
    lines.FieldByName(QStringLiteral("TOTAL_AMOUNT")).SetValue(total.toDouble());
}

// Opens invoices and lines for the period and tells whether there is an invoice to print. Both
// sets are closed first, so a second run reads again with the new dates.
bool TS_DailySalesRptDlgForm::openSalesDetail()
{
    fdqInvHdr.Close();
    // The stored total is in the invoice's currency and appears as TOTAL_FC, while the name
    // TOTAL_AMOUNT is given to its base currency value: 800 at a rate of 1.5 gives 800 and 1200.
    // The cast to date drops a time of day, so a voucher entered in the afternoon of the last day
    // still counts.
    UseAccountsConnection(fdqInvHdr,
                          QStringLiteral(
                              "select I.INV_KEY, I.VOUCHER_NO, I.VOUCHER_DATE, I.AC_CODE, P.AC_NAME as CUST_NAME, "
                              "S.AC_NAME as INC_ACCOUNT, I.JOB_TYPE, I.JOB_NO, I.JOB_DATE, I.MASTER_NO, I.HOUSE_NO, "
                              "I.NO_OF_PACKAGE, I.GROSS_WT, I.ORIGIN_CODE, I.DEST_CODE, I.CURR_CODE, I.EXCH_RATE, "
                              "I.TOTAL_AMOUNT as TOTAL_FC, I.TOTAL_AMOUNT * I.EXCH_RATE as TOTAL_AMOUNT "
                              "from S_INVHDR I left join ACMASTER P on P.AC_CODE = I.AC_CODE "
                              "left join ACMASTER S on S.AC_CODE = I.SALESAC_CODE "
                              "where I.TRAN_STATUS = 'A' and I.TRAN_CODE in (1, 21) "
                              "and cast(I.VOUCHER_DATE as date) between :DFROM and :DTO "
                              "order by I.VOUCHER_DATE, I.VOUCHER_NO"));
    fdqInvHdr.SetParam(QStringLiteral("DFROM"), cxDtFrom->value());
    fdqInvHdr.SetParam(QStringLiteral("DTO"), cxDtTo->value());
    fdqInvHdr.Open();
    // The lines of every listed invoice at once, with their invoice's rate.
    fdqInvDet.Close();
    // The conditions on status, code and date repeat those of the invoice query and must change
    // together with them. A narrower filter here would print invoices without their lines, a wider
    // one would read lines that no listed invoice claims.
    UseAccountsConnection(fdqInvDet,
                          QStringLiteral("select D.INV_KEY, D.SL_KEY, C.CHARGENAME, D.NARRATION, D.TOTAL, I.EXCH_RATE "
                                         "from S_INVDET D join S_INVHDR I on I.INV_KEY = D.INV_KEY "
                                         "left join S_CHARGE C on C.CHARGEKEY = D.CHARGEKEY "
                                         "where I.TRAN_STATUS = 'A' and I.TRAN_CODE in (1, 21) "
                                         "and cast(I.VOUCHER_DATE as date) between :DFROM and :DTO "
                                         "order by D.INV_KEY, D.SL_KEY"));
    fdqInvDet.SetParam(QStringLiteral("DFROM"), cxDtFrom->value());
    fdqInvDet.SetParam(QStringLiteral("DTO"), cxDtTo->value());
    fdqInvDet.Open();
    // Only the invoices decide: one without lines is still reported as something to print.
    return !fdqInvHdr.IsEmpty();
}

void TS_DailySalesRptDlgForm::ShowSalesDetail()
{
    PrintRegister([this] { return openSalesDetail(); },
                  [this] {
                      report::Report& report = *rptSalesReport;
                      // The layout is set anew at each run, and a template from the reports folder
                      // is loaded over it when that folder is known. With an empty path the
                      // built-in layout stays.
                      report.setLayout(register_layouts::RegisterLayout(QStringLiteral("rptSalesReport")));
                      if (!gvSPReportsPath.isEmpty())
                          report.loadTemplate(gvSPReportsPath, register_layouts::RegisterTemplate(QStringLiteral("rptSalesReport")));
                      report.setPipeline(QStringLiteral("plInvHdr"), invoices_.get());
                      // The detail gets the narrowed lines_ and not allLines_, which would offer
                      // every line of the period under each invoice.
                      report.setPipeline(QStringLiteral("plInvDet"), lines_.get());
                      report.documentName = QStringLiteral("SalesReport - Detail");
                      // Formats and the period text change components of the current layout, so
                      // they come after setLayout and loadTemplate, which could replace those
                      // components.
                      SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
                      SetReportComponentText(QStringLiteral("lblCriteria"), periodText(cxDtFrom->value(), cxDtTo->value()),
                                             report);
                      PrintReport(report, QStringLiteral("Sales Report"), true);
                  });
}
