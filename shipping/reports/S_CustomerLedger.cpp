/*
 * Lets the user pick one customer and a period and prints that account's ledger. The constructor
 * fills the dates and the customer list; Execute checks the choice, opens the rows through the
 * CustomerLedger member and prints the report that member builds.
 */
#include "shipping/reports/S_CustomerLedger.h"

#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QTabWidget>

TS_CustomerLedgerForm::TS_CustomerLedgerForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Customer Ledger"), parent)
{
    auto* form = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    cxtbsGen->setLayout(form);
    cxLkpCustomer = new QComboBox(cxtbsGen);
    cxLkpCustomer->setMinimumWidth(300);
    form->addRow(QStringLiteral("Customer"), cxLkpCustomer);
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    report_dialogs::YearToWorkDate(cxDtFrom, cxDtTo);
    // If the default end falls before the start, the end is raised to it: 1 April to 20 March
    // becomes the single day 1 April.
    if (cxDtTo->value() < cxDtFrom->value())
        cxDtTo->setValue(cxDtFrom->value());
    platform::db::ClientDataSet& customers = dmShipping().cdsCustomerL;
    ReopenDataSet(customers);
    report_dialogs::FillChoices(cxLkpCustomer, customers, "AC_CODE", "AC_NAME");
    // Filling a combo box selects its first entry, so the selection is cleared to make the user
    // choose an account.
    cxLkpCustomer->setCurrentIndex(-1);
}

void TS_CustomerLedgerForm::cxbtnExecuteClick()
{
    const QString customer = cxLkpCustomer->currentData().toString();
    if (cxLkpCustomer->currentIndex() < 0 || customer.isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please select a customer!"));
        return;
    }
    // The dates are read once, so the rows and the report use the same period.
    const QDate from = cxDtFrom->value();
    const QDate to = cxDtTo->value();
    PrintRegister([&] { return ledger.Open(customer, from, to); },
                  [&] {
                      report::Report& report = ledger.Report(cxLkpCustomer->currentText(), from, to);
                      PrintReport(report, QStringLiteral("Customer Ledger"), true);
                  });
}
