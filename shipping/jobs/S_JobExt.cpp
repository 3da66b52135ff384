/*
 * Edits the single status record that belongs to a job, with three PDF attachments stored in the
 * same row. OpenFor must run before the dialog is shown, as it loads the record or starts a new
 * one and leaves it open for editing. The field panel and the attach buttons both write to
 * fdqJobExt, and nothing reaches the database until Save applies it. Save closes the dialog as
 * accepted and Undo as rejected, and ShowJobExt turns that into its return value.
 */
#include "shipping/jobs/S_JobExt.h"

#include "app/base/Exceptions.h"
#include "app/base/PdfViewer.h"
#include "app/shared/FileProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using ui::EditorKind;

TS_JobExtForm::TS_JobExtForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Job Status"));
    fdqJobExt.SetConnection(SecondConnection());
    fdqJobExt.SetCommandText(QStringLiteral("select * from s_jobext where job_key=:job_key and job_type=:job_type"));
    fdqJobExt.SetUpdateTable(QStringLiteral("S_JOBEXT"));
    // The same two columns select the row in the query above and are filled in by OpenFor for a
    // new row, so the three places must agree.
    fdqJobExt.SetKeyFields(QStringLiteral("JOB_KEY;JOB_TYPE"));

    // The currency list belongs to the shared lookup module: it is opened only if nobody has done
    // so yet, and it is left open for others.
    TdmShippingLkp& lkp = dmShippingLkp();
    if (!lkp.cdsCurrencyL.Active())
        lkp.cdsCurrencyL.Open();
    pnlFields = new ui::FieldPanel(
        &fdqJobExt,
        {{.field = "PO_DATE", .caption = "PO. Date", .kind = EditorKind::Date},
         {.field = "CONTRACT_DATE", .caption = "Contract Date", .kind = EditorKind::Date},
         {.field = "READY_DATE", .caption = "Ready Date", .kind = EditorKind::Date},
         {.field = "ACTUAL_READY_DATE", .caption = "Actual Ready Date", .kind = EditorKind::Date},
         {.field = "PICKUP_DATE", .caption = "Pickup Date", .kind = EditorKind::Date},
         {.field = "ETD", .caption = "ETD", .kind = EditorKind::Date},
         {.field = "ETA", .caption = "ETA", .kind = EditorKind::Date},
         {.field = "DELIVERY_DATE", .caption = "Delivery Date", .kind = EditorKind::Date},
         {.field = "INVOICE_NO", .caption = "Invoice No", .charCase = ui::CharCase::Upper},
         {.field = "INVOICE_DATE", .caption = "Invoice Date", .kind = EditorKind::Date},
         {.field = "INVOICE_VALUE", .caption = "Invoice Value", .kind = EditorKind::Number},
         {.field = "CURRENCY_CODE", .caption = "Currency", .kind = EditorKind::Lookup, .lookup = &lkp.cdsCurrencyL,
          .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
         {.field = "BAYAN_NO", .caption = "Bayan No", .charCase = ui::CharCase::Upper},
         {.field = "BAYAN_DATE", .caption = "Bayan Date", .kind = EditorKind::Date},
         {.field = "DUTY_MODE", .caption = "Duty Mode"},
         {.field = "DOC_NO", .caption = "BL / AWB", .charCase = ui::CharCase::Upper},
         {.field = "REMARKS", .caption = "Remarks", .kind = EditorKind::Memo}},
        this);

    auto* attachments = new QGridLayout;
    // Builds one attachment row. The two button parameters are references to pointers, so the new
    // buttons land in the form's members. The column name is copied as a pointer into the click
    // handlers and must therefore be a string literal.
    const auto pair = [this, attachments](const QString& group, const char* blob, int row, QPushButton*& attach,
                                          QPushButton*& view) {
        attachments->addWidget(new QLabel(group, this), row, 0);
        attach = new QPushButton(QStringLiteral("Attach"), this);
        view = new QPushButton(QStringLiteral("View"), this);
        attachments->addWidget(attach, row, 1);
        attachments->addWidget(view, row, 2);
        connect(attach, &QPushButton::clicked, this, [this, blob] { ui::Guarded([this, blob] { AttachClick(blob); }); });
        connect(view, &QPushButton::clicked, this, [this, blob] { ui::Guarded([this, blob] { ViewClick(blob); }); });
    };
    pair(QStringLiteral("Invoice"), "INVOICE_ATTACH", 0, btnInvoiceAttach, btnInvoiceView);
    pair(QStringLiteral("Bayan"), "BAYAN_ATTACH", 1, btnBayanAttach, btnBayanView);
    pair(QStringLiteral("Document"), "DOC_ATTACH", 2, btnDocAttach, btnDocView);
    btnInvoiceAttach->setObjectName(QStringLiteral("btnInvoiceAttach"));
    btnBayanAttach->setObjectName(QStringLiteral("btnBayanAttach"));
    btnDocAttach->setObjectName(QStringLiteral("btnDocAttach"));

    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnUndo = new QPushButton(QStringLiteral("Undo"), this);
    connect(btnSave, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSaveClick(); }); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnUndoClick(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnUndo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlFields);
    layout->addLayout(attachments);
    layout->addLayout(buttons);
}

// Leaves the dataset in insert or edit state in either case, so the panel can be typed in at once.
// The dataset is closed first because the parameters select a different row.
void TS_JobExtForm::OpenFor(int jobKey, const QString& jobType)
{
    fdqJobExt.Close();
    fdqJobExt.SetParam(QStringLiteral("job_key"), jobKey);
    fdqJobExt.SetParam(QStringLiteral("job_type"), jobType);
    fdqJobExt.Open();
    if (fdqJobExt.IsEmpty()) {
        fdqJobExt.Append();
        // The keys have no editor on the panel, so a new row gets them only here; without them it
        // could not be found again by the query.
        fdqJobExt.FieldByName(QStringLiteral("JOB_KEY")).SetValue(jobKey);
        fdqJobExt.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(jobType);
    } else {
        fdqJobExt.Edit();
    }
}

// The editors are flushed and the row posted before the changes are applied, since only posted
// changes are sent. The dialog closes only when there are no errors.
void TS_JobExtForm::btnSaveClick()
{
    ui::flushEditors(this);
    fdqJobExt.CheckBrowseMode();
    if (fdqJobExt.ApplyUpdates(0) > 0) {
        // The message is copied before Edit() is called, so it does not depend on what the dataset
        // keeps afterwards.
        const QString reason = fdqJobExt.LastApplyErrors().empty() ? QString() : fdqJobExt.LastApplyErrors().front().Message();
        // The entry stays to be corrected or undone.
        fdqJobExt.Edit();
        throw EZnException(reason);
    }
    accept();
}

// The open row is cancelled first and posted changes are dropped next; the latter exist after a
// failed save, which posts before it applies. An attachment added since opening goes with them.
void TS_JobExtForm::btnUndoClick()
{
    if (fdqJobExt.State() == DataSetState::Edit || fdqJobExt.State() == DataSetState::Insert)
        fdqJobExt.Cancel();
    fdqJobExt.CancelUpdates();
    reject();
}

void TS_JobExtForm::AttachClick(const char* blobField)
{
    QFileDialog dialog(this, QString(), GetDocumentsFolder(), QStringLiteral("PDF Files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Leaving the dialog without a choice keeps the present attachment.
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    AttachFile(blobField, dialog.selectedFiles().constFirst());
}

// Replaces the field's content with the whole file. It works apart from the file dialog, so it can
// be called with a known file name.
void TS_JobExtForm::AttachFile(const char* blobField, const QString& fileName)
{
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory. A file of exactly MaxAttachment bytes is accepted.
    if (GetFileSizeByName(fileName) > MaxAttachment) {
        ui::MessageDlg(QStringLiteral("Filesize more than 2 MB not allowed as attachment"), ui::MsgType::Information,
                       ui::MsgButton::Ok);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // After OpenFor the row is normally in edit or insert state already; only a row in browse
    // state has to be switched before the value can be set.
    if (fdqJobExt.State() == DataSetState::Browse)
        fdqJobExt.Edit();
    fdqJobExt.FieldByName(QLatin1String(blobField)).SetValue(bytes);
}

// Shows what the row holds now, so a file just attached can be viewed before it is saved. With no
// attachment the viewer gets an empty stream.
void TS_JobExtForm::ViewClick(const char* blobField)
{
    QByteArray bytes = fdqJobExt.FieldByName(QLatin1String(blobField)).Value().toByteArray();
    // The buffer reads from the local byte array and does not copy it. Both end with this method,
    // so the viewer must not keep the stream after its call returns.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TPDFViewer2Form::ShowPDFFromStream(&stream);
}

// Gives the job key after a save and an invalid QVariant after Undo or closing the window, so the
// caller can tell by isValid() whether anything was stored.
QVariant ShowJobExt(int Job_Key, const QString& Job_Type)
{
    TS_JobExtForm screen;
    screen.OpenFor(Job_Key, Job_Type);
    if (ui::ExecModal(screen) == QDialog::Accepted)
        return Job_Key;
    return {};
}
