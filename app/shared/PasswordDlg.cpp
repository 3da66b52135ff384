/*
 * Asks for a code in a small modal dialog with a masked edit and returns what was typed. The
 * buttons and the Enter key all end in accept or reject, which ShowServiceCodeDialog turns into
 * the text or an empty string. Ok on an empty edit also returns an empty string, so callers cannot
 * tell it from a cancel.
 */
#include "app/shared/PasswordDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlgForm::TPasswordDlgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , edtPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Password"));
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter belongs to the edit's own rule below, not to a default button.
    for (QPushButton* button : {ok, cancel}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the edit
        // would also click one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter confirms a typed code and cancels an empty one; Escape cancels (the dialog's own key).
    connect(edtPassword, &QLineEdit::returnPressed, this,
            [this] { edtPassword->text().isEmpty() ? reject() : accept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtPassword);
    layout->addLayout(buttons);
    // The window keeps to the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString ShowServiceCodeDialog()
{
    TPasswordDlgForm dialog(QApplication::activeWindow());
    // The text is copied out before the dialog, a local object, is destroyed with its edit.
    return dialog.exec() == QDialog::Accepted ? dialog.edtPassword->text() : QString();
}
