/*
 * Ranks customers by income and prints the result from an in-memory dataset. The constructor
 * builds the dialog, defines the dataset's fields and ties them through a pipeline to a layout
 * made in code; FormShow fills the job types and dates. Executing passes the ticked types, the
 * dates and the rank limit to sales_ranking::Rank, copies the entries into the dataset and prints.
 * The field names in the layout, the dataset and the copying loop have to agree.
 */
#include "shipping/reports/S_SalesRanking.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/reports/JobReportLayoutKit.h"
#include "shipping/reports/SalesRanking.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using platform::db::FieldType;

namespace {

// Builds the layout in code and hands ownership to the caller, which gives it to the report. The
// pipeline name plRanking has to be the one the constructor passes to setPipeline, or the columns
// find no data.
std::unique_ptr<report::ReportLayout> rankingLayout()
{
    using namespace job_layout;
    // The first item of each column is a field of cdsRanking. The widths add up to 266, so
    // widening one column means taking the space from another to keep that total.
    const std::vector<Column> columns = {{"rank", "Rank", "", 12},
                                         {"ac_name", "Customer", "", 62},
                                         {"income", "Income", "", 28, true},
                                         {"cost", "Cost", "", 28, true},
                                         {"destination", "Destinations", "", 50},
                                         {"invoices", "Invoices", "", 60},
                                         {"chargeablewt", "Chargeable Wt.", "", 26, false, "", "0,0"}};
    auto layout = newReport(QStringLiteral("rptSalesRanking"), QStringLiteral("plRanking"), QPageSize::A4, true);
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("Sales Ranking"), width);
    // The detail texts have to exist before the loop below, which finds them by field name.
    columnLines(*layout, columns);
    // Names, destinations and invoices wrap within their columns.
    for (const auto& component : layout->detail.components)
        if (auto* text = dynamic_cast<report::DBTextComponent*>(component.get()))
            if (QStringList{"ac_name", "destination", "invoices"}.contains(text->data.field)) {
                text->wordWrap = true;
                text->stretch = true;
            }
    pageFooter(*layout, width);
    return layout;
}

} // namespace

// The base class is constructed first, so its cxtbsGen can already serve as the parent of the
// controls created in the initialiser list.
TS_SalesRankingForm::TS_SalesRankingForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Sales Ranking"), parent), cxFromDate(new ui::DateEditor(cxtbsGen)),
      cxToDate(new ui::DateEditor(cxtbsGen)), cxChkAll(new QCheckBox(cxtbsGen)), cxLstJobTypes(new QListWidget(cxtbsGen)),
      cxSpnRanks(new QSpinBox(cxtbsGen))
{
    SB->hide();
    cxpgRpts->tabBar()->hide();
    cxpgRpts->addTab(cxtbsGen, windowTitle());
    auto* form = new QFormLayout(cxtbsGen);
    form->addRow(QStringLiteral("From"), cxFromDate);
    form->addRow(QStringLiteral("To"), cxToDate);
    form->addRow(cxChkAll);
    form->addRow(cxLstJobTypes);
    // Numbers below 5 cannot be entered; the preset of 10 lies inside the range.
    cxSpnRanks->setMinimum(5);
    cxSpnRanks->setMaximum(9999);
    cxSpnRanks->setValue(10);
    cxSpnRanks->setSuffix(QStringLiteral(" Ranks"));
    form->addRow(QStringLiteral("Show First"), cxSpnRanks);
    cxChkAll->setTristate(true);
    // Reacts to clicked, not to a state change, so setting the box from code does not touch the
    // job types. With three states, a click moves from unchecked to partial, then checked, then
    // back to unchecked.
    connect(cxChkAll, &QCheckBox::clicked, this, [this] { cxChkAllClick(); });

    // These definitions are what CreateDataSet builds from at each run. The invoices and
    // destinations are memos because they hold joined lists of no fixed length; ac_code is filled
    // but has no column in the layout.
    cdsRanking.AddField(QStringLiteral("ac_code"), FieldType::String, 8);
    cdsRanking.AddField(QStringLiteral("ac_name"), FieldType::String, 100);
    cdsRanking.AddField(QStringLiteral("income"), FieldType::Currency);
    cdsRanking.AddField(QStringLiteral("cost"), FieldType::Currency);
    cdsRanking.AddField(QStringLiteral("invoices"), FieldType::Memo);
    cdsRanking.AddField(QStringLiteral("chargeablewt"), FieldType::Float);
    cdsRanking.AddField(QStringLiteral("destination"), FieldType::Memo);
    cdsRanking.AddField(QStringLiteral("rank"), FieldType::Integer);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsRanking);
    rptSalesRanking = std::make_unique<report::Report>(rankingLayout());
    // The report gets a plain pointer here; pipeline_ keeps the ownership.
    rptSalesRanking->setPipeline(QStringLiteral("plRanking"), pipeline_.get());
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    FormShow();
}

TS_SalesRankingForm::~TS_SalesRankingForm() = default;

// Loads the job types of the open year and presets the dates. Calling it again discards the user's
// ticks and dates.
void TS_SalesRankingForm::FormShow()
{
    cxLstJobTypes->clear();
    QSqlQuery types = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT JOB_TYPE, JOB_DESC FROM S_JOBNO WHERE FIN_YR_CODE = ? ORDER BY JOB_DESC"),
        {gvFinYrCode});
    while (types.next()) {
        auto* item = new QListWidgetItem(types.value(1).toString().trimmed(), cxLstJobTypes);
        // The key travels with the item, trimmed, because cxbtnExecuteClick passes it on to the
        // ranking; the visible text is only the description.
        item->setData(Qt::UserRole, types.value(0).toString().trimmed());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item joined the list when it was constructed, so the count is already 1 for the
        // first one: that type starts ticked and the others do not.
        item->setCheckState(cxLstJobTypes->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
    // cxChkAllClick relies on a current row, so the first one is made current.
    cxLstJobTypes->setCurrentRow(0);
    const TdmAccounts& accounts = dmAccounts();
    const QDate from = accounts.AC_TrStDate();
    const QDate to = accounts.AC_TrEnDate() >= QDate::currentDate() ? gvWorkDate : accounts.AC_TrEnDate();
    cxFromDate->setValue(from);
    // Should the working date lie before the start of the year, both dates become the start.
    cxToDate->setValue(from > to ? from : to);
}

// The current row ends up ticked whatever the state. With types A, B and C and B current, checked
// ticks all three, unchecked leaves only B, and partial ticks B while A and C keep what they had.
// A click therefore cannot clear the list while a row is current.
void TS_SalesRankingForm::cxChkAllClick()
{
    const Qt::CheckState state = cxChkAll->checkState();
    for (int i = 0; i < cxLstJobTypes->count(); ++i) {
        QListWidgetItem* item = cxLstJobTypes->item(i);
        if (item == cxLstJobTypes->currentItem())
            item->setCheckState(Qt::Checked);
        else if (state != Qt::PartiallyChecked)
            item->setCheckState(state);
    }
}

// Ranks afresh on every call, then prints. Without a ticked type it stops with a message before
// anything is changed.
void TS_SalesRankingForm::cxbtnExecuteClick()
{
    QStringList ticked;
    for (int i = 0; i < cxLstJobTypes->count(); ++i)
        if (cxLstJobTypes->item(i)->checkState() == Qt::Checked)
            ticked << cxLstJobTypes->item(i)->data(Qt::UserRole).toString();
    if (ticked.isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please select a Job Type"));
        return;
    }
    cxbtnCancel->setEnabled(false);
    // Its destructor enables the cancel button again on every way out, including an exception from
    // the ranking or the printing.
    struct Enable
    {
        QPushButton* close;
        ~Enable() { close->setEnabled(true); }
    } enable{cxbtnCancel};
    // The ranking finishes before the dataset is rebuilt, so if it throws, the rows of the
    // previous run are not touched.
    const std::vector<sales_ranking::Entry> entries =
        sales_ranking::Rank(AccountsConnection(), cxFromDate->value(), cxToDate->value(), ticked, cxSpnRanks->value());
    cdsRanking.CreateDataSet();
    for (const sales_ranking::Entry& e : entries) {
        cdsRanking.Append();
        cdsRanking.FieldByName(QStringLiteral("ac_code")).SetValue(e.acCode);
        cdsRanking.FieldByName(QStringLiteral("ac_name")).SetValue(e.acName);
        cdsRanking.FieldByName(QStringLiteral("income")).SetValue(e.income);
        cdsRanking.FieldByName(QStringLiteral("cost")).SetValue(e.cost);
        cdsRanking.FieldByName(QStringLiteral("invoices")).SetValue(e.invoices.join(QStringLiteral(", ")));
        cdsRanking.FieldByName(QStringLiteral("destination")).SetValue(e.destinations.join(QStringLiteral(", ")));
        // Blank, not nought, for a customer without weight.
        cdsRanking.FieldByName(QStringLiteral("chargeablewt")).SetValue(e.chargeableWt != 0 ? QVariant(e.chargeableWt) : QVariant());
        cdsRanking.FieldByName(QStringLiteral("rank")).SetValue(e.rank);
        cdsRanking.Post();
    }
    // Appending leaves the dataset on its last row; the report should start from the first.
    cdsRanking.First();
    const QString format = platform::db::DateDisplayFormat();
    // The range is written into the layout at each run, since the same report object is reused
    // with other dates.
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           cxFromDate->value().toString(format) + QStringLiteral(" - ") + cxToDate->value().toString(format),
                           *rptSalesRanking);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *rptSalesRanking);
    PrintReport(*rptSalesRanking, windowTitle(), false);
}
