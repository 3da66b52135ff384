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

    int failureCount() const { return failures_; }

    // Runs when no company is chosen: company creation, after which the program starts again.
    std::function<void()> runCompanyCreation;
    // Ends the program when nobody touches it for two minutes while it waits for a sign-in.
    std::function<void()> quitProgram;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectLastCompany();
    void stopTimers();

    int failures_ = 0;
};

extern TPasswordForm* PasswordForm;
