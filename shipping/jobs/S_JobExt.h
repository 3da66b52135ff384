#pragma once
// TS_JobExtForm ("Job Status"): the one status record of a job (S_JOBEXT): the dates of the order
// from purchase order to delivery, the commercial invoice, the customs declaration and the
// transport document, each of the three with one PDF attachment held in the database.
#include "platform/db/ClientDataSet.h"

#include <QDialog>
#include <QVariant>

class QPushButton;

namespace ui {
class FieldPanel;
}

class TS_JobExtForm : public QDialog
{
    Q_OBJECT

public:
    explicit TS_JobExtForm(QWidget* parent = nullptr);

    // The largest attachment taken, in bytes.
    static constexpr qint64 MaxAttachment = 2097152;

    platform::db::ClientDataSet fdqJobExt;
    ui::FieldPanel* pnlFields;
    QPushButton *btnInvoiceAttach, *btnInvoiceView, *btnBayanAttach, *btnBayanView, *btnDocAttach, *btnDocView;
    QPushButton *btnSave, *btnUndo;

    // Opens the job's row (a new one when it has none) in edit.
    void OpenFor(int jobKey, const QString& jobType);
    // Writes the row and closes with OK.
    void btnSaveClick();
    // Drops the pending edit and closes with Cancel.
    void btnUndoClick();
    // Asks for a PDF file and loads it into the blob field.
    void AttachClick(const char* blobField);
    // Loads the file into the blob field unless it is larger than MaxAttachment ("Filesize more
    // than 2 MB not allowed as attachment"); a file that cannot be read leaves the field as it was.
    void AttachFile(const char* blobField, const QString& fileName);
    void ViewClick(const char* blobField);
};

// The job-status screen of the job, modally. The job key when it was closed with Save, else null.
QVariant ShowJobExt(int Job_Key, const QString& Job_Type);
