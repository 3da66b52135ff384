#pragma once
// The user editor: the user's id, name and password, mail settings, signature, department,
// branch and cloud-storage switches, over the user manager's users dataset.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TUMDataModule;

namespace ui {
class DbCheckBox;
class DbLookupCombo;
class DbNumberEdit;
class DbTextEdit;
}

class TUserForm : public QDialog
{
    Q_OBJECT

public:
    TUserForm(TUMDataModule& dm, QWidget* parent = nullptr);

    // The editor for a new user, or for the current one (only when there are users).
    static void NewUser(TUMDataModule& dm, QWidget* parent = nullptr);
    static void EditUser(TUMDataModule& dm, QWidget* parent = nullptr);

    QTabWidget* pages;
    ui::DbTextEdit* edtUserID;
    ui::DbTextEdit* edtUserName;
    QLineEdit* edtPassword;
    QLineEdit* edtConfirmPassword;
    QPushButton* btnGeneratePassword;
    QRadioButton* rbLocalClient;
    QRadioButton* rbSmtp;
    QRadioButton* rbOffice365;
    QGroupBox* grpSmtp;
    QGroupBox* grpAddress;
    ui::DbTextEdit* edtMailServer;
    ui::DbTextEdit* edtLogonUsing;
    ui::DbCheckBox* chkSsl;
    ui::DbNumberEdit* edtPort;
    ui::DbTextEdit* edtEmailAddress;
    QLineEdit* edtMailPassword;
    QLabel* imgSignature;
    ui::DbLookupCombo* cbDepartment;
    ui::DbLookupCombo* cbBranch;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void GeneratePasswordClick();
    void OkClick();
    void CancelClick();
    void ClearSignature();
    // Leaving the Password field: more than 18 characters are refused.
    bool PasswordExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* userPage();
    QWidget* mailPage();
    QWidget* signaturePage();
    QWidget* choicePage(ui::DbLookupCombo*& combo, const char* field, const QString& caption);
    QWidget* cloudPage();
    void prepare(bool newUser);
    void showMailRoute();
    void chooseMailRoute(const QString& route);
    void showSignature();

    TUMDataModule& dm_;
};
