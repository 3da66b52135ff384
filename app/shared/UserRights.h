#pragma once
// The signed-in user's rights. A user belongs to one group per package (GROUPDET); a group holds
// five rights per form number of its package (RIGHTS: add, edit, delete, print, view; a flag
// grants when it is 1). Members of the group "ADMINISTRATOR" of a package and the user "DBA"
// hold every right of that package. Rights are read from the database on every call, so a change
// saved by the user manager applies at the next check (accounts connection; DbError reaches the
// caller).
#include <QString>

class QWidget;

// The package whose group is loaded, the user's group there (empty: none), and whether the user
// is an administrator of it.
extern QString gvRightsPkgCode;
extern QString gvGroupID;
extern bool gvIsAdmin;
// The rights of the form loaded last.
extern bool gvCanAdd;
extern bool gvCanEdit;
extern bool gvCanDelete;
extern bool gvCanPrint;
extern bool gvCanView;

// The user's GROUPID in the package; empty when the user has no group there.
QString GetGroupID(const QString& pkgCode, const QString& userId);
// Loads the group of gvUserID in the package into gvRightsPkgCode, gvGroupID and gvIsAdmin.
void LoadGroupForPackage(const QString& pkgCode);

// The form's five rights into the session flags. A negative form number carries its package in
// its first two characters ("-1" "AC", "-2" "IV", "-3" "RE", "-4" "SP"; -4101 is form 101 of
// "SP"), any other prefix keeps the package given. The group of the form's package is loaded
// first when another package's group is loaded.
void SetFormAccessFlags(int formNo, const QString& pkgCode);
// May the user view the form of the package.
bool CanViewForm(int formNo, const QString& pkgCode);
// One right by name: "Add", "Edit", "Delete", "Print" or "View"; false for any other name.
bool HasAccess(int formNo, const QString& pkgCode, const QString& rightName);
// The user's group in the package is "ADMINISTRATOR" (being "DBA" alone does not count).
bool IsAdministrator(const QString& userId, const QString& pkgCode);

// The active-window handler of the sign-in: a top-level window with a Tag of 100 or more that
// becomes active loads the rights of that form number in the current package (gvPkgCode).
void SetAccessValues(QWidget* activatedWindow);
// Runs SetAccessValues for every window that becomes active from now on (once per run).
void InstallAccessValuesOnActivation();
