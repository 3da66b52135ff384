/*
 * Lets the user pick a voucher type and a date range, then prints or exports that register. Both
 * buttons go through build, which refills the one shared memory table for the type on the current
 * row of the list. Printing then reads the table through a pipeline under the layout chosen by
 * type, while exporting binds it to the hidden grid and writes the file from there. The grid is
 * bound only for the length of an export and is detached before the table is rebuilt or destroyed.
 */
#include "accounts/statements/RegisterRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/RegisterData.h"
#include "accounts/statements/RegisterLayouts.h"
#include "accounts/statements/ReportPeriod.h"
#include "app/base/ReportOutput.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same format as the two date editors, so the printed range reads as it does on screen.
QString dateText(const QDate& date)
{
    return date.toString(QtDateFormat(gvDateFormat));
}

} // namespace

TRegisterRptForm::TRegisterRptForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Register"));
    TdmAccounts& dm = dmAccounts();
    cxgrdTransList = new ui::DataGrid(this);
    cxgrdTransList->setEditingAllowed(false);
    cxdeTfrmDate = new QDateEdit(this);
    cxdeTToDate = new QDateEdit(this);
    for (QDateEdit* edit : {cxdeTfrmDate, cxdeTToDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QtDateFormat(gvDateFormat));
    }
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    cxExportGrid = new ui::DataGrid(this);
    cxExportGrid->hide();

    auto* period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    period->addWidget(cxdeTfrmDate, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("To"), this), 1, 0);
    period->addWidget(cxdeTToDate, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPrint, btnExport, cxbtnCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* side = new QVBoxLayout;
    side->addLayout(period);
    side->addLayout(buttons);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cxgrdTransList, 1);
    layout->addLayout(side);

    cxdeTfrmDate->setDate(dm.AC_TrStDate());
    cxdeTToDate->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));
    // The list is limited by the user's group in the accounts package. It has to be open before
    // the grid is bound and before the buttons are set from IsEmpty.
    OpenRegisterTypes(qryTranCtrl, AccountsConnection(), GetGroupID(QStringLiteral("AC"), gvUserID));
    cxgrdTransList->setDataSet(&qryTranCtrl);
    cxgrdTransList->setColumns({{.field = QStringLiteral("TRAN_ABBREV"), .caption = QStringLiteral(" ")},
                                {.field = QStringLiteral("TRAN_NAME_AC"), .caption = QStringLiteral("Transaction")}});
    // With no type permitted there is no current row to take a code or a name from, so neither
    // action is offered.
    btnPrint->setEnabled(!qryTranCtrl.IsEmpty());
    btnExport->setEnabled(!qryTranCtrl.IsEmpty());

    connect(btnPrint, &QPushButton::clicked, this, &TRegisterRptForm::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TRegisterRptForm::btnExportClick);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

// The data sets are members and are destroyed before the QWidget base deletes its child grids.
// Detaching the grids first keeps them from holding a set that is already gone.
TRegisterRptForm::~TRegisterRptForm()
{
    cxExportGrid->setDataSet(nullptr);
    cxgrdTransList->setDataSet(nullptr);
    cdsReport.Close();
    qryTranCtrl.Close();
}

bool TRegisterRptForm::build()
{
    if (qryTranCtrl.IsEmpty())
        return false;
    // Detached first, so the grid does not follow the table while its rows are dropped and
    // refilled.
    cxExportGrid->setDataSet(nullptr);
    BuildRegister(cdsReport, AccountsConnection(), qryTranCtrl.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                  cxdeTfrmDate->date(), cxdeTToDate->date());
    return true;
}

void TRegisterRptForm::btnPrintClick()
{
    // Enabled again only once the register printed; a failure leaves it off.
    btnPrint->setEnabled(false);
    if (!build())
        return;
    const int tranCode = qryTranCtrl.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
    // Replacing the report before the pipeline means the previous report is destroyed while the
    // pipeline it was given still exists. Both are members because the report gets a bare pointer
    // to the pipeline and has to stay usable after this method returns.
    report_ = std::make_unique<report::Report>(RegisterLayoutFor(tranCode));
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsReport);
    report::Report& report = *report_;
    // The name has to be the one the layout's fields were built with, or they would find no data.
    report.setPipeline(RegisterPipeline, pipeline_.get());
    SetReportComponentText(QStringLiteral("lblJDesc2"),
                           QStringLiteral("From: ") + dateText(cxdeTfrmDate->date()) + QStringLiteral(" to ") +
                               dateText(cxdeTToDate->date()),
                           report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    PrintReport(report, qryTranCtrl.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString() + QStringLiteral(" Register"),
                true);
    btnPrint->setEnabled(true);
}

// The register is built before the dialog opens, so the file holds the type and dates as they
// stood at the click. Cancelling writes no file, but the shared table has been rebuilt by then.
void TRegisterRptForm::btnExportClick()
{
    if (!build())
        return;
    cxExportGrid->setDataSet(&cdsReport);
    // Runs on each way out from here, a cancelled dialog or an exception included, so the grid is
    // not left bound to the table.
    const auto unbind = qScopeGuard([this] { cxExportGrid->setDataSet(nullptr); });
    QFileDialog dialog(this, QStringLiteral("Save As"), gvUserFolder,
                       QStringLiteral("Excel File (*.xlsx);;Text File (*.txt);;HTML File (*.htm);;XML File (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The file is written in the format picked, under that format's extension.
    static const ui::ExportFormat formats[] = {ui::ExportFormat::Xlsx, ui::ExportFormat::Text, ui::ExportFormat::Html,
                                               ui::ExportFormat::Xml};
    // indexOf gives -1 for a filter it does not find; that becomes 0, the Excel format.
    const int picked = std::max<qsizetype>(0, dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    const QString written = cxExportGrid->exportTo(formats[picked], dialog.selectedFiles().front(),
                                                   qryTranCtrl.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString() +
                                                       QStringLiteral(" Register"));
    // Uses the path exportTo returned rather than the one typed, and the existence test keeps a
    // file that was not written from being sent.
    if (gvWebMode && QFileInfo::exists(written))
        SendFileToBrowser(written);
}
