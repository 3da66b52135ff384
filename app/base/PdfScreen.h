#pragma once
// "PDF Viewer" in a tab of the main window: the PDF file that the screen was opened with (its
// Hint), shown with the viewer's navigation, zoom and printing.
#include <QWidget>

class TPDFViewer2Form;

class TPDFViewerForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPDFViewerForm(QWidget* parent = nullptr);

    TPDFViewer2Form& viewer() const { return *viewer_; }
    // Loads the file; EZnException when it cannot be read or is not a PDF document.
    void LoadFile(const QString& path);

protected:
    bool event(QEvent* event) override;

private:
    TPDFViewer2Form* viewer_;
    bool loaded_ = false;
};
