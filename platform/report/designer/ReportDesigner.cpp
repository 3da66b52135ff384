/*
 * Builds the designer window around one document, one canvas and one property panel, and turns
 * toolbar actions into calls on them. Edits go to the document, whose changed signal refreshes the
 * title and the enabled state of Undo, Redo and Parent Report. Opening, deleting, cutting and
 * stepping in or out of a sub-report clear the canvas selection first, because it refers to
 * components by band and index. For printing, the document's current state becomes a fresh Report,
 * which gets the registered pipelines and a device. Toolbar commands run inside ui::Guarded, so a
 * method may throw to tell the user something.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/Report.h"
#include "platform/report/designer/DesignClipboard.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace report::designer {

namespace {

// Pairs the type key that arms the canvas with the caption on the button, in button order.
// paletteAction looks buttons up by the first string, not by the caption.
const std::pair<const char*, const char*> kPalette[] = {
    {"label", "Label"}, {"dbText", "Data Text"}, {"memo", "Memo"}, {"image", "Picture"}, {"line", "Line"},
    {"shape", "Shape"}, {"systemVariable", "System Variable"}, {"variable", "Variable"}, {"barcode", "Barcode"},
    {"qrCode", "QR Code"}, {"region", "Region"}, {"subReport", "Sub-report"}};

} // namespace

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QToolBar(this);
    auto* paletteBar = new QToolBar(this);
    canvas_ = new BandCanvas(document_);
    panel_ = new PropertyPanel(document_, *canvas_);
    // Passed by address: pipelines registered later through setPipeline go into the same map the
    // panel was given.
    panel_->setPipelines(&pipelines_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvas_);
    // The canvas keeps its own size so that the area scrolls over it. The price is that nobody
    // resizes it automatically, hence the explicit resize to sizeHint here and again after a file
    // is opened.
    scroll->setWidgetResizable(false);
    canvas_->resize(canvas_->sizeHint());
    auto* across = new DesignRuler(*canvas_, Qt::Horizontal);
    auto* down = new DesignRuler(*canvas_, Qt::Vertical);
    across->setObjectName(QStringLiteral("rulerAcross"));
    down->setObjectName(QStringLiteral("rulerDown"));
    // The rulers lie outside the scroll area, so scrolling does not repaint them by itself. In
    // this loop bar is a scroll bar and hides the toolbar of the same name; qOverload picks the
    // update() without arguments.
    for (QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        for (DesignRuler* ruler : {across, down})
            connect(bar, &QScrollBar::valueChanged, ruler, qOverload<>(&QWidget::update));
    auto* drawing = new QWidget(this);
    auto* grid = new QGridLayout(drawing);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(across, 0, 1);
    grid->addWidget(down, 1, 0);
    grid->addWidget(scroll, 1, 1);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel_);
    panelScroll->setWidgetResizable(true);
    auto* split = new QSplitter(this);
    split->addWidget(drawing);
    split->addWidget(panelScroll);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(paletteBar);
    layout->addWidget(split, 1);
    buildActions(bar);
    buildPalette(paletteBar);
    buildViewControls(paletteBar);   // the palette leaves room; the main bar is full
    connect(&document_, &DesignDocument::changed, this, &ReportDesigner::updateTitle);
    // Unchecking the used tool's button fires its toggled handler, which disarms the canvas if
    // that tool is still armed. Buttons already unchecked emit nothing.
    connect(canvas_, &BandCanvas::toolUsed, this, [this] {
        for (const auto& [type, a] : palette_)
            a->setChecked(false);
    });
    // No change has been signalled yet, so the first title and enabled states are set by hand.
    // This must follow buildActions, because updateTitle finds the actions by caption and skips
    // those it cannot find.
    updateTitle();
    resize(1100, 760);
}

// Makes a toolbar command and records it under its caption, which is also its key: a second action
// with the same caption would replace the first in the map, and updateTitle looks up three of them
// by these exact texts.
QAction* ReportDesigner::addAction(QToolBar* bar, const QString& caption, const QKeySequence& keys,
                                   const std::function<void()>& run)
{
    QAction* a = bar->addAction(caption);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The function is captured by copy, since the reference parameter is gone by the time the
    // action fires.
    connect(a, &QAction::triggered, this, [run] { ui::Guarded(run); });
    // The shortcut context counts from the widgets an action belongs to. Adding it to the designer
    // as well makes the keys work while the canvas or panel has the focus, not just the toolbar.
    // The call is qualified because the overload here hides the base class's.
    QWidget::addAction(a);
    actions_[caption] = a;
    return a;
}

void ReportDesigner::buildActions(QToolBar* bar)
{
    addAction(bar, QStringLiteral("Open"), QKeySequence::Open, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(document_.fileName()).path(),
                                                          QStringLiteral("Report Files (*.rtm)"));
        if (!file.isEmpty())
            openFile(file);
    });
    addAction(bar, QStringLiteral("Save"), QKeySequence::Save, [this] { save(); });
    addAction(bar, QStringLiteral("Save As"), QKeySequence::SaveAs, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QString(), document_.fileName(),
                                                          QStringLiteral("Report Files (*.rtm)"));
        if (!file.isEmpty())
            saveAs(file);
    });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Undo"), QKeySequence::Undo, [this] { document_.undo(); });
    addAction(bar, QStringLiteral("Redo"), QKeySequence::Redo, [this] { document_.redo(); });
    addAction(bar, QStringLiteral("Delete"), QKeySequence(), [this] {
        // The refs are copied out before the selection is cleared, and cleared before the removal,
        // so that the canvas is not left with indices that no longer exist.
        const std::vector<ComponentRef> gone = canvas_->selection();
        canvas_->select({});
        document_.removeComponents(gone);
    });
    addAction(bar, QStringLiteral("Cut"), QKeySequence::Cut, [this] { cut(); });
    addAction(bar, QStringLiteral("Copy"), QKeySequence::Copy, [this] { copy(); });
    addAction(bar, QStringLiteral("Paste"), QKeySequence::Paste, [this] { paste(); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Align Left"), QKeySequence(), [this] { alignSelection(Qt::LeftEdge); });
    addAction(bar, QStringLiteral("Align Right"), QKeySequence(), [this] { alignSelection(Qt::RightEdge); });
    addAction(bar, QStringLiteral("Align Top"), QKeySequence(), [this] { alignSelection(Qt::TopEdge); });
    addAction(bar, QStringLiteral("Align Bottom"), QKeySequence(), [this] { alignSelection(Qt::BottomEdge); });
    addAction(bar, QStringLiteral("Align to Grid"), QKeySequence(), [this] { snapSelectionToGrid(); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Add Group"), QKeySequence(), [this] {
        QString field;
        // Cancelling, or answering with nothing but spaces, adds no group.
        if (ui::InputQuery(QStringLiteral("Add Group"), QStringLiteral("Group field"), field) && !field.trimmed().isEmpty())
            document_.addGroup(field.trimmed(), field.trimmed());
    });
    addAction(bar, QStringLiteral("Remove Group"), QKeySequence(), [this] {
        // A group band's key has three parts, so "group/0/header" removes group 0. Keys such as
        // "detail" or "detail#1" give one part and the action does nothing.
        const QStringList parts = canvas_->currentBand().split(u'/');
        if (parts.size() == 3)
            document_.removeGroup(parts[1].toInt());
    });
    addAction(bar, QStringLiteral("Edit Sub-report"), QKeySequence(), [this] { enterSubReport(); });
    addAction(bar, QStringLiteral("Parent Report"), QKeySequence(), [this] { leaveSubReport(); });
    bar->addSeparator();
    addAction(bar, QStringLiteral("Preview"), QKeySequence(), [this] { preview(); });
    addAction(bar, QStringLiteral("Print"), QKeySequence::Print, [this] { printTo(devices::Printer); });
}

void ReportDesigner::buildPalette(QToolBar* bar)
{
    for (const auto& [type, caption] : kPalette) {
        QAction* a = bar->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        const QString name = QString::fromLatin1(type);
        // Listens to toggled rather than triggered, so checking a button from code arms the tool
        // too. At most one button stays checked, and clicking the checked one again leaves none.
        // Going from Label to Memo, unchecking Label disarms it, then Memo is armed.
        connect(a, &QAction::toggled, this, [this, a, name](bool on) {
            if (on) {
                for (const auto& [other, otherAction] : palette_)
                    if (otherAction != a)
                        otherAction->setChecked(false);
                canvas_->armTool(name);
            } else if (canvas_->armedTool() == name) {
                canvas_->armTool(QString());
            }
        });
        palette_[name] = a;
    }
}

void ReportDesigner::buildViewControls(QToolBar* bar)
{
    bar->addSeparator();
    auto* zoom = new QComboBox(bar);
    zoom->setObjectName(QStringLiteral("zoom"));
    // Each item carries its factor as data, 50 giving 0.5. The index set below must stay that of
    // 100, and it is set before connecting, so the canvas is not called while the list fills.
    for (int percent : {50, 75, 100, 150, 200, 300})
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    zoom->setCurrentIndex(2);
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom] { canvas_->setZoom(zoom->currentData().toDouble()); });
    bar->addWidget(new QLabel(QStringLiteral(" Zoom "), bar));
    bar->addWidget(zoom);
    auto* grid = new QDoubleSpinBox(bar);
    grid->setObjectName(QStringLiteral("grid"));
    // The special text replaces the minimum, so 0 reads "Off"; snapping and pasting both treat 0
    // as no grid.
    grid->setRange(0, 20);
    grid->setSingleStep(0.5);
    grid->setDecimals(1);
    grid->setSuffix(QStringLiteral(" mm"));
    grid->setSpecialValueText(QStringLiteral("Off"));
    // Set before connecting: the editor takes the canvas's value and does not write it back,
    // rounded to one decimal.
    grid->setValue(canvas_->gridMm());
    connect(grid, &QDoubleSpinBox::valueChanged, canvas_, &BandCanvas::setGridMm);
    bar->addWidget(new QLabel(QStringLiteral(" Grid "), bar));
    bar->addWidget(grid);
}

// A name given again replaces the earlier pointer. Reports already built keep what they were
// given; the next call to report() passes on the new one.
void ReportDesigner::setPipeline(const QString& name, DataPipeline* pipeline)
{
    pipelines_[name] = pipeline;
}

void ReportDesigner::openFile(const QString& path)
{
    canvas_->select({});
    if (QFileInfo::exists(path)) {
        document_.open(path);
    } else {
        // The layout takes the file name up to its last dot, so "Ports.2.rtm" becomes "Ports.2".
        // This save goes straight to the document and does not emit saved.
        document_.newLayout(QFileInfo(path).completeBaseName());
        document_.save(path);
    }
    canvas_->resize(canvas_->sizeHint());
}

void ReportDesigner::save()
{
    if (document_.fileName().isEmpty())
        throw std::runtime_error("the layout has no file yet: use Save As");
    // Goes through saveAs so that both ways of saving emit the signal.
    saveAs(document_.fileName());
}

void ReportDesigner::saveAs(const QString& path)
{
    // If this throws, the signal below is not emitted, so listeners hear of completed saves only.
    document_.save(path);
    emit saved(path);
}

// Each call builds a new report from the document in memory, so unsaved edits are included.
std::unique_ptr<Report> ReportDesigner::report() const
{
    auto out = std::make_unique<Report>(document_.toLayout());
    for (const auto& [name, pipeline] : pipelines_)
        out->setPipeline(name, pipeline);
    out->documentName = out->layout().name;
    return out;
}

void ReportDesigner::preview()
{
    printTo(devices::Screen);
}

void ReportDesigner::printTo(const QString& device, const QString& fileName)
{
    std::unique_ptr<Report> r = report();
    r->device = device;
    r->fileName = fileName;
    // The report is a local and is destroyed once print returns. The callback shows the dialogs it
    // is handed modally.
    r->print(this, [](QDialog& dialog) { return ui::ExecModal(dialog); });
}

QAction* ReportDesigner::paletteAction(const QString& type) const
{
    const auto found = palette_.find(type);
    return found == palette_.end() ? nullptr : found->second;
}

QAction* ReportDesigner::action(const QString& caption) const
{
    const auto found = actions_.find(caption);
    return found == actions_.end() ? nullptr : found->second;
}

// The first selected component is the anchor and stays where it is; with fewer than two there is
// nothing to align to. The move calls keep the size: a 20 mm wide component moved to a right edge
// of 50 starts at 30.
void ReportDesigner::alignSelection(Qt::Edge edge)
{
    const std::vector<ComponentRef> selection = canvas_->selection();
    if (selection.size() < 2)
        return;
    const QRectF anchor = boundsOf(document_.component(selection.front()));
    document_.editComponents(selection, [&](QJsonObject& c) {
        QRectF r = boundsOf(c);
        switch (edge) {
        case Qt::LeftEdge: r.moveLeft(anchor.left()); break;
        case Qt::RightEdge: r.moveRight(anchor.right()); break;
        case Qt::TopEdge: r.moveTop(anchor.top()); break;
        case Qt::BottomEdge: r.moveBottom(anchor.bottom()); break;
        }
        setBoundsOf(c, r);
    });
}

void ReportDesigner::snapSelectionToGrid()
{
    const double grid = canvas_->gridMm();
    if (grid <= 0)
        return;
    // Rounds to the nearest multiple: on a 5 mm grid 12.4 becomes 10 and 12.6 becomes 15. A width
    // of 1.9 would become 0, so sizes are held to at least one grid step.
    const auto snap = [grid](double mm) { return std::round(mm / grid) * grid; };
    document_.editComponents(canvas_->selection(), [&](QJsonObject& c) {
        const QRectF r = boundsOf(c);
        setBoundsOf(c, QRectF(snap(r.left()), snap(r.top()), std::max(grid, snap(r.width())), std::max(grid, snap(r.height()))));
    });
}

void ReportDesigner::copy()
{
    copyComponents(document_, canvas_->selection());
}

void ReportDesigner::cut()
{
    const std::vector<ComponentRef> gone = canvas_->selection();
    // Must come before the removal, while the refs still point at the components.
    copyComponents(document_, gone);
    canvas_->select({});
    document_.removeComponents(gone);
}

void ReportDesigner::paste()
{
    const double step = canvas_->gridMm() > 0 ? canvas_->gridMm() : 1;
    // Rounded up to whole grid steps so that the copy stays on the grid: 0.5 gives 2, 0.8 gives
    // 2.4, 5 gives 5, and with the grid off the step of 1 gives 2.
    const double offset = step * std::ceil(2 / step);   // a step of about 2 mm off what lies there
    std::vector<ComponentRef> pasted = pasteComponents(document_, canvas_->currentBand(), QPointF(offset, offset));
    // When nothing was pasted the existing selection stays.
    if (!pasted.empty())
        canvas_->select(std::move(pasted));
}

void ReportDesigner::enterSubReport()
{
    const std::vector<ComponentRef> selection = canvas_->selection();
    if (selection.size() != 1)
        throw std::runtime_error("select the sub-report to edit");
    // The selection belongs to the layout being left; its refs would mean other components inside
    // the sub-report. The local copy still names the one to enter.
    canvas_->select({});
    document_.enterSubReport(selection.front());
}

void ReportDesigner::leaveSubReport()
{
    canvas_->select({});
    document_.leaveSubReport();
}

// A modified file edited inside a sub-report reads like "Report Designer: Nested.rtm * (Report >
// SubReport1)". The enabled states matter beyond looks, since a disabled action ignores both its
// shortcut and trigger().
void ReportDesigner::updateTitle()
{
    const QString file = document_.fileName().isEmpty() ? QStringLiteral("(new)") : QFileInfo(document_.fileName()).fileName();
    const QString scope = document_.subReportDepth() > 0 ? QStringLiteral(" (") + document_.scopeCaption() + u')' : QString();
    setWindowTitle(QStringLiteral("Report Designer: ") + file + (document_.modified() ? QStringLiteral(" *") : QString()) + scope);
    if (QAction* a = action(QStringLiteral("Parent Report")))
        a->setEnabled(document_.subReportDepth() > 0);
    if (QAction* a = action(QStringLiteral("Undo")))
        a->setEnabled(document_.canUndo());
    if (QAction* a = action(QStringLiteral("Redo")))
        a->setEnabled(document_.canRedo());
}

} // namespace report::designer
