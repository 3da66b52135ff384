#pragma once
// TDocumentViewForm ("Document View"): every stored attachment, opened on "View" or a
// double-click. The file is written under its own base name into a folder of this screen only,
// which goes when the screen closes.
#include "accounts/core/DocumentFiles.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QPushButton;

namespace ui {
class DataGrid;
}

class TDocumentViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentViewForm(QWidget* parent = nullptr);
    ~TDocumentViewForm() override;

    ui::DataGrid* grdDocuments;
    QPushButton* btnView;
    QPushButton* btnClose;
    platform::db::ClientDataSet cdsDocuments;

    // Writes the current attachment out and opens it: a PDF in the PDF viewer screen, any other
    // file with its associated program. A row without a file does nothing. Returns the file
    // written, empty when none was.
    QString btnViewClick();

private:
    DocumentConnection documents_;
    AttachmentFolder folder_;
};
