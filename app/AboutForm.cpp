/*
 * Builds two small modal dialogs in code: one with the program's name and version, and one with
 * the release notes, which opens from a button on the first. The notes are read from the shared
 * folder each time their dialog is constructed.
 */
#include "app/AboutForm.h"

#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QApplication::applicationDisplayName(), this));
    layout->addWidget(new QLabel(GetAppVersion(), this));
    auto* notes = new QPushButton(QStringLiteral("Release Notes"), this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    layout->addWidget(notes);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The notes form lives on the stack and is gone when the lambda returns, before the box that
    // is its parent.
    connect(notes, &QPushButton::clicked, this, [this] {
        TReleaseNotesForm form(this);
        ui::ExecModal(form);
    });
}

void TAboutForm::Execute(QWidget* parent)
{
    TAboutForm form(parent);
    ui::ExecModal(form);
}

TReleaseNotesForm::TReleaseNotesForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Release Notes"));
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    auto* page = new QTextBrowser(this);
    QFile file(QDir(gvShareName).filePath(QStringLiteral("Updates/") + GetReleaseNotesFile()));
    // A file that cannot be opened is passed over without a message. Plain text is set, so any
    // markup in the notes shows as typed.
    if (file.open(QIODevice::ReadOnly))
        page->setPlainText(QString::fromUtf8(file.readAll()));
    layout->addWidget(page);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
