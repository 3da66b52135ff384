#include "app/base/PdfScreen.h"

#include "app/base/Exceptions.h"
#include "app/base/PdfViewer.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFile>
#include <QVBoxLayout>

TPDFViewerForm::TPDFViewerForm(QWidget* parent) : QWidget(parent), viewer_(new TPDFViewer2Form(this))
{
    setWindowTitle(QStringLiteral("PDF Viewer"));
    viewer_->setWindowFlags(Qt::Widget);  // a part of this screen, not a window of its own
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer_);
}

void TPDFViewerForm::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("The document cannot be read: ") + path);
    viewer_->LoadFromStream(file);
}

bool TPDFViewerForm::event(QEvent* event)
{
    // The main window hands the file over after making the screen, then activates it.
    if (event->type() == QEvent::WindowActivate && !loaded_) {
        loaded_ = true;
        const QString path = property("Hint").toString();
        if (!path.isEmpty())
            ui::Guarded([&] { LoadFile(path); });
    }
    return QWidget::event(event);
}
