/*
 * Prints or exports the ledger lines between two dates. The period box, or the Today box beside
 * it, sets the From and To editors; openLines binds those dates to the query and opens fdqDaybook.
 * Printing and exporting both start from openLines, so each works on freshly read rows: printing
 * feeds them through pipeline_ into the report, exporting through the hidden grid into a file. The
 * query splits NET_AMOUNT by DR_CR and turns the sign of credits, so a credit line of -500 gives
 * DEBIT 0 and CREDIT 500.
 */
#include "accounts/statements/DayBook.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/DayBookLayouts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/StatementScreens.h"
#include "accounts/statements/WorkbookView.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// Every ledger line of the range; a header discount is a generated line of its voucher like
// any other, so it needs no row of the day book's own.
const QString dayBookLines = QStringLiteral(
    "SELECT L.TRAN_NO, L.VOUCHER_DATE, L.TRAN_ABBREV, L.VOUCHER_NO, L.SERIAL_NO, L.AC_CODE, L.AC_NAME, "
    "L.NARRATION, L.RECONCILED, "
    "CAST(IIF(L.DR_CR = 'D', L.NET_AMOUNT, 0) AS DOUBLE PRECISION) AS DEBIT, "
    "CAST(IIF(L.DR_CR = 'C', -L.NET_AMOUNT, 0) AS DOUBLE PRECISION) AS CREDIT "
    "FROM VI_LEDGER L WHERE L.VOUCHER_DATE BETWEEN :FromDate AND :ToDate "
    "ORDER BY L.VOUCHER_DATE, L.TRAN_ABBREV, L.VOUCHER_NO, L.SERIAL_NO");

struct ExportChoice {
    const char* filter;
    const char* extension;
    ui::ExportFormat format;
};

// The export looks up the chosen filter by its position in this table, and the first entry also
// serves when no filter matches.
const ExportChoice exportChoices[] = {{"Excel File (*.xlsx)", "xlsx", ui::ExportFormat::Xlsx},
                                      {"Text File (*.txt)", "txt", ui::ExportFormat::Text},
                                      {"HTML File (*.htm)", "htm", ui::ExportFormat::Html},
                                      {"XML File (*.xml)", "xml", ui::ExportFormat::Xml}};

} // namespace

TDayBookForm::TDayBookForm(QWidget* parent) : QWidget(parent), rptDayBook(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Day Book"));
    TdmAccounts& dm = dmAccounts();
    auto* page = new QVBoxLayout(this);
    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, true, this);
    cxcbToday = new QCheckBox(QStringLiteral("Today"), gbPeriod);
    // The cast relies on the period box being laid out by a QGridLayout; the Today box takes row
    // 0, column 4 of it.
    static_cast<QGridLayout*>(gbPeriod->layout())->addWidget(cxcbToday, 0, 4);
    page->addWidget(gbPeriod);
    cxbtnExecute = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cxbtnExecute, btnExport, cxbtnCancel})
        buttons->addWidget(b);
    page->addLayout(buttons);
    page->addStretch();
    cxExportGrid = new ui::DataGrid(this);
    cxExportGrid->hide();

    fdqDaybook.SetReadOnly(true);
    UseAccountsConnection(fdqDaybook, dayBookLines);
    // The pipeline refers to the data set itself, so it needs no rebuilding when openLines closes
    // and reopens the query.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqDaybook);

    connect(cxbtnExecute, &QPushButton::clicked, this, &TDayBookForm::cxbtnExecuteClick);
    connect(btnExport, &QPushButton::clicked, this, &TDayBookForm::btnExportClick);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    // After the period box's own handlers, which keep "For" and "Upto" apart.
    connect(gbPeriod->chkFor, &QCheckBox::clicked, this, &TDayBookForm::cxCbForClick);
    connect(gbPeriod->chkUpto, &QCheckBox::clicked, this, &TDayBookForm::cxCbUptoClick);
    connect(cxcbToday, &QCheckBox::clicked, this, &TDayBookForm::cxcbTodayClick);
    FormShow();
}

// Defined here, where Report and ClientDataSetPipeline are complete types; the header only
// forward-declares them, and the unique_ptr members need the full types to delete them.
TDayBookForm::~TDayBookForm() = default;

// Runs at the end of the constructor. The periods are loaded before the current month is selected
// among them, and the box's "Upto" handler runs last, on the dates that selection left.
void TDayBookForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    gbPeriod->LoadPeriods(AccountsConnection(), dm.AC_ActiveFinYrCode());
    gbPeriod->SelectCurrentMonth(QDate::currentDate());
    gbPeriod->chkUptoClick();
}

void TDayBookForm::cxCbForClick()
{
    cxcbToday->setChecked(false);
}

void TDayBookForm::cxCbUptoClick()
{
    cxcbToday->setChecked(false);
}

// Today excludes both "For" and "Upto". Clearing them with setChecked does not emit clicked, so
// cxCbForClick and cxCbUptoClick do not run and cannot untick Today again. Unticking Today leaves
// the dates as they are.
void TDayBookForm::cxcbTodayClick()
{
    gbPeriod->chkFor->setChecked(false);
    gbPeriod->chkUpto->setChecked(false);
    if (cxcbToday->isChecked()) {
        gbPeriod->deFrom->setDate(QDate::currentDate());
        gbPeriod->deTo->setDate(QDate::currentDate());
    }
}

// Closes the query first so that a second call runs it again with the new dates instead of keeping
// the earlier rows. The parameter names must match :FromDate and :ToDate in dayBookLines.
void TDayBookForm::openLines()
{
    fdqDaybook.Close();
    fdqDaybook.SetParam(QStringLiteral("FromDate"), gbPeriod->deFrom->date());
    fdqDaybook.SetParam(QStringLiteral("ToDate"), gbPeriod->deTo->date());
    fdqDaybook.Open();
}

void TDayBookForm::cxbtnExecuteClick()
{
    // The Print button stays off until the method returns, while the hourglass lasts just for the
    // inner block that reads the lines.
    const ButtonsOff off({cxbtnExecute});
    {
        const Hourglass busy;
        openLines();
    }
    report::Report& report = *rptDayBook;
    // The layout goes in before the range text and the currency formats, since those are put on
    // its components; LblFromTo is the name of a label in DayBookLayout.
    report.setLayout(DayBookLayout());
    report.setPipeline(DayBookPipeline, pipeline_.get());
    report.setPipeline(CompanyPipeline, &LoginDataMod->plCompany);
    report.documentName = QStringLiteral("Day Book");
    SetReportComponentText(QStringLiteral("LblFromTo"),
                           shortDates(gbPeriod->deFrom->date(), gbPeriod->deTo->date()), report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    // With 1500 lines the last argument is false, with 1501 it is true.
    PrintReport(report, QStringLiteral("Day Book"), fdqDaybook.RecordCount() >= SinglePageLines);
}

void TDayBookForm::btnExportClick()
{
    // Set up before the query opens, so a cancelled dialog, a failed write and a normal end all
    // detach the grid and then close the data set, in that order.
    const auto unbind = qScopeGuard([this] {
        cxExportGrid->setDataSet(nullptr);
        fdqDaybook.Close();
    });
    openLines();
    cxExportGrid->setDataSet(&fdqDaybook);
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < fdqDaybook.FieldCount(); ++i)
        columns.push_back({fdqDaybook.Fields(i).FieldName()});
    cxExportGrid->setColumns(std::move(columns));

    QStringList filters;
    for (const ExportChoice& c : exportChoices)
        filters << QLatin1String(c.filter);
    QFileDialog dialog(this, QStringLiteral("Save As"), UserOutputFolder(), filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // indexOf gives -1 for an unknown filter, which max turns into 0, the Excel entry. The index
    // fits exportChoices because filters was filled in the same order.
    const ExportChoice& choice = exportChoices[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
    // The file is written under the name typed, in the format chosen; a name without an
    // extension takes the format's.
    QString file = dialog.selectedFiles().front();
    // With the text format chosen, "june" becomes "june.txt", while "june.dat" keeps its name and
    // still receives text.
    if (QFileInfo(file).suffix().isEmpty())
        file += u'.' + QLatin1String(choice.extension);
    cxExportGrid->expandAll();
    ui::writeGrid(choice.format, cxExportGrid->snapshot(), file, windowTitle());
    // Reached after the write has returned, so a cancelled or throwing export leaves the previous
    // file name in place.
    exportedFile = file;
    HandOverWorkbook(file);
}
