/*
 * Builds the registers' reports once and prepares each for printing. The constructor creates the
 * reports, adds the calculated fields, wraps the row sets in named pipelines and gives each report
 * a layout bound to them. Before a print, Load resets the layout, applies a template, binds again
 * and remembers the report in printing_. As rows are then traversed, the pipeline handlers read
 * the current row and write captions into that report, so Load must come before printing.
 */
#include "shipping/reports/ShippingRegisters.h"

#include "app/shared/ReportFolders.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/reports/RegisterLayouts.h"
#include "shipping/reports/ShippingReportModule.h"

#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using report::Report;

// The match is exact and case-sensitive: "SE" gives Sea, while "se" or "SE " gives None, so
// callers pass the type already trimmed and in capitals.
JobTables JobTablesOf(const QString& jobType)
{
    static const QStringList sea = {"SI", "SE", "SF", "SL", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};
    static const QStringList air = {"AI", "AE", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    static const QStringList misc = {"LA", "MI", "M1", "M2", "M3", "M4"};
    if (sea.contains(jobType))
        return JobTables::Sea;
    if (air.contains(jobType))
        return JobTables::Air;
    if (misc.contains(jobType))
        return JobTables::Misc;
    return JobTables::None;
}

namespace {

// Trimmed so that codes padded with blanks still equal the short literals and hash keys they are
// compared with.
QString text(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).AsString().trimmed();
}

// The labels of that name in the report being printed; a template without one shows nothing.
void setLabels(Report* report, const char* name, const QString& value)
{
    // printing_ is null until the first Load, and a traversal before then changes no label. The
    // labels are searched for at each call because Load replaces the layout, so a kept pointer
    // could go stale.
    if (!report)
        return;
    for (auto* label : report->layout().componentsNamedAs<report::LabelComponent>(QLatin1String(name)))
        label->text = value;
}

// Any other status gives empty text, which also clears the caption left by the row before.
QString jobStatusText(const QString& status)
{
    if (status == QLatin1String("O"))
        return QStringLiteral("Open");
    if (status == QLatin1String("C"))
        return QStringLiteral("Closed");
    return QString();
}

} // namespace

ShippingRegisters::ShippingRegisters()
{
    // The reports must exist before the layout table below takes their raw pointers.
    for (auto* r : {&RptSeaJobList, &RptAirJobList, &RptMiscJobList, &RptJobStat, &RptJobNAcc, &RptCustPerformImp,
                    &RptCustPerformExp, &RptCustPerformMisc, &RptDailySales, &RptTonnageAir, &RptTonnageSea,
                    &RptTonnageMisc, &RptJobCharges, &RptJobchargesSumm, &RptAWBStock, &RptAWBStockSumm})
        *r = std::make_unique<Report>();
    for (ClientDataSet* set : {&cdsSeaJobList, &cdsAirJobList, &cdsMiscJobList, &cdsJobStat, &cdsJobStatInv, &cdsJobStatSum,
                               &cdsJobStatGtotal, &cdsJobNAcc, &cdsCustPerformImp, &cdsCustPerformExp,
                               &cdsCustPerformMisc, &cdsDSR, &cdsTonnageAir, &cdsTonnageSea, &cdsTonnageMisc,
                               &cdsJobCharges, &cdsAWBStock, &cdsAWBStockSumm})
        set->SetReadOnly(true);
    // Adds the calculated fields while the sets are still closed.
    rowRules();

    rows("PlSeaJobList", cdsSeaJobList).onTraverse = [this](report::DataPipeline&) {
        setLabels(printing_, "lblseajobStat", jobStatusText(text(cdsSeaJobList, "JOB_STATUS")));
    };
    rows("plAirJobList", cdsAirJobList).onTraverse = [this](report::DataPipeline&) {
        setLabels(printing_, "lblAirjobStat", jobStatusText(text(cdsAirJobList, "JOB_STATUS")));
    };
    rows("plMiscJobList", cdsMiscJobList).onTraverse = [this](report::DataPipeline&) {
        setLabels(printing_, "lblMiscjobStat", jobStatusText(text(cdsMiscJobList, "JOB_STATUS")));
    };
    report::DataPipeline& houses = rows("plJobStat", cdsJobStat);
    // An empty name keeps this plain pipeline out of bind; reports see the invoices only through
    // the detail pipeline built on it.
    report::DataPipeline& invoices = rows("", cdsJobStatInv);
    // Both links are needed: the house with JOB_KEY 40 and SLNO 2 gets just the invoices with 40
    // and 2. Linked by JOB_KEY alone, each house would list the invoices of the whole job.
    pipelines_.emplace_back(QStringLiteral("plJobStatInv"),
                            std::make_unique<report::DetailPipeline>(
                                houses, invoices,
                                std::vector<report::DetailPipeline::Link>{{"JOB_KEY", "JOB_KEY"}, {"SLNO", "SLNO"}}));
    // Totals are linked by job alone, so all houses of a job find the same total rows.
    report::DataPipeline& totals = rows("", cdsJobStatSum);
    pipelines_.emplace_back(QStringLiteral("plJobStatSum"),
                            std::make_unique<report::DetailPipeline>(
                                houses, totals, std::vector<report::DetailPipeline::Link>{{"JOB_KEY", "JOB_KEY"}}));
    rows("plJobStatGtotal", cdsJobStatGtotal);
    // The names come from jobTypeNames_, which Load fills for this report; a type not found there
    // prints a blank caption.
    rows("plJobNAcc", cdsJobNAcc).onTraverse = [this](report::DataPipeline&) {
        setLabels(printing_, "LblJtypeJNAcc", jobTypeNames_.value(text(cdsJobNAcc, "JOB_TYPE")));
    };
    rows("plCustPerformImp", cdsCustPerformImp);
    rows("plCustPerformExp", cdsCustPerformExp);
    rows("plCustPerformMisc", cdsCustPerformMisc);
    rows("plDSR", cdsDSR).onTraverse = [this](report::DataPipeline&) {
        // Codes outside these two tables give empty text: TRAN_CODE 11 prints CN, while an
        // unlisted code leaves the label blank instead of keeping the last row's caption.
        static const QHash<QString, QString> departments = {
            {"SI", "SEA IMPORT"}, {"SE", "SEA EXPORT"}, {"AI", "AIR IMPORT"}, {"AE", "AIR EXPORT"}};
        static const QHash<int, QString> kinds = {{1, "INV"}, {21, "CM"}, {10, "DN"}, {11, "CN"}};
        setLabels(printing_, "LblJtypeDSR", departments.value(text(cdsDSR, "JOB_TYPE")));
        setLabels(printing_, "LblINVDSR", kinds.value(int(cdsDSR.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger())));
    };

    rows("plTonnageAir", cdsTonnageAir);
    rows("plTonnageSea", cdsTonnageSea);
    rows("plTonnageMisc", cdsTonnageMisc);
    rows("plJobCharges", cdsJobCharges);
    rows("plAWBStock", cdsAWBStock);
    rows("plAWBStockSumm", cdsAWBStockSumm);

    const std::pair<Report*, const char*> layouts[] = {
        {RptSeaJobList.get(), "RptSeaJobList"},         {RptAirJobList.get(), "RptAirJobList"},
        {RptMiscJobList.get(), "RptMiscJobList"},       {RptJobStat.get(), "RptJobStat"},
        {RptJobNAcc.get(), "RptJobNAcc"},               {RptCustPerformImp.get(), "RptCustPerformImp"},
        {RptCustPerformExp.get(), "RptCustPerformExp"}, {RptCustPerformMisc.get(), "RptCustPerformMisc"},
        {RptDailySales.get(), "RptDailySales"},         {RptTonnageAir.get(), "RptTonnageAir"},
        {RptTonnageSea.get(), "RptTonnageSea"},         {RptTonnageMisc.get(), "RptTonnageMisc"},
        {RptJobCharges.get(), "RptJobCharges"},         {RptJobchargesSumm.get(), "RptJobchargesSumm"},
        {RptAWBStock.get(), "RptAWBStock"},             {RptAWBStockSumm.get(), "RptAWBStockSumm"}};
    // Load later takes the register's name from this layout, so a report must have one before its
    // first Load. Binding waits until here because the pipelines must all be in the list.
    for (const auto& [report, name] : layouts) {
        report->setLayout(register_layouts::RegisterLayout(QLatin1String(name)));
        bind(*report);
    }
}

ShippingRegisters::~ShippingRegisters() = default;

// Credit notes count negative in the daily sales; a measurement that is not a number counts as
// no volume rather than stopping the job status report.
void ShippingRegisters::rowRules()
{
    cdsDSR.AddCalcField(QStringLiteral("TOTALAMT"), FieldType::Float);
    cdsDSR.OnCalcFields = [](ClientDataSet& ds) {
        Money amount = Money::fromDouble(ds.FieldByName(QStringLiteral("TOTAL_AMOUNT")).AsFloat()) *
                       Money::fromDouble(ds.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat());
        // The sign follows TRAN_ABBREV: an amount of 200 at a rate of 1.5 gives 300, or -300 on a
        // CN row.
        if (text(ds, "TRAN_ABBREV") == QLatin1String("CN"))
            amount = -amount;
        ds.FieldByName(QStringLiteral("TOTALAMT")).SetValue(amount.toDouble());
    };
    cdsJobStat.AddCalcField(QStringLiteral("Volume"), FieldType::Float);
    cdsJobStat.OnCalcFields = [](ClientDataSet& ds) {
        const platform::db::Field* measurement = ds.FindField(QStringLiteral("MEASUREMENT"));
        const QString value = measurement ? measurement->AsString().trimmed() : QString();
        // A missing field or blank measurement leaves Volume unset, unlike unreadable text, which
        // sets it to zero.
        if (value.isEmpty())
            return;
        bool number = false;
        // Read by the default locale's number format, and the whole text must be a number: "12"
        // gives 12, "2x3" gives 0.
        const double volume = QLocale().toDouble(value, &number);
        ds.FieldByName(QStringLiteral("Volume")).SetValue(number ? volume : 0.0);
    };
}

// The returned reference stays valid as pipelines_ grows, since the vector moves the owning
// pointers and not the pipelines. The detail pipelines depend on this.
report::DataPipeline& ShippingRegisters::rows(const char* name, ClientDataSet& set)
{
    pipelines_.emplace_back(QLatin1String(name), std::make_unique<report::ClientDataSetPipeline>(set));
    return *pipelines_.back().second;
}

void ShippingRegisters::bind(Report& report)
{
    for (const auto& [name, pipeline] : pipelines_)
        if (!name.isEmpty())
            report.setPipeline(name, pipeline.get());
}

Report& ShippingRegisters::Load(Report& report)
{
    // Copied before setLayout replaces the layout it is read from. The fresh layout drops whatever
    // an earlier template or print left behind.
    const QString name = report.layout().name;
    report.setLayout(register_layouts::RegisterLayout(name));
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, register_layouts::RegisterTemplate(name));
    // Comes after the template so that the layout finally in use is the one bound.
    bind(report);
    report.documentName = QFileInfo(register_layouts::RegisterTemplate(name)).completeBaseName();
    printing_ = &report;
    // Only this report uses the names, so they are read again at each of its loads. If the lookup
    // set is closed the table stays empty; if a JOB_TYPE repeats, the last JOB_DESC wins.
    if (&report == RptJobNAcc.get()) {
        jobTypeNames_.clear();
        ClientDataSet& types = dmShippingLkp().cdsJobNoL;
        if (types.Active())
            for (int row = 0; row < types.ViewCount(); ++row)
                jobTypeNames_.insert(types.ValueAt(row, types.FieldByName(QStringLiteral("JOB_TYPE"))).toString().trimmed(),
                                     types.ValueAt(row, types.FieldByName(QStringLiteral("JOB_DESC"))).toString());
    }
    return report;
}

// None falls through to the sea rows. JobListReport chooses in the same way, and the two must
// agree, or a report would print a set other than the one filled.
ClientDataSet& ShippingRegisters::JobList(JobTables family)
{
    return family == JobTables::Air ? cdsAirJobList : family == JobTables::Misc ? cdsMiscJobList : cdsSeaJobList;
}

Report& ShippingRegisters::JobListReport(JobTables family)
{
    return family == JobTables::Air ? *RptAirJobList : family == JobTables::Misc ? *RptMiscJobList : *RptSeaJobList;
}

ClientDataSet& ShippingRegisters::CustPerform(Performance variant)
{
    return variant == Performance::Imports ? cdsCustPerformImp
           : variant == Performance::Exports ? cdsCustPerformExp
                                             : cdsCustPerformMisc;
}

Report& ShippingRegisters::CustPerformReport(Performance variant)
{
    return variant == Performance::Imports ? *RptCustPerformImp
           : variant == Performance::Exports ? *RptCustPerformExp
                                             : *RptCustPerformMisc;
}

ShippingRegisters& dmShippingRegisters()
{
    // Casting the pointer gives null for another implementation of the interface, which is then
    // reported as a logic_error with a clear message.
    auto* module = dynamic_cast<ShippingReportModule*>(&dmShippingRpt());
    if (!module)
        throw std::logic_error("the shipping report module is not installed");
    return module->registers();
}
