#pragma once
// "System Maintenance": one button per package that opens the package's data verification screen
// through the data-verification opener with form number 513 (the accounts balance rebuild, the
// shipping maintenance). Only the packages of this program's edition show their group.
#include <QWidget>

class FormHost;
class QGroupBox;
class QPushButton;

class TDataVerificationForm : public QWidget
{
    Q_OBJECT
public:
    // host opens the verification screens (the main window).
    TDataVerificationForm(QWidget* parent, FormHost& host);

    QGroupBox* grpAccounts = nullptr;
    QGroupBox* grpInventory = nullptr;
    QGroupBox* grpRealestate = nullptr;
    QGroupBox* grpShipping = nullptr;
    QPushButton* btnAccounts = nullptr;
    QPushButton* btnInventory = nullptr;
    QPushButton* btnRealestate = nullptr;
    QPushButton* btnShipping = nullptr;
    QPushButton* btnClose = nullptr;

private:
    QGroupBox* addPackageGroup(const QString& title, const QString& caption, const QString& package,
                               QPushButton*& button);

    FormHost& host_;
};

// Registers the screen with the main window as its host.
class FormRegistry;
void RegisterDataVerificationScreen(FormRegistry& forms);
