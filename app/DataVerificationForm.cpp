/*
 * Builds one group per package, each with a button that passes its caption, package code and the
 * shared form number to OpenBalanceUpdate. The Accounts group stays visible in every edition,
 * while the other three depend on gvEditionCode as it stands when the form is constructed.
 */
#include "app/DataVerificationForm.h"

#include "app/MainForm.h"
#include "app/QuorixMenus.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int verificationFormNo = 513;

// The match is exact and case-sensitive; an edition code outside the list gives false.
bool editionIs(std::initializer_list<const char*> editions)
{
    for (const char* edition : editions)
        if (gvEditionCode == QLatin1String(edition))
            return true;
    return false;
}

} // namespace

TDataVerificationForm::TDataVerificationForm(QWidget* parent, FormHost& host) : QWidget(parent), host_(host)
{
    setWindowTitle(QStringLiteral("System Maintenance"));
    auto* layout = new QVBoxLayout(this);
    // The last argument is a reference through which addPackageGroup stores the new button in its
    // member.
    grpAccounts = addPackageGroup(QStringLiteral("Accounts"), QStringLiteral("Accounts Data Verification"),
                                  QStringLiteral("AC"), btnAccounts);
    grpInventory = addPackageGroup(QStringLiteral("Inventory"), QStringLiteral("Inventory Data Verification"),
                                   QStringLiteral("IV"), btnInventory);
    grpRealestate = addPackageGroup(QStringLiteral("Realestate"), QStringLiteral("Realestate Data Verification"),
                                    QStringLiteral("RE"), btnRealestate);
    grpShipping = addPackageGroup(QStringLiteral("Shipping"), QStringLiteral("Shipping Data Verification"),
                                  QStringLiteral("SP"), btnShipping);
    // The groups are created first and hidden afterwards, so their pointers are valid in every
    // edition. With "ZENTUI", Accounts and Inventory show while Realestate and Shipping are
    // hidden.
    grpInventory->setVisible(editionIs({"ZENTUI", "ZENTUIP"}));
    grpRealestate->setVisible(editionIs({"ZENTUR", "ZENTURP"}));
    grpShipping->setVisible(editionIs({"ZENTUS", "ZENTUSP"}));
    layout->addStretch();
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    layout->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

// Needs the form's layout to exist already, since the group is appended to it; the order of calls
// is therefore the order on screen.
QGroupBox* TDataVerificationForm::addPackageGroup(const QString& title, const QString& caption,
                                                  const QString& package, QPushButton*& button)
{
    auto* group = new QGroupBox(title, this);
    auto* groupLayout = new QVBoxLayout(group);
    button = new QPushButton(caption, group);
    groupLayout->addWidget(button);
    layout()->addWidget(group);
    // Caption and package are captured by value because the click comes long after this call has
    // returned.
    connect(button, &QPushButton::clicked, this, [this, caption, package] {
        OpenBalanceUpdate(host_, package, FormSender::control(caption, verificationFormNo), verificationFormNo);
    });
    return group;
}

void RegisterDataVerificationScreen(FormRegistry& forms)
{
    // MainForm is dereferenced when the screen is created, not at registration, so the main window
    // must exist by then.
    forms.Register(QStringLiteral("TDataVerificationForm"), [](QWidget* parent) -> QWidget* {
        return new TDataVerificationForm(parent, *MainForm);
    });
}
