/*
 * Asks for a period, a department and a party, and prints the matching register from the shared
 * ShippingRegisters. The job type of the chosen department decides between imports, exports and
 * miscellaneous, and all three routes end in showPerformance. That method opens the rows, adapts
 * the register's report to the variant and prints it. The party list comes from a lookup dataset
 * shared through dmShippingLkp.
 */
#include "shipping/reports/S_CustPerfomRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "platform/db/DateFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QTabWidget>

using namespace register_dialogs;
using Performance = ShippingRegisters::Performance;

TS_CustPerfomRptDlgForm::TS_CustPerfomRptDlgForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Customer Perfomance"), parent)
{
    auto* form = new QFormLayout(cxtbsGen);
    cxDtFrom = new ui::DateEditor(cxtbsGen);
    cxDtTo = new ui::DateEditor(cxtbsGen);
    cxLkpCBDepartment = DepartmentBox(cxtbsGen);
    cxExtLkpcbConsingnee = new QComboBox(cxtbsGen);
    cxExtLkpcbConsingnee->setMinimumWidth(240);
    form->addRow(QStringLiteral("From"), cxDtFrom);
    form->addRow(QStringLiteral("To"), cxDtTo);
    form->addRow(QStringLiteral("Department"), cxLkpCBDepartment);
    form->addRow(QStringLiteral("Shipper/Consignee"), cxExtLkpcbConsingnee);
    cxpgRpts->addTab(cxtbsGen, QString());
    bindExecute([this] { cxbtnExecuteClick(); });
    // FormCreate comes last because it writes to the date editors and the party box created above.
    FormCreate();
}

TS_CustPerfomRptDlgForm::~TS_CustPerfomRptDlgForm() = default;

void TS_CustPerfomRptDlgForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    const QDate today = QDate::currentDate();
    // The parties are read afresh as long as today is not past the accounts' end date. After that
    // date the rows already open are used as they are, and fillParties opens the set only if it is
    // closed.
    if (today <= dmAccounts().AC_TrEnDate())
        ReopenDataSet(dmShippingLkp().qryConsigneeL);
    DefaultPeriod(cxDtFrom, cxDtTo);
    fillParties();
}

// The shipping customers by name, after an empty entry that stands for every party.
void TS_CustPerfomRptDlgForm::fillParties()
{
    platform::db::ClientDataSet& parties = dmShippingLkp().qryConsigneeL;
    if (!parties.Active())
        ReopenDataSet(parties);
    cxExtLkpcbConsingnee->clear();
    // The empty entry carries an invalid QVariant, which showPerformance passes on as the party.
    // Being the first item put into an emptied box it also becomes the current one, so the dialog
    // starts with every party.
    cxExtLkpcbConsingnee->addItem(QString(), QVariant());
    const platform::db::Field& key = parties.FieldByName(QStringLiteral("SHIPCUSTKEY"));
    const platform::db::Field& name = parties.FieldByName(QStringLiteral("CUSTNAME"));
    for (int row = 0; row < parties.ViewCount(); ++row)
        cxExtLkpcbConsingnee->addItem(parties.ValueAt(row, name).toString(), parties.ValueAt(row, key));
}

void TS_CustPerfomRptDlgForm::FormShow()
{
    cxpgRpts->tabBar()->hide();
}

void TS_CustPerfomRptDlgForm::showEvent(QShowEvent* event)
{
    TS_BaseRptDlgForm::showEvent(event);
    // The tab bar is hidden again at each show, after the base class has handled the event.
    FormShow();
}

void TS_CustPerfomRptDlgForm::cxbtnExecuteClick()
{
    // The seven job types listed here fall into three groups, for example SI, SL and AI into
    // imports. A department with another job type, or no job type at all, runs no report.
    const QString jobType = ChosenJobType(cxLkpCBDepartment);
    if (QStringList{"SI", "SL", "AI"}.contains(jobType))
        ShowImports();
    else if (QStringList{"SE", "AE"}.contains(jobType))
        ShowExports();
    else if (QStringList{"MI", "LA"}.contains(jobType))
        ShowMisc();
}

void TS_CustPerfomRptDlgForm::ShowImports()
{
    showPerformance(int(Performance::Imports));
}

void TS_CustPerfomRptDlgForm::ShowExports()
{
    showPerformance(int(Performance::Exports));
}

void TS_CustPerfomRptDlgForm::ShowMisc()
{
    showPerformance(int(Performance::Misc));
}

// The variant arrives as an int, so the header can declare this method without including
// ShippingRegisters. The cast back is unchecked, so callers must pass a value made from
// Performance.
void TS_CustPerfomRptDlgForm::showPerformance(int chosen)
{
    const auto variant = Performance(chosen);
    const QString jobType = ChosenJobType(cxLkpCBDepartment);
    ShippingRegisters& registers = dmShippingRegisters();
    const QVariant party = cxExtLkpcbConsingnee->currentData();
    // The first function opens the rows and the second prepares and prints the report. Both
    // capture the locals of this method by reference, so they may only be called before it
    // returns. The job type and party are read once above, while the dates are read from the
    // editors in each function.
    PrintRegister([&] { return registers.OpenCustPerform(variant, jobType, cxDtFrom->value(), cxDtTo->value(), party); },
                  [&] {
                      report::Report& report = registers.Load(registers.CustPerformReport(variant));
                      // Only AE counts as air here; imports and miscellaneous jobs leave the
                      // fields of their reports alone.
                      const bool air = jobType == QLatin1String("AE");
                      if (variant == Performance::Exports) {
                          // The air export houses carry their pieces, volume and charge under other names.
                          const std::pair<const char*, const char*> fields[] = {
                              {"dbCPPkgs", air ? "NO_OF_PACKAGES" : "NO_PACKAGES"},
                              {"dbCPUnit", air ? "UNIT" : "MUNIT"},
                              {"dbCPVolume", air ? "TOTAL_VOLUME" : "MEASUREMENT"},
                              {"dbCPCharge", air ? "CHARGE" : "COLLECT_CHARGE"}};
                          // All four components are set for sea as well as for air, so the result
                          // does not depend on what an earlier run left in the report. For AE
                          // dbCPPkgs reads NO_OF_PACKAGES, for SE it reads NO_PACKAGES.
                          for (const auto& [component, field] : fields)
                              SetReportComponentDataField(QLatin1String(component), QLatin1String(field), report);
                      }
                      // The suffix completes the component names: imports write to
                      // lblHeadCustPerfIMP and lblDateCustPerfIMP. The spelling, with "Misc" in
                      // mixed case, belongs to the names in the reports and must change together
                      // with them.
                      const char* suffix = variant == Performance::Imports   ? "IMP"
                                           : variant == Performance::Exports ? "EXP"
                                                                             : "Misc";
                      const QString format = platform::db::DateDisplayFormat();
                      // Imports and exports are headed by the department as shown in the box, the
                      // miscellaneous report by a fixed title.
                      SetReportComponentText(QStringLiteral("lblHeadCustPerf") + QLatin1String(suffix),
                                             variant == Performance::Misc
                                                 ? QStringLiteral("Customer Performance Report - Miscellaneous")
                                                 : cxLkpCBDepartment->currentText(),
                                             report);
                      SetReportComponentText(QStringLiteral("lblDateCustPerf") + QLatin1String(suffix),
                                             QStringLiteral("From ") + cxDtFrom->value().toString(format) +
                                                 QStringLiteral(" To ") + cxDtTo->value().toString(format),
                                             report);
                      PrintReport(report, windowTitle(), true);
                  });
}
