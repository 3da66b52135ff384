#pragma once
// "System Settings": one button per package's settings screen, each opened through the settings
// launcher with form number 508 (which checks the user's view right for that package).
#include <QWidget>

class FormHost;
class QPushButton;

class TSystemSettingsForm : public QWidget
{
    Q_OBJECT
public:
    // host opens the settings screens (the main window).
    TSystemSettingsForm(QWidget* parent, FormHost& host);

    QPushButton* btnSystemSettings = nullptr;
    QPushButton* btnShippingSettings = nullptr;
    QPushButton* btnPayrollSettings = nullptr;    // only while payroll timesheets are in use
    QPushButton* btnInventorySettings = nullptr;  // packages this program does not carry
    QPushButton* btnRealestateSettings = nullptr;
    QPushButton* btnClose = nullptr;

private:
    QPushButton* addSettingsButton(const QString& caption, const QString& package);

    FormHost& host_;
};

// Registers the screen with the main window as its host.
class FormRegistry;
void RegisterSystemSettingsScreen(FormRegistry& forms);
