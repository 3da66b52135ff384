#pragma once
// "PDF Viewer" in a tab of the main window: the PDF file that the screen was opened with (its
// Hint), shown with the viewer's navigation, zoom and printing. Opened without a file it lists
// the PDF files of the user's output folder, where printed reports are saved; a double-click
// shows one.
#include <QWidget>

class QFileSystemModel;
class QListView;
class TPDFViewer2Form;

class TPDFViewerForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPDFViewerForm(QWidget* parent = nullptr);

    TPDFViewer2Form& viewer() const { return *viewer_; }
    // Loads the file; EZnException when it cannot be read or is not a PDF document.
    void LoadFile(const QString& path);

    // The PDF files of the user's output folder; hidden when the screen shows a given file.
    QListView* cxShellListView1;
    QFileSystemModel& files() const { return *files_; }
    // Shows the first selected file of the list.
    void cxShellListView1DblClick();

protected:
    bool event(QEvent* event) override;

private:
    void FormShow();

    TPDFViewer2Form* viewer_;
    QFileSystemModel* files_;
    bool loaded_ = false;
};
