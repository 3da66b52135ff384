#pragma once
// TDocumentsForm ("Documents"): the attachments of one owner, an account, a user or a voucher or job (by
// its transaction code and number), in a modal window. A file is attached to a new or the current
// row, looked at in the PDF viewer or with its associated program, or the row deleted. Each row
// is written as soon as it is posted; the list never reads the files themselves.
#include "accounts/core/DocumentFiles.h"
#include "platform/db/ClientDataSet.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>

class QPushButton;

namespace ui {
class DataGrid;
}

class TDocumentsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDocumentsForm(QWidget* parent = nullptr);
    ~TDocumentsForm() override;

    // The owner of the rows shown and made, set before LoadDocuments; empty texts and -1 where
    // the owner gives none.
    QString AAcCode, AUserId, AGroupId;
    int AProdKey = -1, ATranCode = -1, ATranNo = -1;
    // With a voucher as owner: the job whose attachments are listed beside the voucher's.
    QString AJobNo;
    enum class Owner { Account, User, Transaction };
    Owner owner = Owner::Account;

    platform::db::ClientDataSet fdqDocuments;
    ui::DataGrid* cxGridDocuments;
    QPushButton *cxbtnAdd, *cxbtnDel, *btnAttach, *btnView, *CloseBtn;

    // Reads the owner's rows, and the groups and users to remind.
    void LoadDocuments();
    // Appends a row and attaches a file to it at once.
    void cxbtnAddClick();
    void cxbtnDelClick();
    void CloseBtnClick();
    // Asks for a file and attaches it to the current row.
    void AttachClick();
    // Attaches the file to the current row; refused with a message, the row as it was, when the
    // file is over the limit. An unreadable file raises.
    void AttachFile(const QString& path);
    // Writes the current row's file out and opens it, then closes the window; the file written,
    // empty for a row without a file.
    QString ViewClick();
    // 5 MB in the document database, 2 MB in the company database.
    qint64 SizeLimit() const;
    // Escape and the window's close button close as "&Close" does, so no entry is lost.
    void reject() override;

private:
    void writeRows();

    DocumentConnection documents_;
    QHash<int, QByteArray> pendingFiles_;  // by DOC_ID, until the row is written
};

// The attachments filed under the account, modally.
void ShowAccountDocuments(const QString& acCode, QWidget* owner);
// The user's own attachments ("My Docs"), modally; the group and user columns are not shown.
void ShowUserDocuments(const QString& userId, QWidget* owner);
// The attachments of the voucher or job, modally; the account is given to the rows made.
void ShowTransactionDocuments(int tranCode, int tranNo, const QString& acCode, QWidget* owner);
// The attachments of the voucher and, with a job number, those of the job as well, modally; new
// rows belong to the voucher.
void ShowTransactionOrJobDocuments(int tranCode, int tranNo, const QString& acCode, const QString& jobNo,
                                   QWidget* owner);
