#pragma once
// The user manager's data: the users of the company, the groups of one package with their
// members, rights and ledger filters, the lists the screens choose from and the rights report.
// Every rule of the user manager runs here without a window; the screens bind to the datasets
// and call the methods, which raise UMRefusal for refusals and DbError for database failures.
//
// All datasets work on the accounts connection, which also carries the transaction log, so that
// a rights change and its log line are saved together. Every change is written when it is made
// (users, groups, members), or when the rights or ledger-filter editor is confirmed.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::db {
class ClientDataSet;
}
namespace report {
class ClientDataSetPipeline;
class Report;
}
struct GrantPage;
struct GrantTicks;

// What a password field shows while it holds the stored password: leaving it keeps that password.
inline const QString PasswordPlaceholder = QStringLiteral("****************");

// The password fields of the user editor as they stand when "Ok" is pressed.
struct UserPasswords
{
    QString password;      // PasswordPlaceholder keeps the stored password
    QString confirmation;
    QString mailPassword;  // PasswordPlaceholder keeps the stored mail logon password
};

class TUMDataModule : public QObject
{
    Q_OBJECT

public:
    explicit TUMDataModule(QObject* parent = nullptr);
    ~TUMDataModule() override;

    // The package whose groups are edited; the current package at first.
    QString PkCode;

    platform::db::ClientDataSet* cdsUsers;         // every user, by USERID
    platform::db::ClientDataSet* cdsGroupMas;      // the groups of PkCode
    platform::db::ClientDataSet* cdsGroupDet;      // members of the current group
    platform::db::ClientDataSet* cdsRights;        // rights rows of the current group
    platform::db::ClientDataSet* cdsForms;         // the forms of PkCode: where rights rows come from
    platform::db::ClientDataSet* cdsModules;       // form descriptions of PkCode
    platform::db::ClientDataSet* cdsQuorix;        // the packages
    platform::db::ClientDataSet* fdqBranch;        // branches, for a user's branch
    platform::db::ClientDataSet* fdqDepartments;   // departments, for a user's department
    platform::db::ClientDataSet* qryUsers;         // users without a group in PkCode
    platform::db::ClientDataSet* cdsLedgerFilter;  // ledger filter rows of the current group
    platform::db::ClientDataSet* qryAcLevel3;      // the level-3 account groups
    platform::db::ClientDataSet* fdqUserRights;    // the rights report's rows
    platform::db::ClientDataSet* fdqUserGroups;    // the rights report's members
    platform::db::ClientDataSet* cdsCompanyL;      // the company row

    // Opens the company and the users, and (re)opens the groups, members, rights and forms of
    // PkCode and the account groups.
    void OpenTables();
    // PkCode := the package; OpenTables.
    void ChoosePackage(const QString& pkgCode);
    void CloseTables();

    // --- Users --------------------------------------------------------------------------------
    // The signed-in user is an administrator of the current package ("ADMINISTRATOR" or "DBA").
    bool IsAdmin() const;
    // "DBA" is edited only by "DBA"; an administrator edits any other user; anyone else only
    // their own row.
    bool MayEditUser(const QString& userId) const;
    void NewUser();
    // Puts the current user into edit; refuses a user the signed-in user may not edit.
    void EditUser();
    // Stores the entry: the id upper-cased, a changed password as its salted hash, a changed mail
    // password sealed, and writes the row. A refusal or a failed write leaves the entry pending,
    // so the editor can stay open with it; the signed-in user's session mail settings follow a
    // save of their own row.
    void SaveUser(const UserPasswords& entry);
    // Drops the entry and any change of the current user not yet written.
    void CancelUser();
    // Whether the current user has a mail logon password stored.
    bool HasMailPassword() const;
    // Deletes the current user and their memberships in other packages, in one transaction;
    // refuses a member of a group of PkCode.
    void DeleteUser();

    // --- Groups -------------------------------------------------------------------------------
    void NewGroup();
    void EditGroup();
    // Checks the id and name and writes the group with its rights rows.
    void SaveGroup();
    void CancelGroup();
    // Deletes the current group with its members, rights and ledger filter in one transaction;
    // refuses "ADMINISTRATOR".
    void DeleteGroup();
    // The users without a group in PkCode, by id.
    QStringList UsersWithoutGroup();
    // Writes the group when pending, then adds the user as a member at once.
    void AddMember(const QString& userId);
    // Removes the current member at once; the last member and "DBA" stay in "ADMINISTRATOR".
    void RemoveMember();

    // --- Rights -------------------------------------------------------------------------------
    // Appends the missing rights rows of the current group (one per form the menus show, all
    // rights 0, section headers empty); returns how many. They are written by the caller.
    int CreateRightsRows();
    // The rights editor opens: creates and writes the missing rows.
    void PrepareRights();
    // Shows only the rows of the page; null shows every row of the group.
    void ShowRightsPage(const GrantPage* page);
    // "Grant to all " on the rows shown (section headers left as they are).
    void GrantToAll(const GrantPage& page, const GrantTicks& ticks);
    // Writes the changed rights with one transaction-log line saying how many rows changed;
    // nothing at all when none changed. Returns that number. A failure leaves the changes
    // pending and the database as it was.
    int SaveRights();
    // Drops every rights change not yet written.
    void CancelRights();

    // --- Ledger filter ------------------------------------------------------------------------
    void LoadLedgerFilter();
    void AddToLedgerFilter(const QString& l3Code);
    void AddAllToLedgerFilter();
    // Deletes the filter row under the cursor; returns its account group ("": none).
    QString RemoveFromLedgerFilter();
    void RemoveAllFromLedgerFilter();
    void SaveLedgerFilter();
    void CancelLedgerFilter();

    // --- Rights report ------------------------------------------------------------------------
    // Reads the rights and memberships and returns the report over them.
    report::Report& UserRightsReport();

private:
    platform::db::ClientDataSet* newDataSet(const QString& objectName, const QString& sql);
    void setupUserRules();
    void setupGroupRules();
    void setupRightsRules();
    void usersAfterPost();
    void groupAfterPost();
    void reopenGroups();
    void buildUserRightsReport();

    QSqlDatabase connection_;
    std::unique_ptr<report::Report> rptUserRights_;
    std::unique_ptr<report::ClientDataSetPipeline> rightsPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> groupsPipeline_;
};
