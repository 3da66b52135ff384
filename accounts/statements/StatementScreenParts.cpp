/*
 * Gives the statement screens their lists and routes their printing. LoadStatementPeriods fills
 * the list and its vector side by side, so a list index finds its period. For a print,
 * StatementPipelines::bind connects the data to the report and StatementOutputBox::prepare sets
 * its device and drill-downs; both act on a report that the caller passes in.
 */
#include "accounts/statements/StatementScreenParts.h"

#include "app/shared/FormHost.h"
#include "app/shared/FormSender.h"
#include "app/shared/SqlParams.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

std::vector<FinSchedule> LoadFinSchedules(const QSqlDatabase& db, const QString& plBs)
{
    QSqlQuery query = ExecuteWithParams(
        db, QStringLiteral("SELECT FINSCHKEY, FINSCHDESC FROM FINSCH WHERE PL_BS = :PL_BS ORDER BY FINSCHKEY"),
        {{QStringLiteral("PL_BS"), plBs}});
    std::vector<FinSchedule> schedules;
    while (query.next())
        schedules.push_back({query.value(0).toInt(), query.value(1).toString()});
    return schedules;
}

// Entries are added after whatever the list already holds, so it must arrive empty if its indexes
// are to match the returned vector.
std::vector<FinSchedule> OfferSchedules(QComboBox& list, QWidget& screen, const QSqlDatabase& db, const QString& plBs,
                                        const QString& noneMessage)
{
    std::vector<FinSchedule> schedules = LoadFinSchedules(db, plBs);
    for (const FinSchedule& s : schedules)
        list.addItem(s.name, s.key);
    // The zero delay lets the caller finish first, since the message and the close wait for the
    // event loop. The screen is also the timer's context, so nothing runs if it is destroyed
    // before then; the message is captured by value because the caller's string may be gone.
    if (schedules.empty())
        QTimer::singleShot(0, &screen, [&screen, noneMessage] {
            ui::ShowInformation(noneMessage);
            screen.close();
        });
    return schedules;
}

void ConnectStatementButtons(QWidget& screen, QPushButton& close, QPushButton& openReport)
{
    QObject::connect(&close, &QPushButton::clicked, &screen, &QWidget::close);
    QObject::connect(&openReport, &QPushButton::clicked, &screen, [] { OpenSavedReports(); });
}

// details_ is built from the other two pipelines, so lines_ and accounts_ must stay declared
// before it in the class: members are built in that order and destroyed in reverse.
StatementPipelines::StatementPipelines(platform::db::ClientDataSet& lines, platform::db::ClientDataSet& accounts)
    : lines_(std::make_unique<report::ClientDataSetPipeline>(lines)),
      accounts_(std::make_unique<report::ClientDataSetPipeline>(accounts)),
      details_(std::make_unique<report::DetailPipeline>(
          *lines_, *accounts_,
          std::vector<report::DetailPipeline::Link>{{QStringLiteral("PARENT_CODE"), QStringLiteral("PARENT_CODE")}}))
{
}

// Defined here because the header only forward-declares the pipeline types, and unique_ptr needs
// them complete to delete them.
StatementPipelines::~StatementPipelines() = default;

// The report gets plain pointers while ownership stays here, so this object has to outlive the
// report's use of them.
void StatementPipelines::bind(report::Report& report) const
{
    report.setPipeline(QStringLiteral("PLBSPipeline"), lines_.get());
    report.setPipeline(QStringLiteral("DetailsPipeline"), details_.get());
}

std::vector<StatementPeriod> LoadStatementPeriods(QComboBox& list, const QSqlDatabase& db, int finYrCode,
                                                  const QDate& today, const QDate& yearStart)
{
    std::vector<StatementPeriod> periods;
    list.clear();
    for (QSqlQuery q = platform::db::execute(db,
                                             QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) "
                                                            "FROM PERIODS WHERE FIN_YR_CODE = ? ORDER BY PERIOD"),
                                             {finYrCode});
         q.next();) {
        periods.push_back({q.value(0).toDate(), q.value(1).toDate()});
        list.addItem(periods.back().start.toString(QStringLiteral("MMMM yyyy")));
    }
    if (periods.empty())
        return periods;
    const QDate first(today.year(), today.month(), 1);
    // With periods from January to December 2024, a today of 10 March 2025 matches no start and
    // selects index 11, while a today in 2023 selects 0. A match found below overrides this
    // fallback.
    int index = first >= yearStart ? int(periods.size()) - 1 : 0;
    for (size_t i = 0; i < periods.size(); ++i)
        if (periods[i].start == first)
            index = int(i);
    list.setCurrentIndex(index);
    return periods;
}

StatementOutputBox::StatementOutputBox(QPushButton& action, QWidget* parent)
    : QGroupBox(QStringLiteral("Output Report to"), parent), action_(action)
{
    rbScreen = new QRadioButton(QStringLiteral("Screen"), this);
    rbPrinter = new QRadioButton(QStringLiteral("Printer"), this);
    rbExcel = new QRadioButton(QStringLiteral("Excel"), this);
    rbScreen->setChecked(true);
    chkExpanded = new QCheckBox(QStringLiteral("Expanded"), this);
    chkSaveReport = new QCheckBox(QStringLiteral("Save Report"), this);
    chkSaveReport->setToolTip(QStringLiteral("Save Report in PDF Format"));
    auto* devices = new QHBoxLayout;
    // Radio buttons with one parent exclude each other, so a change toggles two of them and
    // deviceChosen runs twice; it may therefore only derive the caption from the current state.
    for (QRadioButton* b : {rbScreen, rbPrinter, rbExcel}) {
        devices->addWidget(b);
        connect(b, &QRadioButton::toggled, this, &StatementOutputBox::deviceChosen);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(devices);
    layout->addWidget(chkExpanded);
    layout->addWidget(chkSaveReport);
    // rbScreen was checked before the signals were connected, so the first caption has to be set
    // by hand.
    deviceChosen();
}

QString StatementOutputBox::device() const
{
    if (rbPrinter->isChecked())
        return report::devices::Printer;
    if (rbExcel->isChecked())
        return report::devices::Xlsx;
    return report::devices::Screen;
}

bool StatementOutputBox::saving() const
{
    return chkSaveReport->isChecked();
}

void StatementOutputBox::deviceChosen()
{
    action_.setText(rbPrinter->isChecked() ? QStringLiteral("Print")
                                           : rbExcel->isChecked() ? QStringLiteral("Generate") : QStringLiteral("Preview"));
}

void StatementOutputBox::prepare(report::Report& report) const
{
    // Saving outranks the device, so Printer together with "Save Report" gives Pdf. The tag and
    // the drill-downs are reset so that a report object used again carries neither over from its
    // former run.
    report.device = saving() ? report::devices::Pdf : device();
    report.tag = 0;
    report.drillDowns = {};
    for (auto* drill : report.layout().componentsNamedAs<report::SubReportComponent>(QStringLiteral("AccountsSubReport")))
        drill->expanded = chkExpanded->isChecked();
}

void OpenSavedReports()
{
    // Without a host there is nothing to open the viewer in, and the call does nothing.
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(QStringLiteral("PDF Viewer"), 417));
}
