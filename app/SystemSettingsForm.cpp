/*
 * Lays out a column of buttons that open the settings of one package each. The constructor makes
 * them through addSettingsButton, which ties caption and package code to a call of
 * OpenModuleSettings on the host. The host is kept by reference and must outlive the screen.
 */
#include "app/SystemSettingsForm.h"

#include "app/shared/FormRegistry.h"
#include "app/shared/FormHost.h"
#include "app/MainForm.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int settingsFormNo = 508;

} // namespace

TSystemSettingsForm::TSystemSettingsForm(QWidget* parent, FormHost& host) : QWidget(parent), host_(host)
{
    setWindowTitle(QStringLiteral("System Settings"));
    // Must exist before the first addSettingsButton call, which adds its button to layout().
    auto* layout = new QVBoxLayout(this);
    btnSystemSettings = addSettingsButton(QStringLiteral("System Settings"), QStringLiteral("AC"));
    btnShippingSettings = addSettingsButton(QStringLiteral("Shipping Settings"), QStringLiteral("SP"));
    btnPayrollSettings = addSettingsButton(QStringLiteral("Payroll Settings"), QStringLiteral("E"));
    btnInventorySettings = addSettingsButton(QStringLiteral("Inventory Settings"), QStringLiteral("IV"));
    btnRealestateSettings = addSettingsButton(QStringLiteral("Realestate Settings"), QStringLiteral("RE"));
    // Read once, here; a later change of gvTimesheetEnabled does not reach an open screen.
    btnPayrollSettings->setVisible(gvTimesheetEnabled);
    btnInventorySettings->hide();
    btnRealestateSettings->hide();
    layout->addStretch();
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    layout->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* TSystemSettingsForm::addSettingsButton(const QString& caption, const QString& package)
{
    auto* button = new QPushButton(caption, this);
    layout()->addWidget(button);
    // Caption and package are captured by value, since the arguments are temporaries that are gone
    // by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, caption, package] {
        OpenModuleSettings(host_, package, FormSender::control(caption, settingsFormNo), settingsFormNo);
    });
    return button;
}

void RegisterSystemSettingsScreen(FormRegistry& forms)
{
    // MainForm is dereferenced when a screen is made, not at registration, so it has to be set
    // only by then.
    forms.Register(QStringLiteral("TSystemSettingsForm"), [](QWidget* parent) -> QWidget* {
        return new TSystemSettingsForm(parent, *MainForm);
    });
}
