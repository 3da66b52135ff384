/*
 * Takes the settings a voucher screen leaves behind and turns them into a finished print: which
 * components show, which device is used and which file results. The setters run first, then a
 * PrintVoucher call adjusts the report, routes it, prints it and finally records and opens the
 * written file. Settings stay in force between prints, so a caller must set whatever should differ
 * from the last one. The print-dialog choice also lives in a global, which is set for the duration
 * of a print. Both constructors build the datasets before the first module becomes the one that
 * dmFinRpt() returns.
 */
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/FileProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/report/RtmFormat.h"

#include <QFileInfo>
#include <stdexcept>
#include <QSqlQuery>

using platform::db::ClientDataSet;

namespace {
// Not owned here. Only the first module registers, and only the registered one clears the pointer
// when destroyed, so a second module can come and go without disturbing the program's.
TdmFinRpt* instance = nullptr;
}

TdmFinRpt::TdmFinRpt(TdmAccounts& accounts, QObject* parent)
    : QObject(parent), openWrittenFile(HandOverWrittenFile), accounts_(accounts)
{
    build();
    if (!instance)
        instance = this;
}

// accounts_ refers to the object ownAccounts_ holds, so ownAccounts_ must stay declared before it
// in the class: members are initialised in declaration order, and the other way round a pointer
// not yet set would be dereferenced.
TdmFinRpt::TdmFinRpt(QObject* parent)
    : QObject(parent), openWrittenFile(HandOverWrittenFile), ownAccounts_(std::make_unique<TdmAccounts>()),
      accounts_(*ownAccounts_)
{
    build();
    if (!instance)
        instance = this;
}

TdmFinRpt& dmFinRpt()
{
    if (!instance)
        throw std::logic_error("The financial-report data module was not created.");
    return *instance;
}

// Called before the instance is registered, so dmFinRpt() never returns a module whose sets are
// still unbuilt.
void TdmFinRpt::build()
{
    buildVoucherSets();
    buildPdcSets();
    buildCommissionSet();
    buildLedgerSets();
    buildVoucherDetailSets();
    buildPjvSets();
    buildChartSets();
    buildPartySets();
    buildAssetSets();
    buildLedgerDetailSets();
    buildTransListSets();
    buildJobCostSets();
}

TdmFinRpt::~TdmFinRpt()
{
    if (instance == this)
        instance = nullptr;
}

void TdmFinRpt::SetVchTranCode(int value)
{
    vchTranCode_ = value;
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT TRAN_NAME_AC FROM TRANCTRL WHERE TRAN_CODE=:TRAN_CODE"),
                                        {{QStringLiteral("TRAN_CODE"), value}});
    // An unknown code or a NULL name leaves an empty string, not the name of the type set before.
    vchTranName_ = query.next() && !query.value(0).isNull() ? query.value(0).toString() : QString();
}

void TdmFinRpt::SetVchRtmName(const QString& templateName)
{
    // An empty template name gives a path ending in '/', whose file name part is empty; the
    // loading code tests for that before it looks for a file.
    vchRtmName_ = gvACReportsPath + QLatin1Char('/') + templateName;
}

void TdmFinRpt::SetSendOutput(const QString& value)
{
    sendOutput_ = value;
    // Only the module's own flag changes here; gvShowPrintDialog keeps its value until a print
    // copies the report's flag into it.
    showDialog_ = true;
}

void TdmFinRpt::SetSendOutput(const QString& value, bool showDialog)
{
    sendOutput_ = value;
    showDialog_ = showDialog;
    gvShowPrintDialog = showDialog;
}

// Order matters: a template file wins over the built-in layout of the same name, and builtIn is
// not called once a file has loaded. The built-in match ignores case and the last extension, so
// "typea.rtm" finds a layout named "TypeA". An empty name, or one that matches neither, ends in
// the exception.
void TdmFinRpt::loadVoucherTemplate(report::Report& report,
                                    const std::function<std::unique_ptr<report::ReportLayout>()>& builtIn)
{
    const QFileInfo file(vchRtmName_);
    const QString name = file.fileName();
    if (!name.isEmpty() && report.loadTemplate(file.path(), name))
        return;
    // No file of the name: the module's own layout of that name stands in for it.
    if (builtIn && !name.isEmpty() && file.completeBaseName().compare(builtIn()->name, Qt::CaseInsensitive) == 0) {
        // Read as the designer reads it, so that what it opens is what prints.
        report.setLayout(report::readTemplate(BuiltInVoucherLayoutRtm(file.completeBaseName())));
        return;
    }
    throw EZnException(QStringLiteral("Report template missing.."));
}

// Each component is set either way, shown or hidden, so a report object that is printed again
// follows the current settings and not those of its last print.
void TdmFinRpt::showPrintComponents(report::Report& report) const
{
    SetReportComponentVisible(QStringLiteral("FinYr"), printFinYr_, report);
    SetReportComponentVisible(QStringLiteral("PrintDate"), printDateTime_, report);
    SetReportComponentVisible(QStringLiteral("PageNo"), printPageNo_, report);
    for (const char* name : {"CompanyName", "Address1", "Address2", "Address3", "CompanyLogo"})
        SetReportComponentVisible(QLatin1String(name), printCompDet_, report);
    SetReportComponentVisible(QStringLiteral("AddlNarr"), printAddlNarr_, report);
    for (const char* name : {"NarrationH1", "NarrationH2", "NarrationD1"})
        SetReportComponentVisible(QLatin1String(name), printNarr_, report);
}

// The names are compared exactly, case included; an empty or unrecognised value goes to the
// screen. The caller picks the spreadsheet device because the two PrintVoucher forms use different
// ones, Xls and Xlsx.
void TdmFinRpt::routeOutput(report::Report& report, const QString& excelDevice) const
{
    namespace devices = report::devices;
    report.showPrintDialog = false;
    if (sendOutput_ == QLatin1String("Printer")) {
        report.device = devices::Printer;
        report.showPrintDialog = showDialog_;
    } else if (sendOutput_ == QLatin1String("PDF"))
        report.device = devices::Pdf;
    else if (sendOutput_ == QLatin1String("MS Excel") || sendOutput_ == QLatin1String("Excel"))
        report.device = excelDevice;
    else if (sendOutput_ == QLatin1String("MS Word"))
        report.device = devices::Rtf;
    else
        report.device = devices::Screen;
}

void TdmFinRpt::openFileOutput(const report::Report& report)
{
    namespace devices = report::devices;
    // Cleared first, so that a screen or printer run does not leave an earlier print's file in
    // LastOutputFile().
    lastOutputFile_.clear();
    if (report.device == devices::Screen || report.device == devices::Printer)
        return;
    // The file the print wrote: the standard output chose its name.
    lastOutputFile_ = report.fileName;
    // The handler may be empty: the path is then recorded but nothing is opened.
    if (openWrittenFile)
        openWrittenFile(lastOutputFile_);
}

void TdmFinRpt::PrintVoucher(report::Report& report)
{
    // The caller's layout is its own built-in one: the template file replaces it only when the
    // file is there.
    const QFileInfo file(vchRtmName_);
    if (!file.fileName().isEmpty())
        report.loadTemplate(file.path(), file.fileName());
    // Must follow the template load, since visibility and formats apply to the components of the
    // layout that will actually print.
    showPrintComponents(report);
    SetReportDrCrFormats(accounts_.AC_BaseCurrency(), report);
    routeOutput(report, report::devices::Xls);
    // The standard output reads the dialog flag for the printer.
    const bool dialog = gvShowPrintDialog;
    gvShowPrintDialog = report.showPrintDialog;
    PrintReportEx(report, true);
    gvShowPrintDialog = dialog;
    openFileOutput(report);
}

void TdmFinRpt::PrintVoucher(report::Report& report, const QString& currCode, const QString& toEmailAddr,
                             const QString& toName)
{
    // This form does not consult vchRtmName_, so the report must arrive with its layout already in
    // place.
    showPrintComponents(report);
    SetReportAmountFormats(QStringLiteral("Amount"), currCode, report);
    SetReportComponentText(QStringLiteral("AgainstVoucher"), againstVch_, report);
    routeOutput(report, report::devices::Xlsx);
    report.documentName = vchTranName_;
    const bool dialog = gvShowPrintDialog;
    gvShowPrintDialog = report.showPrintDialog;
    try {
        EmailReport(report, vchTranName_, toEmailAddr, toName, true);
    } catch (...) {
        // Restored on failure too, so a failed e-mail does not pass this print's dialog choice on
        // to the next one.
        gvShowPrintDialog = dialog;
        throw;
    }
    gvShowPrintDialog = dialog;
    openFileOutput(report);
}

report::DataPipeline& TdmFinRpt::keepPipeline(std::unique_ptr<report::DataPipeline> pipeline)
{
    // The returned reference survives growth of the list, because the vector moves the owning
    // pointers and not the pipelines.
    listPipelines_.push_back(std::move(pipeline));
    return *listPipelines_.back();
}

report::DataPipeline& TdmFinRpt::pipelineOf(ClientDataSet& dataSet)
{
    return keepPipeline(std::make_unique<report::ClientDataSetPipeline>(dataSet));
}
