#include "platform/report/ReportPreview.h"

#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/XlsxOutput.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {
constexpr int kGap = 12; // pixels around and between pages
}

// Paints the visible pages; sized to hold all pages (continuous) or the current one.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(ReportPreview& preview) : QWidget(nullptr), preview_(preview)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }

    QSize contentSize() const
    {
        const auto& pages = preview_.document_.pages;
        const double scale = preview_.pixelsPerMm();
        double width = 0, height = kGap;
        for (int i = 0; i < int(pages.size()); ++i) {
            if (preview_.singlePage_ && i != preview_.current_)
                continue;
            width = std::max(width, pages[size_t(i)].sizeMm.width() * scale);
            height += pages[size_t(i)].sizeMm.height() * scale + kGap;
        }
        return QSize(int(width) + 2 * kGap, int(height));
    }

    QRectF pageRect(int index) const
    {
        const auto& pages = preview_.document_.pages;
        const double scale = preview_.pixelsPerMm();
        double top = kGap;
        if (!preview_.singlePage_)
            for (int i = 0; i < index; ++i)
                top += pages[size_t(i)].sizeMm.height() * scale + kGap;
        const QSizeF size = pages[size_t(index)].sizeMm * scale;
        return QRectF((width() - size.width()) / 2, top, size.width(), size.height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double dotsToPixels = preview_.pixelsPerMm() / kDotsPerMm;
        for (int i = 0; i < preview_.pageCount(); ++i) {
            if (preview_.singlePage_ && i != preview_.current_)
                continue;
            const QRectF r = pageRect(i);
            if (!r.intersects(event->rect()))
                continue;
            painter.fillRect(r.translated(3, 3), QColor(60, 60, 60));
            painter.fillRect(r, Qt::white);
            painter.save();
            painter.translate(r.topLeft());
            painter.setClipRect(QRectF(QPointF(0, 0), r.size()));
            painter.scale(dotsToPixels, dotsToPixels);
            paintPage(painter, preview_.document_.pages[size_t(i)]);
            painter.restore();
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const double dotsToPixels = preview_.pixelsPerMm() / kDotsPerMm;
        for (int i = 0; i < preview_.pageCount(); ++i) {
            if (preview_.singlePage_ && i != preview_.current_)
                continue;
            const QRectF r = pageRect(i);
            if (!r.contains(event->position()))
                continue;
            const QPointF at = (event->position() - r.topLeft()) / dotsToPixels;
            // Copy what the click hits: a drill-down replaces the document.
            QString drill, link;
            for (const RenderItem& item : preview_.document_.pages[size_t(i)].items)
                if (item.rect.contains(at)) {
                    drill = item.drillDown().isEmpty() ? drill : item.drillDown();
                    link = item.link().isEmpty() ? link : item.link();
                }
            if (!drill.isEmpty() && preview_.renderer_) {
                preview_.toggleDrillDown(drill);
                return;
            }
            if (!link.isEmpty()) {
                emit preview_.linkActivated(link);
                return;
            }
        }
        QWidget::mousePressEvent(event);
    }

private:
    ReportPreview& preview_;
};

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QToolBar(this);
    QStyle* s = style();
    bar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), tr("First page"), this, &ReportPreview::firstPage);
    bar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), tr("Previous page"), this, &ReportPreview::previousPage);
    pageBox_ = new QSpinBox(bar);
    pageBox_->setMinimum(1);
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(bar);
    bar->addWidget(pageCountLabel_);
    bar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), tr("Next page"), this, &ReportPreview::nextPage);
    bar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), tr("Last page"), this, &ReportPreview::lastPage);
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->addItem(tr("Whole page"), -2);
    zoomBox_->addItem(tr("Page width"), -1);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    outputActions_ << bar->addAction(tr("Print"), this, &ReportPreview::print)
                   << bar->addAction(tr("PDF"), this, &ReportPreview::exportPdf)
                   << bar->addAction(tr("Excel"), this, &ReportPreview::exportXlsx);
    emailAction_ = bar->addAction(tr("E-mail"), this, &ReportPreview::emailRequested);
    outputActions_ << emailAction_ << bar->addAction(tr("Close"), this, &ReportPreview::closeRequested);

    scroll_ = new QScrollArea(this);
    canvas_ = new PreviewCanvas(*this);
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_, 1);

    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!syncing_)
            setCurrentPage(value - 1);
    });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (syncing_)
            return;
        const int value = zoomBox_->itemData(index).toInt();
        setZoom(value == -2 ? Zoom::WholePage : value == -1 ? Zoom::PageWidth : Zoom::Percent, value > 0 ? value : percent_);
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::pageScrolled);
    syncControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(RenderedDocument document)
{
    document_ = std::move(document);
    current_ = 0;
    relayout();
    setCurrentPage(0);
}

void ReportPreview::setRenderer(Renderer renderer, DrillDownState state)
{
    renderer_ = std::move(renderer);
    drillDowns_ = std::move(state);
}

bool ReportPreview::toggleDrillDown(const QString& key)
{
    if (!renderer_)
        return false;
    DrillDownState next = drillDowns_;
    next.toggle(key);
    RenderOptions options;
    options.drillDowns = next;
    RenderedDocument document;
    try {
        document = renderer_(options);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Print Preview"), QString::fromUtf8(e.what()));
        return false;
    }
    drillDowns_ = std::move(next);
    const int page = current_;
    const int scrolled = scroll_->verticalScrollBar()->value();
    document_ = std::move(document);
    relayout();
    setCurrentPage(std::min(page, pageCount() - 1));
    if (!singlePage_)
        scroll_->verticalScrollBar()->setValue(scrolled);
    emit drillDownToggled(key);
    return true;
}

void ReportPreview::setCurrentPage(int page)
{
    if (document_.pages.empty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    const bool changed = page != current_;
    current_ = page;
    if (singlePage_) {
        relayout();
        scroll_->verticalScrollBar()->setValue(0);
    } else {
        syncing_ = true;
        scroll_->verticalScrollBar()->setValue(int(pageTop(page)) - kGap);
        syncing_ = false;
    }
    syncControls();
    if (changed)
        emit currentPageChanged(current_);
}

double ReportPreview::pageTop(int page) const { return canvas_->pageRect(page).top(); }

void ReportPreview::pageScrolled()
{
    if (syncing_ || singlePage_ || document_.pages.empty())
        return;
    const int y = scroll_->verticalScrollBar()->value() + kGap;
    int page = 0;
    while (page + 1 < pageCount() && pageTop(page + 1) <= y + scroll_->viewport()->height() / 2)
        ++page;
    if (page != current_) {
        current_ = page;
        syncControls();
        emit currentPageChanged(current_);
    }
}

void ReportPreview::setZoom(Zoom mode, int percent)
{
    zoomMode_ = mode;
    percent_ = std::clamp(percent, 10, 800);
    relayout();
    setCurrentPage(current_);
}

double ReportPreview::pixelsPerMm() const
{
    const double actual = logicalDpiX() / 25.4;
    if (zoomMode_ == Zoom::Percent || document_.pages.empty())
        return actual * percent_ / 100.0;
    const QSizeF page = document_.pages[size_t(current_)].sizeMm;
    const QSize view = scroll_->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const double byWidth = view.width() / page.width();
    return zoomMode_ == Zoom::PageWidth ? byWidth : std::min(byWidth, view.height() / page.height());
}

void ReportPreview::setSinglePageOnly(bool single)
{
    singlePage_ = single;
    relayout();
    setCurrentPage(current_);
}

void ReportPreview::setEmailEnabled(bool enabled) { emailAction_->setVisible(enabled); }

void ReportPreview::setOutputActionsVisible(bool visible)
{
    for (QAction* action : outputActions_)
        action->setVisible(visible);
}

void ReportPreview::relayout()
{
    const QSize content = canvas_->contentSize();
    canvas_->resize(std::max(content.width(), scroll_->viewport()->width()), content.height());
    canvas_->update();
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ReportPreview::syncControls()
{
    syncing_ = true;
    pageBox_->setMaximum(std::max(1, pageCount()));
    pageBox_->setValue(current_ + 1);
    pageCountLabel_->setText(tr(" of %1 ").arg(pageCount()));
    const int wanted = zoomMode_ == Zoom::WholePage ? -2 : zoomMode_ == Zoom::PageWidth ? -1 : percent_;
    const int index = zoomBox_->findData(wanted);
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    syncing_ = false;
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printDocument(document_, printer, printOptionsFrom(printer));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Print"), QString::fromUtf8(e.what()));
    }
}

void ReportPreview::exportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as PDF"), document_.title + ".pdf", tr("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        writePdf(document_, path, pdf_);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Save as PDF"), QString::fromUtf8(e.what()));
    }
}

void ReportPreview::exportXlsx()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as Excel"), document_.title + ".xlsx", tr("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    try {
        if (renderer_) {
            RenderOptions options;
            options.continuous = true;
            options.drillDowns = drillDowns_;
            writeXlsx(renderer_(options), path);
        } else {
            writeXlsx(document_, path);
        }
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Save as Excel"), QString::fromUtf8(e.what()));
    }
}

ReportPreviewDialog::ReportPreviewDialog(RenderedDocument document, QWidget* parent)
    : QDialog(parent), preview_(new ReportPreview(this))
{
    setWindowTitle(tr("Print Preview"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);
    preview_->setDocument(std::move(document));
    connect(preview_, &ReportPreview::closeRequested, this, &QDialog::accept);
}

} // namespace report
