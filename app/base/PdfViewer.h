#pragma once
// "PDF Viewer": a maximised modal window that shows a PDF document held in memory, with page
// navigation, zoom and printing.
#include <QDialog>

class QIODevice;
class QPdfDocument;
class QPdfView;

class TPDFViewer2Form : public QDialog
{
    Q_OBJECT

public:
    explicit TPDFViewer2Form(QWidget* parent = nullptr);

    // Nothing for a null stream. Otherwise reads the stream from its start into the viewer and
    // shows it modally; the caller keeps the stream. A stream that holds no PDF document raises
    // EZnException.
    static void ShowPDFFromStream(QIODevice* stream);

    // Loads the document from its start; EZnException when it is not a PDF document.
    void LoadFromStream(QIODevice& stream);
    QPdfDocument& document() const { return *document_; }
    QPdfView& viewer() const { return *dxPDFViewer1; }

    // Prints the document; the print dialog is left out under browser access.
    void dxBarButtonPrintClick();
    // The open dialog, in the user's output folder; the chosen file is shown.
    void dxPDFViewerOpenDocumentExecute();

private:
    void closeDocument();
    void addNavigation(class QToolBar& bar);
    void addZoom(class QToolBar& bar);

    QPdfDocument* document_;
    QPdfView* dxPDFViewer1;
};
