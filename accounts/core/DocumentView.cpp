/*
 * Lists the stored attachments read-only and opens the chosen one. The constructor connects the
 * set to the document database, adds the account name as a lookup and opens it; the button and a
 * row's activation both lead to btnViewClick, which hands the row's bytes to the form's own
 * folder.
 */
#include "accounts/core/DocumentView.h"

#include "accounts/core/dmAccounts.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDocumentViewForm::TDocumentViewForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Document View"));
    cdsDocuments.SetConnection(documents_.database());
    // ATTACH_DOC is part of the rows, so viewing needs no further query.
    cdsDocuments.SetCommandText(QStringLiteral("select DOC_ID, ATTACH_NAME, ATTACH_DOC, ATTACH_FILENAME, ISSUE_DATE, "
                                               "EXPIRY_DATE, AC_CODE, TRAN_CODE, TRAN_NO, JOB_NO, USERID "
                                               "from DOCUMENTS order by DOC_ID"));
    cdsDocuments.SetReadOnly(true);
    // The account list must be open for the lookup to find names. It is shared with other screens,
    // hence opened only when closed.
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    // acname is no column of DOCUMENTS: it is found through AC_CODE. It is added before Open so
    // that the grid can show it like the others.
    cdsDocuments.AddLookupField(QStringLiteral("acname"), platform::db::FieldType::String, 100, QStringLiteral("AC_CODE"),
                                dmAccounts().cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    cdsDocuments.Open();

    auto* layout = new QVBoxLayout(this);
    grdDocuments = new ui::DataGrid(this);
    grdDocuments->setDataSet(&cdsDocuments);
    grdDocuments->setColumns({{.field = "ATTACH_NAME", .caption = "Attachment Name", .readOnly = true},
                              {.field = "acname", .caption = "A/c Name", .readOnly = true},
                              {.field = "ISSUE_DATE", .caption = "Issued on", .readOnly = true},
                              {.field = "EXPIRY_DATE", .caption = "Expiry date", .readOnly = true},
                              {.field = "USERID", .caption = "Attached From", .readOnly = true}});
    layout->addWidget(grdDocuments, 1);
    auto* buttons = new QHBoxLayout;
    btnView = new QPushButton(QStringLiteral("View"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(btnView);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnView, &QPushButton::clicked, this, [this] { btnViewClick(); });
    connect(grdDocuments, &ui::DataGrid::rowActivated, this, [this] { btnViewClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

TDocumentViewForm::~TDocumentViewForm()
{
    // documents_ is declared after cdsDocuments and so destroyed before it. Closing the set here
    // ends its use of the connection while that still exists.
    cdsDocuments.Close();
}

QString TDocumentViewForm::btnViewClick()
{
    if (cdsDocuments.IsEmpty())
        return {};
    const QString stored = cdsDocuments.FieldByName(QStringLiteral("ATTACH_FILENAME")).AsString().trimmed();
    // A row without a file name returns before a folder or file is made.
    if (stored.isEmpty())
        return {};
    return folder_.Show(stored, cdsDocuments.FieldByName(QStringLiteral("ATTACH_DOC")).Value().toByteArray());
}
