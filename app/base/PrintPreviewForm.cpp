/*
 * Turns data grids, pivots and pictures into a print preview and writes grids and pivots to files.
 * The preview functions fill static slots, then openInTab or runModal brings up a
 * TdxPrintPreviewForm whose ShowHanded renders what the slots hold. ShowHanded runs for a new form
 * and again for one already open under the same caption, so it has to undo what an earlier print
 * left behind. Filling the slots and opening the form must follow each other directly, as there is
 * only one set of slots. The export functions at the end need no preview and share one save
 * dialog.
 */
#include "app/base/PrintPreviewForm.h"

#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/FileProcs.h"
#include "app/shared/LoginDataMod.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridReport.h"
#include "platform/ui/GridXlsExport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/PivotReport.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <stdexcept>

namespace {

// Handed from the procedures to the window created next.
struct PreviewValues {
    // Guarded pointers: a grid destroyed before the preview takes it reads as null instead of
    // dangling.
    std::vector<QPointer<ui::DataGrid>> grids;
    QPointer<ui::PivotGrid> pivot;
    QString exportFileName;
    QString title;
    QString footer;  // pivot grids only
    bool portrait = false;
    bool autoWidth = true;
    QString pageHeaderLeft;  // data grids only
    bool printedAtLeft = false;
};

PreviewValues& handed()
{
    static PreviewValues values;
    return values;
}

// A chart as drawn, handed when neither grids nor a pivot are; taken by the window created next.
QImage& handedChart()
{
    static QImage chart;
    return chart;
}

// The page the user set up for the pivot or picture handed next, if any.
std::optional<report::PageSetup>& handedPage()
{
    static std::optional<report::PageSetup> page;
    return page;
}

// Something was handed and no preview has taken it yet.
bool handedPending()
{
    // A form empties the main slot once it has shown it, so this tells whether a handover still
    // waits.
    return !handed().grids.empty() || handed().pivot || !handedChart().isNull();
}

QString companyName()
{
    // The global name steps in when the login data does not exist, its company dataset is not
    // open, or that dataset lacks the column.
    if (LoginDataMod && LoginDataMod->cdsCompany.Active() && LoginDataMod->cdsCompany.FindField("COMPANY_NAME"))
        return LoginDataMod->cdsCompany.FieldByName("COMPANY_NAME").AsString();
    return gvCompanyName;
}

void hand(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    // Filled by position, so the values must follow the field order of PreviewValues. Replacing
    // the whole struct also drops anything left from an earlier print.
    handed() = {{&grid}, nullptr, ExportFileNameFromCaption(caption), title, QString(), portrait, autoWidth, QString(), false};
}

void handPivot(ui::PivotGrid& pivot, const QString& caption, const QString& title, const QString& footer, bool portrait,
               bool autoWidth)
{
    handed() = {{}, &pivot, ExportFileNameFromCaption(caption), title, footer, portrait, autoWidth, QString(), false};
}

// Built at the columns' own widths first; shrunk to the page width only when that report is
// wider than the page and runs to two pages or more.
report::RenderedDocument pivotReport(const ui::PivotGrid& pivot, ui::PivotReportOptions options)
{
    const std::vector<int> widths = pivot.columnWidthsPx();
    options.shrinkToPageWidth = false;
    report::RenderedDocument document = ui::renderPivotReport(pivot.cells(), widths, options);
    const double printable = ui::pivotPrintableWidthMm(options);
    // With autoWidth the report counts as exactly as wide as the page. Otherwise the column widths
    // decide: columns of 250 mm on a page with 190 mm printable are too wide and, if they run to
    // two pages, are laid out again below.
    const double width = options.autoWidth ? printable : ui::pivotReportWidthMm(widths);
    if (!ui::shouldShrinkToPageWidth(width, printable, int(document.pages.size())))
        return document;
    options.shrinkToPageWidth = true;
    return ui::renderPivotReport(pivot.cells(), widths, options);
}

// A tab of the main window, or a modal window when there is none.
void openInTab(const QString& caption)
{
    // The caption goes through globals because CreateForm takes only the class name and the
    // sender; it must be set before the call.
    gvFormCaption = caption;
    gvFormTag = 0;
    QWidget* shown = Host()->CreateForm(QStringLiteral("TdxPrintPreviewForm"), FormSender::other());
    // The preview of an earlier print of that caption comes forward showing this one.
    if (auto* open = qobject_cast<TdxPrintPreviewForm*>(shown); open && handedPending())
        open->ShowHanded();
}

void runModal()
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new TdxPrintPreviewForm(&dialog);
    // The dialog on the stack owns the form as its child, so deletion on closing is turned off and
    // the form goes with the dialog.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(form);
    QObject::connect(form, &TdxPrintPreviewForm::closed, &dialog, &QDialog::accept);
    dialog.resize(1000, 700);
    ui::ExecModal(dialog);
}

} // namespace

QString ExportFileNameFromCaption(const QString& caption)
{
    // Removes each "Preview" in the caption, matching case, then trims the ends: "Stock Preview"
    // becomes "Stock".
    return QString(caption).remove(QStringLiteral("Preview")).trimmed();
}

TdxPrintPreviewForm::TdxPrintPreviewForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPdf = new QPushButton(QStringLiteral("PDF"), this);
    btnExcel = new QPushButton(QStringLiteral("Excel"), this);
    for (QPushButton* b : {btnClose, btnPrint, btnPdf, btnExcel})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    preview = new report::ReportPreview(this);
    // The form's own buttons take the place of the preview's output actions, which would otherwise
    // appear twice.
    preview->setOutputActionsVisible(false);
    layout->addWidget(preview, 1);

    connect(btnClose, &QPushButton::clicked, this, [this] {
        // Announced before close(), which makes the form due for deletion; the modal dialog ends
        // on this signal.
        emit closed();
        close();
    });
    // Routed through the button so that both ways of closing emit closed().
    connect(preview, &report::ReportPreview::closeRequested, btnClose, &QPushButton::click);
    connect(btnPrint, &QPushButton::clicked, preview, &report::ReportPreview::print);
    connect(btnPdf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), exportFileName_ + ".pdf",
                                                          QStringLiteral("PDF File (*.pdf)"));
        // An empty path means the dialog was cancelled. Export and handover share one guard, so a
        // failed export hands nothing over.
        if (!path.isEmpty())
            ui::Guarded([&] {
                exportPdf(path);
                handOver(path);
            });
    });
    connect(btnExcel, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), exportFileName_ + ".xlsx",
                                                          QStringLiteral("Excel File (xlsx) (*.xlsx);;Excel File (xls) (*.xls)"));
        // exportExcel may change the extension, so the path it returns is handed over and not the
        // one chosen.
        if (!path.isEmpty())
            ui::Guarded([&] { handOver(exportExcel(path)); });
    });
    ShowHanded();
}

void TdxPrintPreviewForm::ShowHanded()
{
    // Set for a single grid only. With several grids it stays null, and the form has no workbook
    // to export.
    grid_ = handed().grids.size() == 1 ? handed().grids.front() : nullptr;
    pivot_ = handed().pivot;
    exportFileName_ = handed().exportFileName;
    title_ = handed().title;
    // An earlier print shown in this same form may have hidden the button.
    btnExcel->show();
    if (grid_) {
        ui::GridReportOptions options;
        options.title = title_;
        options.pageHeaderCentre = companyName();
        options.pageHeaderLeft = handed().pageHeaderLeft;
        options.printedAtLeft = handed().printedAtLeft;
        options.portrait = handed().portrait;
        options.autoWidth = handed().autoWidth;
        preview->setDocument(ui::renderGridReport(grid_->snapshot(), options));
    } else if (handed().grids.size() > 1) {
        // Several grids print as one report; a workbook of them is not offered.
        btnExcel->hide();
        ui::GridReportOptions options;
        options.title = title_;
        options.pageHeaderCentre = companyName();
        options.portrait = handed().portrait;
        options.autoWidth = handed().autoWidth;
        std::vector<ui::GridRows> grids;
        for (const QPointer<ui::DataGrid>& grid : handed().grids)
            if (grid)
                grids.push_back(grid->snapshot());
        preview->setDocument(ui::renderGridsReport(grids, options));
    } else if (pivot_) {
        // The Excel export works from a data grid, which a pivot preview does not have.
        btnExcel->hide();
        ui::PivotReportOptions options;
        options.title = title_;
        options.pageHeaderCentre = companyName();
        options.portrait = handed().portrait;
        options.autoWidth = handed().autoWidth;
        options.lastPageFooter = handed().footer;
        // Takes the page and empties its slot in one step, so the next print does not inherit this
        // setup.
        options.page = std::exchange(handedPage(), std::nullopt);
        preview->setDocument(pivotReport(*pivot_, options));
    } else if (const QImage chart = std::exchange(handedChart(), QImage()); !chart.isNull()) {
        btnExcel->hide();
        ui::PivotReportOptions options;
        options.title = title_;
        options.pageHeaderCentre = companyName();
        options.portrait = handed().portrait;
        options.page = std::exchange(handedPage(), std::nullopt);
        preview->setDocument(ui::renderChartReport(chart, options));
    }
    // Marks the handover as taken. The form keeps only its own copies of the grid, pivot, file
    // name and title.
    handed() = {};
}

const report::RenderedDocument& TdxPrintPreviewForm::document() const
{
    return preview->document();
}

void TdxPrintPreviewForm::exportPdf(const QString& path) const
{
    // Writes the pages being previewed, so later changes in the grid do not reach the PDF.
    report::writePdf(document(), path);
}

QString TdxPrintPreviewForm::exportExcel(const QString& path) const
{
    // The pointer turns null when the grid is destroyed. Unlike the PDF, the workbook is made from
    // the grid as it stands now, so without the grid there is nothing to write.
    if (!grid_)
        throw std::runtime_error("The grid of this preview is no longer open.");
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        ui::writeGridXls(grid_->snapshot(), path);
        return path;
    }
    // Any extension other than xls or xlsx is replaced, so that the name fits the format:
    // "stock.csv" becomes "stock.xlsx", while "stock.XLSX" stays as it is.
    const QString file = info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        ? path : info.dir().filePath(info.completeBaseName() + ".xlsx");
    grid_->exportXlsx(file);
    return file;
}

void TdxPrintPreviewForm::handOver(const QString& file) const
{
    // Nothing is handed over unless the export really left a file.
    if (!QFileInfo::exists(file))
        return;
    // Under browser access the file goes to the user's browser; otherwise it is handed over on
    // this machine.
    if (IsBrowserAccessActive())
        SendFileToBrowser(file);
    else
        HandOverWrittenFile(file);
}

void PreviewGrid(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    // Without a main window there is no tab to open, so the modal form of the same preview is
    // used.
    if (!Host()) {
        PreviewGridModal(grid, caption, title, portrait, autoWidth);
        return;
    }
    hand(grid, caption, title, portrait, autoWidth);
    openInTab(caption);
}

void PreviewGridModal(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    hand(grid, caption, title, portrait, autoWidth);
    runModal();
}

void PreviewGridsModal(const std::vector<ui::DataGrid*>& grids, const QString& caption, const QString& title, bool portrait,
                       bool autoWidth)
{
    // The plain pointers become guarded ones here. A list with a single grid is treated by
    // ShowHanded like PreviewGrid's, Excel button included.
    handed() = {{grids.begin(), grids.end()}, nullptr, ExportFileNameFromCaption(caption), title, QString(), portrait,
                autoWidth, QString(), false};
    runModal();
}

void PreviewGridModalHeaded(ui::DataGrid& grid, const QString& caption, const QString& title, const QString& pageHeaderLeft,
                            bool portrait, bool autoWidth)
{
    hand(grid, caption, title, portrait, autoWidth);
    // These two must be set after hand(), which replaces the whole struct and would reset them.
    handed().pageHeaderLeft = pageHeaderLeft;
    handed().printedAtLeft = true;
    runModal();
}

void PreviewPivotGrid(ui::PivotGrid& pivot, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    PreviewPivotGridWithFooter(pivot, caption, title, QString(), portrait, autoWidth);
}

void PreviewPivotGridWithFooter(ui::PivotGrid& pivot, const QString& caption, const QString& title,
                                const QString& footer, bool portrait, bool autoWidth,
                                const std::optional<report::PageSetup>& page)
{
    handPivot(pivot, caption, title, footer, portrait, autoWidth);
    // Assigned even when no page was given, so that a setup left from an earlier call cannot apply
    // to this print.
    handedPage() = page;
    if (Host())
        openInTab(caption);
    else
        runModal();
}

void PreviewPivotChart(ui::PivotChart& chart, const QString& caption, const QString& title, bool portrait,
                       const std::optional<report::PageSetup>& page)
{
    // Drawn at a fixed size, so the printed chart does not depend on how large the widget is on
    // screen.
    PreviewPicture(chart.image(QSize(1600, 1000)), caption, title, portrait, page);
}

void PreviewPicture(const QImage& picture, const QString& caption, const QString& title, bool portrait,
                    const std::optional<report::PageSetup>& page)
{
    // The empty grid list and null pivot lead ShowHanded past its other branches to the one that
    // renders the picture.
    handed() = {{}, nullptr, ExportFileNameFromCaption(caption), title, QString(), portrait, true, QString(), false};
    handedChart() = picture;
    handedPage() = page;
    if (Host())
        openInTab(caption);
    else
        runModal();
}

QString ExportGridXlsx(ui::DataGrid& grid, const QString& fileName)
{
    // Opens collapsed groups so that their rows are in the workbook; the grid stays expanded
    // afterwards.
    grid.expandAll();
    const QFileInfo info(fileName);
    // The extension is replaced whatever it was, so "out/stock.xls" is written as
    // "out/stock.xlsx". Callers need the returned path to find the file.
    const QString path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xlsx");
    grid.exportXlsx(path);
    return path;
}

void ExportGridWithDialog(QWidget* parent, ui::DataGrid& grid, const QString& defaultName)
{
    ExportWorkbookWithDialog(parent, QStringLiteral("Excel (*.xlsx)"), defaultName,
                             [&grid](const QString& path) { return ExportGridXlsx(grid, path); });
}

// The callback writes the workbook and returns the path it really used, which may differ from the
// chosen one. That returned file is the one checked and passed on. A cancelled dialog never calls
// it.
void ExportWorkbookWithDialog(QWidget* parent, const QString& filter, const QString& defaultName,
                              const std::function<QString(const QString& path)>& write, bool openOnDesktop)
{
    QFileDialog dialog(parent, QString(), defaultName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString written = write(dialog.selectedFiles().front());
    // The order matters: a file that went to the browser is not opened on the desktop too, and
    // openOnDesktop counts only when it did not go there.
    if (QFileInfo::exists(written) && !SendFileToBrowser(written) && openOnDesktop)
        HandOverWrittenFile(written);
}

void ExportPivotWithDialog(QWidget* parent, ui::PivotGrid& pivot, const QString& filter, const QString& defaultName,
                           const QString& title, bool openOnDesktop)
{
    // Capturing by reference is enough, because the dialog and the callback both finish before
    // this call returns.
    ExportWorkbookWithDialog(
        parent, filter, defaultName,
        [&pivot, &title](const QString& chosen) {
            const QString path = ui::exportPath(chosen, ui::ExportFormat::Xlsx);
            pivot.exportTo(ui::ExportFormat::Xlsx, path, title);
            return path;
        },
        openOnDesktop);
}
