/*
 * Places a list of the PDF files in one folder beside an embedded PDF viewer. The first activation
 * of the window runs FormShow, which reads the Hint property: a path found there hides the list
 * and is loaded at once, while an empty one points the list at gvUserFolder. That path and a
 * double-click in the list both end in LoadFile, which opens the file and passes it to the viewer
 * as a stream.
 */
#include "app/base/PdfScreen.h"

#include "app/base/Exceptions.h"
#include "app/base/PdfViewer.h"
#include "app/shared/Globals.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QSplitter>
#include <QVBoxLayout>

TPDFViewerForm::TPDFViewerForm(QWidget* parent)
    : QWidget(parent), cxShellListView1(new QListView(this)), viewer_(new TPDFViewer2Form(this)),
      files_(new QFileSystemModel(this))
{
    setWindowTitle(QStringLiteral("PDF Viewer"));
    viewer_->setWindowFlags(Qt::Widget);  // a part of this screen, not a window of its own
    // Files only, PDF only; nothing in the list opens, moves or runs anything but the viewer.
    files_->setFilter(QDir::Files);
    files_->setNameFilters({QStringLiteral("*.pdf")});
    // With this off, files that fail the name filter are hidden; Qt's default would list them
    // greyed out.
    files_->setNameFilterDisables(false);
    files_->setReadOnly(true);
    cxShellListView1->setObjectName(QStringLiteral("cxShellListView1"));
    cxShellListView1->setModel(files_);
    cxShellListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxShellListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxShellListView1->setContextMenuPolicy(Qt::NoContextMenu);
    connect(cxShellListView1, &QListView::doubleClicked, this,
            [this] { ui::Guarded([this] { cxShellListView1DblClick(); }); });
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(cxShellListView1);
    splitter->addWidget(viewer_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 1000});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void TPDFViewerForm::FormShow()
{
    const QString path = property("Hint").toString();
    cxShellListView1->setVisible(path.isEmpty());
    if (!path.isEmpty()) {
        LoadFile(path);
        return;
    }
    cxShellListView1->setRootIndex(files_->setRootPath(gvUserFolder));
}

void TPDFViewerForm::cxShellListView1DblClick()
{
    QModelIndexList selected = cxShellListView1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The selection model promises no row order, so sorting makes front() the topmost file: with
    // rows 5 and 2 selected, row 2 is shown.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    LoadFile(files_->filePath(selected.front()));
}

void TPDFViewerForm::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("The document cannot be read: ") + path);
    // The local file closes when this returns, which is enough because the viewer reads it whole
    // into a buffer of its own.
    viewer_->LoadFromStream(file);
}

bool TPDFViewerForm::event(QEvent* event)
{
    // The main window hands the file over after making the screen, then activates it.
    if (event->type() == QEvent::WindowActivate && !loaded_) {
        // Set before FormShow runs, so that an activation arriving during the load does not start
        // a second one.
        loaded_ = true;
        ui::Guarded([this] { FormShow(); });
    }
    return QWidget::event(event);
}
