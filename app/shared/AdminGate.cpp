/*
 * Decides whether a user may open the maintenance tools. PassAdministratorGate shows the form,
 * hands its entries to AdministratorRefusal and reports the outcome; the refusal check verifies
 * the password first and the group membership second. The accounts connection must be open on the
 * company whose users are checked.
 */
#include "app/shared/AdminGate.h"

#include "app/shared/AdministratorGroups.h"
#include "app/shared/UserAuthentication.h"
#include "app/shared/Globals.h"
#include "app/shared/PasswordDlg.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// An invalid date has day, month and year 0 and gives "0".
QString ServiceCodeOf(const QDate& date)
{
    const qint64 code = (qint64(date.day()) * 7919 + qint64(date.month()) * 104729) * 31 + qint64(date.year()) * 13;
    return QString::number(code);
}

bool AskServiceCode()
{
    const QString typed = ShowServiceCodeDialog().trimmed();
    // An empty entry is turned down before the comparison. The date is the workstation's local
    // one.
    return !typed.isEmpty() && typed == ServiceCodeOf(QDate::currentDate());
}

std::optional<QString> AdministratorRefusal(const QString& userId, const QString& password)
{
    const QString user = SignInUserId(userId);
    // An unknown user and a wrong password get the same text. The password is trimmed before it is
    // checked.
    if (user.isEmpty() || !CheckUserPassword(AccountsConnection(), user, password.trimmed()))
        return QStringLiteral("The User ID or Password is incorrect.");
    if (IsAdministratorUser(user))
        return std::nullopt;
    return AdministratorOnlyMessage();
}

QString AdministratorOnlyMessage()
{
    return QStringLiteral("Only an administrator can open this tool.");
}

bool IsAdministratorUser(const QString& userId)
{
    // The database administrator is recognized by name alone, without reading any group.
    if (userId == QLatin1String(DatabaseAdministratorUser))
        return true;
    // Membership in one package's group is enough, and the edition decides which packages are
    // looked at.
    for (const AdministratorGroup& group : administratorGroups(gvEditionCode)) {
        if (IsAdministrator(userId, group.pkgCode))
            return true;
    }
    return false;
}

TAdminGateForm::TAdminGateForm(const QString& userId, bool userEditable, QWidget* parent)
    : QDialog(parent), edtUserID(new QLineEdit(userId, this)), edtPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Administrator"));
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    edtUserID->setReadOnly(!userEditable);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("User ID"), edtUserID);
    fields->addRow(QStringLiteral("Password"), edtPassword);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The focus goes to the first field still to be filled: the user ID only when it is empty and
    // may be edited.
    if (userEditable && userId.isEmpty())
        edtUserID->setFocus();
    else
        edtPassword->setFocus();
}

bool PassAdministratorGate(const QString& userId, bool userEditable)
{
    TAdminGateForm form(userId, userEditable, QApplication::activeWindow());
    if (ui::ExecModal(form) != QDialog::Accepted)
        return false;
    std::optional<QString> refusal;
    // When the check throws, the refusal is still empty, which would otherwise mean "passed".
    // Returning false here keeps a failed database read from opening the gate.
    if (!ui::Guarded([&] { refusal = AdministratorRefusal(form.edtUserID->text(), form.edtPassword->text()); }))
        return false;
    if (refusal) {
        ui::ShowInformation(*refusal);
        return false;
    }
    return true;
}
