/*
 * Prints the deliveries of one person for a period, planned or completed, as tiles or as a list.
 * The dialog only gathers the choices; the DeliveryList member reads the rows and builds the
 * report. The rows stay open after printing, so a later change between planned and delivered can
 * work on them until Cancel closes them.
 */
#include "shipping/reports/S_DeliveryList.h"

#include "app/base/ReportOutput.h"
#include "app/shared/Session.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using register_dialogs::Choices;
using register_dialogs::Chosen;

TS_DeliveryListForm::TS_DeliveryListForm(QWidget* parent) : TS_BaseRptDlgForm(QStringLiteral("Delivery List"), parent)
{
    auto* page = new QVBoxLayout(cxtbsGen);
    auto* form = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    cxLkpPerson = new QComboBox(cxtbsGen);
    cxLkpPerson->setMinimumWidth(200);
    cxLkpPerson->addItems(DeliveryList::DeliveryPersons());
    form->addRow(QStringLiteral("Delivery Person"), cxLkpPerson);
    page->addLayout(form);
    page->addWidget(Choices(cxtbsGen, QStringLiteral("Options"),
                            {QStringLiteral("For Delivery"), QStringLiteral("Delivered")}, 2, cxRGOptions));
    page->addWidget(
        Choices(cxtbsGen, QStringLiteral("Report Type"), {QStringLiteral("Tile"), QStringLiteral("List")}, 2, cxRGReportType));
    page->addStretch();
    // A change of choice applies at once to rows already read.
    connect(cxRGOptions[1], &QRadioButton::toggled, this, [this](bool delivered) {
        // Watching the "Delivered" button is enough, because it also signals when the other choice
        // switches it off. Before the first Execute there are no rows to filter, and the choice is
        // read then.
        if (deliveries.cdsDelivery.Active())
            deliveries.ShowDelivered(delivered);
    });
    // Drops every link from the Cancel button to this form before adding its own, so one click
    // does not also run a handler connected by the base class.
    disconnect(cxbtnCancel, nullptr, this, nullptr);
    connect(cxbtnCancel, &QPushButton::clicked, this, &TS_DeliveryListForm::cxbtnCancelClick);
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    // Both ends start at the work date, after FormCreate, so the default is a single day.
    cxDtFrom->setValue(gvWorkDate);
    cxDtTo->setValue(gvWorkDate);
}

void TS_DeliveryListForm::cxbtnExecuteClick()
{
    const bool delivered = Chosen(cxRGOptions) == 1;
    const QDate from = cxDtFrom->value();
    const QDate to = cxDtTo->value();
    // Open must come before Report, and both get the same dates and state, so the report's
    // description fits the rows read.
    deliveries.Open(cxLkpPerson->currentText(), from, to, delivered);
    // Index 0 is "Tile", so the first argument is true for tiles and false for the list.
    PrintReportEx(deliveries.Report(Chosen(cxRGReportType) == 0, from, to, delivered), false);
}

void TS_DeliveryListForm::cxbtnCancelClick()
{
    // Both sets are closed before the base class handles the cancel, so no rows stay open behind
    // it.
    deliveries.cdsDelivery.Close();
    deliveries.cdsCards.Close();
    TS_BaseRptDlgForm::cxbtnCancelClick();
}
