/*
 * Asks for all airlines or a single one and prints the air waybill stock numbers that have not
 * come back. The radio buttons decide whether the name editor and its button can be used, the
 * picker puts an airline name in the editor, and Execute turns that name into a FLIGHTKEY for the
 * report. Picker and Execute both look names up in the shared list cdsAirLineL2, so the
 * constructor opens it before either can run.
 */
#include "shipping/jobs/S_AWBNRRptDlg.h"

#include "app/base/ReportOutput.h"
#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/AwbReports.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

TS_AWBNRRptDlgForm::TS_AWBNRRptDlgForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Airwaybills - Not Returned"), parent),
      report_(std::make_unique<TAwbNotReturnedReport>())
{
    auto* airlines = new QGroupBox(QStringLiteral("Airline"), cxtbsGen);
    auto* choices = new QHBoxLayout(airlines);
    rbAll = new QRadioButton(QStringLiteral("All"), airlines);
    rbSelected = new QRadioButton(QStringLiteral("Selected"), airlines);
    choices->addWidget(rbAll);
    choices->addWidget(rbSelected);
    rbAll->setChecked(true);
    cxbtnedtAirline = new QLineEdit(cxtbsGen);
    btnAirline = new QToolButton(cxtbsGen);
    btnAirline->setText(QStringLiteral("..."));
    auto* editor = new QHBoxLayout;
    editor->addWidget(cxbtnedtAirline, 1);
    editor->addWidget(btnAirline);
    auto* form = new QFormLayout(cxtbsGen);
    form->addRow(airlines);
    form->addRow(QStringLiteral("Airline Name"), editor);
    cxpgRpts->addTab(cxtbsGen, QStringLiteral("General"));
    cxpgRpts->tabBar()->hide();

    // The signal clicked comes from the user only, not from setChecked, so ticking "All" above
    // runs no handler and the constructor calls cxRgAirlineClick itself at its end.
    for (QRadioButton* choice : {rbAll, rbSelected})
        connect(choice, &QRadioButton::clicked, this, [this] { ui::Guarded([this] { cxRgAirlineClick(); }); });
    connect(btnAirline, &QToolButton::clicked, this,
            [this] { ui::Guarded([this] { cxbtnedtAirlinePropertiesButtonClick(); }); });
    bindExecute([this] { cxbtnExecuteClick(); });

    FormCreate();
    // The list belongs to the shared lookup module and may be open already; it is then used as it
    // stands.
    platform::db::ClientDataSet& airlineList = dmShippingLkp().cdsAirLineL2;
    if (!airlineList.Active())
        airlineList.Open();
    cxRgAirlineClick();
}

TS_AWBNRRptDlgForm::~TS_AWBNRRptDlgForm() = default;

// Every click empties the name, even a second click on "Selected", so no earlier choice lingers in
// the disabled editor.
void TS_AWBNRRptDlgForm::cxRgAirlineClick()
{
    cxbtnedtAirline->clear();
    cxbtnedtAirline->setEnabled(rbSelected->isChecked());
    btnAirline->setEnabled(rbSelected->isChecked());
}

void TS_AWBNRRptDlgForm::cxbtnedtAirlinePropertiesButtonClick()
{
    QVariant name;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT SHORTNAME, AIRLINE, IATACODE, AGENTCODE FROM S_AIRLINE ORDER BY AIRLINE"),
            QStringLiteral("AIRLINE"), AccountsConnection(), name, QStringLiteral("AIRLINE"), QStringLiteral("AWBNRRpt"),
            QStringLiteral("1")))
        return;
    // Looking a name up to get the same name back is a test of existence: a picked airline is
    // taken only if the list that Execute searches has it too.
    const platform::db::ClientDataSet& airlineList = dmShippingLkp().cdsAirLineL2;
    if (!name.isNull() && !airlineList.Lookup(QStringLiteral("AIRLINE"), {name}, QStringLiteral("AIRLINE")).isNull())
        cxbtnedtAirline->setText(name.toString());
}

void TS_AWBNRRptDlgForm::cxbtnExecuteClick()
{
    QVariant flightKey;
    if (rbSelected->isChecked()) {
        // A name typed by hand that names no airline finds nothing.
        flightKey = dmShippingLkp().cdsAirLineL2.Lookup(QStringLiteral("AIRLINE"), {cxbtnedtAirline->text().trimmed()},
                                                        QStringLiteral("FLIGHTKEY"));
        // A null key is what "All" passes on, so an unmatched name must become 0 or it would be
        // taken for that choice.
        if (flightKey.isNull())
            flightKey = 0;
    }
    if (!report_->Open(flightKey)) {
        ShowNoRecordsFound();
        return;
    }
    PrintReportEx(report_->Prepare(QDate::currentDate()), false);
}
