#pragma once
// The sign-in dialog: company, user ID, password and working date, checked against the USERS
// table of the chosen company's database. One instance lives for the whole run; it counts failed
// attempts across the run and ends the sign-in at the fourth.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TPasswordForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordForm(QWidget* parent = nullptr);
    ~TPasswordForm() override;

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QComboBox* cbCompany = nullptr;
    QLineEdit* edtUserID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QDateEdit* dtpDate = nullptr;
    QCheckBox* chkRememberMe = nullptr;
    QPushButton* OKBBtn = nullptr;
    QPushButton* CancelBBtn = nullptr;
    QPushButton* btnTeamViewer = nullptr;
    QPushButton* btnSettings = nullptr;
    QLabel* lblLogin = nullptr;
    QAction* actUpgradeScript = nullptr;
    QAction* actRevealPassword = nullptr;
    QTimer* Timer1 = nullptr;

    // The company list of the shared folder: COMPANY_CODE, COMPANY_NAME, IBDBFILE_PATH.
    platform::db::ClientDataSet cdsCompLib;

    // Shows the dialog modally for the package; true when a user signed in. The user and password
    // of the caller are not used: the dialog always asks.
    bool UserEntry(const QString& pCode, const QString& defUser = {}, const QString& defPassword = {});
    // Opens the chosen company (gvCompanyCode) and checks gvUserID, with the typed password when
    // checkPassword; copies the user's values into the session. False with the reason shown.
    bool Authenticate(bool checkPassword);
    // After a change of financial year: reloads the signed-in user's group for the package.
    bool CompUserEntry(const QString& pCode);

    // The steps of showing, activating and the two buttons.
    void FormShow();
    void FormActivate();
    void OKBBtnClick();
    void CancelBBtnClick();
    void Timer1Timer();
    void btnTeamViewerClick();
    // The maintenance entries; each lets only the typed user pass, when it is "DBA" or an
    // administrator of the chosen company and gives its password. The settings (with "DBA" or
    // "ADMIN" typed): the server-settings dialog, whose folders go into the settings file and
    // the chosen company's row of the company list. "Login" double-clicked with "DBA" typed,
    // after the service code: the company-list setup. Ctrl+Alt+Q, after the service code: the
    // upgrade tool; its "Login" leads back here, where the user signs in with a password.
    void btnSettingsClick();
    void cxLabel1DblClick();
    void actUpgradeScriptExecute();

    // Under browser access: the browser's user, offered in the User ID field (the password is
    // still asked).
    void SetBrowserUser(const QString& userId) { browserUser_ = userId; }

    int failureCount() const { return failures_; }

    // Runs when no company is chosen: company creation, after which the program starts again.
    std::function<void()> runCompanyCreation;
    // Ends the program when nobody touches it for two minutes while it waits for a sign-in.
    std::function<void()> quitProgram;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectLastCompany();
    void stopTimers();
    void chooseSelectedCompany();
    bool openSelectedCompany();
    bool passAdministratorGate();

    int failures_ = 0;
    QString browserUser_;
};

extern TPasswordForm* PasswordForm;
