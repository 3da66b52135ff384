#pragma once
// TS_BaseRptDlgForm: the frame of the shipping report dialogs: pages of criteria (the first,
// cxtbsGen, shown when the dialog opens), a right-hand panel with "Print" (each dialog binds its
// own) and "Close", and a status bar.
#include <QWidget>

#include <functional>

class QPushButton;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;

class TS_BaseRptDlgForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_BaseRptDlgForm(const QString& caption, QWidget* parent = nullptr);

    QTabWidget* cxpgRpts;
    QWidget* cxtbsGen;
    QWidget* pnlRight;
    QVBoxLayout* rightLayout;  // the dialog's own controls go above the buttons
    QPushButton* cxbtnExecute;
    QPushButton* cxbtnCancel;
    QStatusBar* SB;

    void FormCreate();

protected:
    // Runs the dialog's print with "Print" disabled meanwhile; a failure becomes a message box.
    void bindExecute(std::function<void()> print);
};
