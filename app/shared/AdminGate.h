#pragma once
// The check in front of every maintenance entry that can change the installation, the company
// list or a company database (server settings, company-list setup, upgrade tool, SQL console):
// only the user "DBA" or a member of an "ADMINISTRATOR" group passes, with the password stored
// for that user. The day's service code may be asked before it; on its own it opens nothing.
#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// The service code of a day: a decimal number made from its day, month and year, the same on
// every workstation.
QString ServiceCodeOf(const QDate& date);
// Asks for the service code; true when the typed code is today's. A wrong or cancelled code
// shows nothing.
bool AskServiceCode();

// Whether the user is "DBA" or a member of an "ADMINISTRATOR" group of a package of the edition
// (accounts connection). Throws DbError when the tables cannot be read.
bool IsAdministratorUser(const QString& userId);
// The refusal shown to anyone else: "Only an administrator can open this tool."
QString AdministratorOnlyMessage();

// Why the user may not pass, checked against USERS and GROUPDET of the open company (accounts
// connection); nothing when the password matches and the user is "DBA" or an administrator.
// Throws DbError when the tables cannot be read.
std::optional<QString> AdministratorRefusal(const QString& userId, const QString& password);

// Asks for the administrator's user ID and password.
class TAdminGateForm : public QDialog
{
    Q_OBJECT

public:
    // userEditable false: the user is the one given and only its password is asked.
    TAdminGateForm(const QString& userId, bool userEditable, QWidget* parent = nullptr);

    QLineEdit* edtUserID;
    QLineEdit* edtPassword;
};

// Asks for the password (and the user ID too when userEditable, the given one suggested), checks
// it on the open company and shows why when refused. True when the user passed.
bool PassAdministratorGate(const QString& userId, bool userEditable);
