#pragma once
// TZentuUpdateExForm ("Zentu Update"): six seconds after it opens it asks the update server for
// the newest kit of the installed edition; a newer one is downloaded, checked against the
// maker's signature and its hashes, placed into the shared folder's update kit and the program
// restarts, so that start-up installs it. The status box says what happened; "Close" waits for
// the run to end.
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TZentuUpdateExForm : public QWidget
{
    Q_OBJECT
public:
    explicit TZentuUpdateExForm(QWidget* parent = nullptr);

    QPlainTextEdit* memStatus;
    QProgressBar* ProgressBar1;
    QPushButton* btnClose;
    QTimer* Timer1;

    void FormCreate();
    // The update run.
    void Timer1Timer();
    void btnCloseClick();

    // How the program restarts once a kit is in place; the program sets it.
    static std::function<void()>& AppRestart();

private:
    void addStatus(const QString& line);
};
