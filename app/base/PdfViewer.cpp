/*
 * Shows one PDF document in a multi-page view, with toolbars for opening, paging, zooming and
 * printing. The form owns a single QPdfDocument: LoadFromStream and the open action replace its
 * contents, the close action empties it, and paging and printing do nothing while it has no pages.
 * ShowPDFFromStream runs the form as a modal window, but another widget can also embed it and call
 * LoadFromStream itself.
 */
#include "app/base/PdfViewer.h"

#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TPDFViewer2Form::TPDFViewer2Form(QWidget* parent)
    : QDialog(parent), document_(new QPdfDocument(this)), dxPDFViewer1(new QPdfView(this))
{
    setWindowTitle(QStringLiteral("PDF Viewer"));
    setWindowState(Qt::WindowMaximized);
    dxPDFViewer1->setObjectName(QStringLiteral("dxPDFViewer1"));
    dxPDFViewer1->setDocument(document_);
    dxPDFViewer1->setPageMode(QPdfView::PageMode::MultiPage);

    auto* file = new QToolBar(QStringLiteral("File"), this);
    file->addAction(QStringLiteral("Open"), this, &TPDFViewer2Form::dxPDFViewerOpenDocumentExecute);
    file->addAction(QStringLiteral("Close"), this, &TPDFViewer2Form::closeDocument);
    file->addAction(QStringLiteral("&Print"), this, &TPDFViewer2Form::dxBarButtonPrintClick)
        ->setObjectName(QStringLiteral("dxBarButtonPrint"));
    auto* navigation = new QToolBar(QStringLiteral("Navigation"), this);
    addNavigation(*navigation);
    auto* zoom = new QToolBar(QStringLiteral("Zoom"), this);
    addZoom(*zoom);

    auto* bars = new QHBoxLayout;
    for (QToolBar* bar : {file, navigation, zoom})
        bars->addWidget(bar);
    bars->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bars);
    layout->addWidget(dxPDFViewer1, 1);
}

void TPDFViewer2Form::addNavigation(QToolBar& bar)
{
    QPdfPageNavigator* pages = dxPDFViewer1->pageNavigator();
    // Makes a toolbar slot out of a function from current page and page count to target page. Both
    // numbers are read at the click, so the slot suits whatever document is loaded then. The
    // target is clamped: in a five-page document, "Previous Page" on page 0 asks for -1 and stays
    // at 0, and "Next Page" on page 4 asks for 5 and stays at 4. The count check keeps the upper
    // bound from becoming -1.
    const auto jumpTo = [this, pages](auto pageOf) {
        return [this, pages, pageOf] {
            const int count = document_->pageCount();
            if (count > 0)
                pages->jump(qBound(0, pageOf(pages->currentPage(), count), count - 1), {}, pages->currentZoom());
        };
    };
    bar.addAction(QStringLiteral("First Page"), this, jumpTo([](int, int) { return 0; }));
    bar.addAction(QStringLiteral("Previous Page"), this, jumpTo([](int page, int) { return page - 1; }));
    bar.addAction(QStringLiteral("Next Page"), this, jumpTo([](int page, int) { return page + 1; }));
    bar.addAction(QStringLiteral("Last Page"), this, jumpTo([](int, int count) { return count - 1; }));
    // These two walk the navigator's history of jumps, not the page order.
    bar.addAction(QStringLiteral("Previous View"), pages, &QPdfPageNavigator::back);
    bar.addAction(QStringLiteral("Next View"), pages, &QPdfPageNavigator::forward);
}

void TPDFViewer2Form::addZoom(QToolBar& bar)
{
    const auto custom = [this](qreal factor) {
        // QPdfView applies the zoom factor only in Custom mode, so without this switch a factor
        // set after "Whole Page" or "Page Width" would have no effect.
        dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::Custom);
        dxPDFViewer1->setZoomFactor(factor);
    };
    // Steps multiply rather than add, so one step out undoes one step in: 1.0 goes to 1.25 and
    // back to 1.0.
    bar.addAction(QStringLiteral("Zoom Out"), this, [this, custom] { custom(dxPDFViewer1->zoomFactor() / 1.25); });
    bar.addAction(QStringLiteral("Zoom In"), this, [this, custom] { custom(dxPDFViewer1->zoomFactor() * 1.25); });
    for (int percent : {10, 25, 50, 75, 100, 125, 150, 200, 400, 500})
        bar.addAction(QStringLiteral("%1%").arg(percent), this, [custom, percent] { custom(percent / 100.0); });
    bar.addAction(QStringLiteral("Actual Size"), this, [custom] { custom(1.0); });
    bar.addAction(QStringLiteral("Whole Page"), this,
                  [this] { dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::FitInView); });
    bar.addAction(QStringLiteral("Page Width"), this,
                  [this] { dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
}

void TPDFViewer2Form::LoadFromStream(QIODevice& stream)
{
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("The document cannot be read."));
    // A stream that was just written stands at its end; rewinding makes the whole document
    // readable.
    stream.seek(0);
    // The viewer keeps its own copy: the caller's stream may go once the window is shown.
    auto* copy = new QBuffer(document_);
    // As a child of the document the buffer stays alive for as long as the document may read from
    // it.
    copy->setData(stream.readAll());
    copy->open(QIODevice::ReadOnly);
    document_->load(copy);
    // Loading from a device returns no result, so success is read from the status. A document
    // without pages is refused as well.
    if (document_->status() != QPdfDocument::Status::Ready || document_->pageCount() == 0)
        throw EZnException(QStringLiteral("The document is not a PDF document."));
}

void TPDFViewer2Form::ShowPDFFromStream(QIODevice* stream)
{
    if (!stream)
        return;
    TPDFViewer2Form viewer(QApplication::activeWindow());
    // Loads before the window is shown, so a bad stream raises its exception to the caller and no
    // empty viewer appears.
    viewer.LoadFromStream(*stream);
    ui::ExecModal(viewer);
}

void TPDFViewer2Form::dxPDFViewerOpenDocumentExecute()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), gvUserFolder,
                                                      QStringLiteral("PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    // Loading by path returns its error directly. It is shown here instead of thrown, and every
    // kind of load error gives the same text.
    if (document_->load(path) != QPdfDocument::Error::None)
        ui::ShowError(QStringLiteral("The document is not a PDF document."));
}

void TPDFViewer2Form::closeDocument()
{
    document_->close();
}

void TPDFViewer2Form::dxBarButtonPrintClick()
{
    if (document_->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Without the dialog the printer keeps the settings that Qt gives a new QPrinter.
    if (!gvWebMode) {
        QPrintDialog dialog(&printer, this);
        if (ui::ExecModal(dialog) != QDialog::Accepted)
            return;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw EZnException(QStringLiteral("The printer cannot be opened."));
    const QRect area = painter.viewport();
    for (int page = 0; page < document_->pageCount(); ++page) {
        // begin() has already started the first sheet, so a new page is due only from the second
        // one on; otherwise a blank sheet would come first.
        if (page > 0)
            printer.newPage();
        // Fits the page into the printable area without distortion and renders it at that pixel
        // size. A page of 600 x 800 points in an area of 4800 x 6000 pixels could grow 8 times in
        // width but only 7.5 times in height, so it becomes 4500 x 6000.
        const QSize size = document_->pagePointSize(page).scaled(area.size(), Qt::KeepAspectRatio).toSize();
        painter.drawImage(QPoint(0, 0), document_->render(page, size));
    }
    painter.end();
}
