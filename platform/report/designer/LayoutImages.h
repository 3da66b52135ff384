#pragma once
// The named pictures of the layout being edited (its "images"), which rich memos show by name
// (<img src="name">), and the designer's window that lists, adds, renames and removes them. Every
// change is one undo step of the document.
#include "platform/report/designer/DesignDocument.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QListWidget;

namespace report::designer {

QStringList imageNames(const DesignDocument& document);
QImage imageNamed(const DesignDocument& document, const QString& name);
// Adds the picture (stored as PNG) from the file under the name, or replaces the one of that
// name. Throws std::runtime_error for a name the format refuses or a file that is no picture.
void setImageFromFile(DesignDocument& document, const QString& name, const QString& file);
// Throws std::runtime_error for a name the format refuses or one another picture has.
void renameImage(DesignDocument& document, const QString& from, const QString& to);
void removeImage(DesignDocument& document, const QString& name);
// A name no picture has yet for one read from the file: its base name with what a name may not
// hold made "_", numbered on when taken ("logo", "logo_2", ...).
QString freeImageName(const DesignDocument& document, const QString& file);

class ImagesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImagesDialog(DesignDocument& document, QWidget* parent = nullptr);

    QListWidget& list() { return *list_; }
    // What the buttons do once the file or the name is chosen.
    void addFile(const QString& file);
    void renameCurrent(const QString& name);
    void removeCurrent();

private:
    void showImages();
    void showCurrent();

    DesignDocument& document_;
    QListWidget* list_;
    QLabel* shown_;
};

} // namespace report::designer
