#pragma once
// The program's per-user settings: string values under the root key (the registry word), under
// one sub-key of it (a user id or a company code), or under a form key of the open company and
// package. Reading an empty or missing value writes the default back, so reading also creates it.
//
// Value names in use, so that no two screens collide:
//   root:      "LastUser", "SavePwd", "Pwd" (protected form only), "Company", "Company" + program
//              name, "FileOpenFolder", "Backup", "BackupReports", "VchPrnDlg", "S_VchPrnDlg",
//              "Statement_CC", "Statement_BCC", "BRSCol1".."BRSCol7", "RefField", "StretchColumn",
//              "TouchKeyboard", "ReceiptPrinter", "PoleDisplay", "PoleDisplayPort", "CashDrawer",
//              "PanelColour"
//   sub-key:   "Company", "FinancialYear", "LastTrans", "WindowState" ("Normal"/"Maximized"),
//              "ShowNavBar", "NavBarCollapsed", "ZentuSkin", "ZentuSkinPalette", "StartupForm",
//              "StartupPkg", "StartupTag", "StartupCaption"
//   form key:  "Key#1", "Key#2", "Key#3", "Mode"
#include <QString>

// Reads a root value; an empty or missing one is replaced by the default, which is returned.
// Empty when the settings cannot be written.
QString RegReadString(const QString& name, const QString& defaultValue);
bool RegWriteString(const QString& name, const QString& value);
QString RegReadStringEx(const QString& name, const QString& subKey, const QString& defaultValue);
bool RegWriteStringEx(const QString& name, const QString& subKey, const QString& value);
// Under the key company / package / form key of the session (gvCompanyCode, gvPkgCode).
// Mode "R" reads and writes the default when the value is empty (an empty default writes
// nothing); any other mode writes the value. Returns the value as stored; never fails loudly.
QString RegPackageSetting(const QString& formKey, const QString& valueName, const QString& defaultValue,
                          const QString& value, const QString& mode);
// Deletes the form key of the open company and package with all its values.
bool DeleteSettingKey(const QString& formKey);
// Deletes "*.cds" and "?_*.ini" in the user's output folder and every per-user setting.
void ClearLocalCache();

// The file that holds the settings: the user's configuration folder unless pointed elsewhere
// (tests give each run its own file, since test programs run side by side).
QString RegistryFile();
void SetRegistryFile(const QString& file);
