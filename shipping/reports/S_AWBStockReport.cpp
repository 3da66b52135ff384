/*
 * Prints the airwaybill stock of one airline and waybill type for a period, either in detail or as
 * a summary. The constructor builds the choices and their defaults; cxbtnExecuteClick reads them
 * once, then gives PrintRegister a step that opens the rows and a step that fills in and prints
 * the matching report. The rows and both report layouts belong to the shared ShippingRegisters
 * object, not to this form.
 */
#include "shipping/reports/S_AWBStockReport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ReportDialogKit.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using report_dialogs::DateText;

TS_AWBStockReportForm::TS_AWBStockReportForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Airwaybill Stock Report"), parent)
{
    auto* page = new QVBoxLayout(cxtbsGen);
    auto* form = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    cxLkpAirline = new QComboBox(cxtbsGen);
    cxLkpAirline->setMinimumWidth(240);
    cxAWBType = new QComboBox(cxtbsGen);
    // The number held by each entry, not its caption, goes to the queries as the type; the caption
    // is printed on the report.
    cxAWBType->addItem(QStringLiteral("AWB"), 1);
    cxAWBType->addItem(QStringLiteral("CBV"), 2);
    form->addRow(QStringLiteral("Airline"), cxLkpAirline);
    form->addRow(QStringLiteral("AWB Type"), cxAWBType);
    page->addLayout(form);
    page->addWidget(register_dialogs::Choices(
        cxtbsGen, QString(),
        {QStringLiteral("Issued"), QStringLiteral("Not Issued"), QStringLiteral("Both"), QStringLiteral("Summary")}, 2,
        cxRGOption));
    // Index 3 is "Summary", the last caption in the list above. The click handler compares against
    // these positions, so reordering the captions means changing its numbers as well.
    cxRGOption[3]->setChecked(true);
    page->addStretch();
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    report_dialogs::YearToWorkDate(cxDtFrom, cxDtTo);
    report_dialogs::FillStockAirlines(cxLkpAirline, cdsAirlines);
}

void TS_AWBStockReportForm::cxbtnExecuteClick()
{
    using AwbIssue = ShippingRegisters::AwbIssue;
    ShippingRegisters& registers = dmShippingRegisters();
    const int airline = cxLkpAirline->currentData().toInt();
    const int type = cxAWBType->currentData().toInt();
    const int option = register_dialogs::Chosen(cxRGOption);
    // Taken once and used in both steps below, so the rows opened and the report printed are of
    // the same kind.
    const bool summary = option == 3;
    const QDate from = cxDtFrom->value();
    const QDate to = cxDtTo->value();
    PrintRegister(
        [&] {
            if (summary)
                return registers.OpenAWBStockSumm(airline, type, from, to);
            // Option 0 asks for issued numbers and 1 for those not issued; whatever else remains
            // here, normally 2, asks for both.
            const AwbIssue issued = option == 0 ? AwbIssue::Issued : option == 1 ? AwbIssue::NotIssued : AwbIssue::Both;
            return registers.OpenAWBStock(airline, type, issued, from, to);
        },
        [&] {
            report::Report& report = registers.Load(summary ? *registers.RptAWBStockSumm : *registers.RptAWBStock);
            // The labels are filled on the report that Load has just returned, so this has to
            // follow it. The range reads as the airline's name, the first date and the last date,
            // joined by " - ".
            SetReportComponentText(QStringLiteral("lblDateRange"),
                                   cxLkpAirline->currentText() + QStringLiteral(" - ") + DateText(from) +
                                       QStringLiteral(" - ") + DateText(to),
                                   report);
            SetReportComponentText(QStringLiteral("lblAWBType"), cxAWBType->currentText(), report);
            SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
            PrintReport(report, QStringLiteral("AWB Stock Report"), false);
        });
}
