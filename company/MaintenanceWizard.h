#pragma once
// The frame of the backup and restore wizards: three pages without tabs (welcome, settings,
// summary and run), "< Back", "Next >" (which reads "Start" on the last page) and "Cancel", a
// progress log without header on the last page and a status line.
#include <QElapsedTimer>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace company {

class TMaintenanceWizard : public QWidget
{
    Q_OBJECT

public:
    enum Page { WelcomePage, SettingsPage, RunPage };

    int currentPage() const;
    QStringList logLines() const;
    QString statusText() const;

    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QListWidget* grdLog;
    QLabel* lblStatus;

signals:
    // The wizard was closed ("Cancel", "Close", or by itself after a run).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

    explicit TMaintenanceWizard(QWidget* parent);

    // The layouts of the first two pages and the place above the log on the last, for the
    // wizard's own controls.
    QVBoxLayout* welcomeLayout;
    QVBoxLayout* settingsLayout;
    QVBoxLayout* runLayout;

    // Called by "Next >" on the settings page; false keeps the user there.
    virtual bool settingsDone() = 0;
    // Called when the run page is shown.
    virtual void runPageShown() = 0;
    // "Start" on the last page.
    virtual void start() = 0;

    // The bold heading of the welcome page.
    void setWelcomeHeading(const QString& text);
    // A read-only file name with its "..." button beside it, for the settings page.
    QHBoxLayout* fileRow(QLineEdit*& edit, QToolButton*& browse);

    // A line of the log (at most 150 characters), painted at once.
    void addLog(const QString& line);
    void setStatus(const QString& text);
    void clearLog();

private:
    void nextClick();
    void backClick();
    void showPage(int page);

    QStackedWidget* pages_;
    QElapsedTimer painted_;
};

} // namespace company
