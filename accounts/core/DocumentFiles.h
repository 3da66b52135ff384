#pragma once
// What the attachment screens share: the connection to where the company keeps its attachments
// (its document database when the company keeps them apart, else the company database), and the
// writing of a stored attachment into a private folder, opened for the user.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

// The company's attachment table DOCUMENTS, open for as long as the object lives.
class DocumentConnection
{
public:
    // Opens the document database beside the company's when the company keeps its attachments
    // apart; raises when it cannot be opened.
    DocumentConnection();
    ~DocumentConnection();
    DocumentConnection(const DocumentConnection&) = delete;
    DocumentConnection& operator=(const DocumentConnection&) = delete;

    QSqlDatabase database() const { return database_; }
    // True on the document database, false on the company database.
    bool separate() const { return !connectionName_.isEmpty(); }

private:
    QSqlDatabase database_;
    QString connectionName_;
};

// A folder of this user only for attachments written out to be looked at; it goes with the object.
class AttachmentFolder
{
public:
    // Writes the attachment under the base name of its stored file name and opens it: a PDF in
    // the PDF viewer screen, any other file with its associated program. Returns the file written.
    QString Show(const QString& storedFileName, const QByteArray& contents);

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

// How an attached file is named in its row: the document's name (the file name without its last
// extension: "scan.2023.pdf" is the document "scan.2023"), the file name, and the extension with
// its dot (empty when the file has none).
struct AttachmentNames
{
    QString name, fileName, fileExt;
};
AttachmentNames AttachmentNamesOf(const QString& path);

// Asks for a file to attach (PDF, Word, text, Excel and image files); empty when cancelled.
QString AskAttachmentFile(QWidget* parent);

// The folder of the attachments looked at while the program runs: a window may close as soon as
// it has opened one.
AttachmentFolder& ViewedAttachments();

// Writes the attachment into the folder under the base name of the stored file name (a name that
// leaves nothing becomes "Attachment"); returns the file written. A write that fails raises.
QString WriteAttachment(const QString& folder, const QString& storedFileName, const QByteArray& contents);
