/*
 * Shows a modal dialog in which the user edits the server name, database path, shared resource
 * path and date format, and hands the edited values back to the caller. ShowServerSettings drives
 * it: it fills the editors, calls FormShow to supply a missing shared path, runs the dialog and
 * copies the texts out only after Ok. Nothing is stored here, so keeping the values is up to the
 * caller. While the dialog is open, typing a server name rewrites the shared path.
 */
#include "app/base/ServerSettings.h"

#include "app/shared/InstallationSettings.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Read with fromLatin1 when the Notes page is built, so characters outside Latin-1 would show up
// garbled.
const char* notesText =
    "Usual folder set-up\n\n"
    "On the server, create one product folder with the sub-folders \"Data\", \"Zentu\", \"System\" and \"Bin\".\n\n"
    "Share the \"Zentu\" folder with full access for all users.\n\n"
    "Database Path in Server: the \"Data\" folder as the server's own disk sees it.\n\n"
    "Shared Resource Path: //server/Zentu, the shared \"Zentu\" folder as every workstation reaches it.";

} // namespace

TServerSettingsForm::TServerSettingsForm(bool terminateOnCancel, QWidget* parent)
    : QDialog(parent), terminateOnCancel_(terminateOnCancel)
{
    setWindowTitle(QStringLiteral("Server Settings"));
    auto* tabs = new QTabWidget(this);

    auto* settingsPage = new QWidget(tabs);
    auto* form = new QFormLayout(settingsPage);
    EditServerName = new QLineEdit(settingsPage);
    EditDatabasePath = new QLineEdit(settingsPage);
    EditResourcePath = new QLineEdit(settingsPage);
    cmbDateFormat = new QComboBox(settingsPage);
    // Editable, so the listed formats are only suggestions and a caller's format that is not among
    // them can still be shown and returned.
    cmbDateFormat->setEditable(true);
    cmbDateFormat->addItems({QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd-mm-yyyy"), QStringLiteral("d/MM/yyyy"),
                             QStringLiteral("d/MM/yy"), QStringLiteral("dd.mm.yyyy")});
    form->addRow(QStringLiteral("Server Name or IP Address:"), EditServerName);
    form->addRow(QStringLiteral("Database Path in Server"), EditDatabasePath);
    form->addRow(QStringLiteral("Shared Resource Path"), EditResourcePath);
    form->addRow(QStringLiteral("Date Format"), cmbDateFormat);
    tabs->addTab(settingsPage, QStringLiteral("Server Settings"));

    auto* notes = new QPlainTextEdit(QString::fromLatin1(notesText), tabs);
    notes->setReadOnly(true);
    tabs->addTab(notes, QStringLiteral("Notes"));

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    for (QWidget* editor : {static_cast<QWidget*>(EditServerName), static_cast<QWidget*>(EditDatabasePath),
                            static_cast<QWidget*>(EditResourcePath), static_cast<QWidget*>(cmbDateFormat)})
        editor->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so filling in the stored server
    // name leaves the stored shared path alone. Each keystroke in the name replaces the whole
    // path, including one entered by hand.
    connect(EditServerName, &QLineEdit::textEdited, this,
            [this](const QString& server) { EditResourcePath->setText(SharedPathOfServer(server)); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Must run after the editors are filled, because only a path that is still empty gets the default
// derived from the program's folder.
void TServerSettingsForm::FormShow()
{
    if (EditResourcePath->text().isEmpty())
        EditResourcePath->setText(DefaultSharedPath(QCoreApplication::applicationDirPath()));
}

bool TServerSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on to the next control, and returning true swallows the key so that it
            // cannot also press the dialog's default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TServerSettingsForm::btnCancelClick()
{
    if (terminateOnCancel_)
        QCoreApplication::quit();
    // Still needed after quit, which returns here at once: it gives the dialog its rejected
    // result.
    reject();
}

bool ShowServerSettings(QString& serverName, QString& databasePath, QString& sharedPath, bool terminateOnCancel,
                        QString& dateFormat)
{
    TServerSettingsForm form(terminateOnCancel, QApplication::activeWindow());
    form.EditServerName->setText(serverName);
    form.EditDatabasePath->setText(databasePath);
    form.EditResourcePath->setText(sharedPath);
    form.cmbDateFormat->setCurrentText(dateFormat);
    form.FormShow();
    if (ui::ExecModal(form) != QDialog::Accepted)
        return false;
    // Reached only on acceptance, so a cancelled dialog leaves all four arguments untouched.
    // Blanks around the first three are dropped, " SRV1 " becoming "SRV1", while the date format
    // is taken exactly as entered.
    serverName = form.EditServerName->text().trimmed();
    databasePath = form.EditDatabasePath->text().trimmed();
    sharedPath = form.EditResourcePath->text().trimmed();
    dateFormat = form.cmbDateFormat->currentText();
    return true;
}
