#pragma once
// The About box and the release notes it shows.
#include <QDialog>

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    // Shows the box modally and releases it.
    static void Execute(QWidget* parent);
};

// The release notes of the shared folder's update kit; an empty page when there are none.
class TReleaseNotesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReleaseNotesForm(QWidget* parent = nullptr);
};
