#pragma once
// TS_BaseRptDlgForm: the frame of the shipping report dialogs: pages of criteria (the first,
// cxtbsGen, shown when the dialog opens), a right-hand panel with "Print" (each dialog binds its
// own) and "Close", and a status bar.
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;

namespace ui {
class DateEditor;
}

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
    void cxbtnCancelClick();

protected:
    // Runs the dialog's print with "Print" disabled meanwhile; a failure becomes a message box.
    void bindExecute(std::function<void()> print);
    // The run of a register's print: the selection, then "Sorry !!! No Records Found." and no
    // print when it found nothing, otherwise the print; the hourglass meanwhile when asked.
    static void PrintRegister(const std::function<bool()>& select, const std::function<void()>& print,
                              bool hourglass = false);
    // The current month while today lies in the working year, otherwise the whole working year.
    static void DefaultPeriod(ui::DateEditor* from, ui::DateEditor* to);
    // A job picker whose drop-down shows the job list as a grid; the box shows the chosen job.
    static QComboBox* JobsDropDown(QWidget* page);
};
