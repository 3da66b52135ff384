#pragma once
// The installation's folders for report templates: the shared folder's "Reports" with one folder
// per package, and its "System" folder. A company may keep its templates in a folder of its own
// inside the shared folder (COMPANY.REPORTS_FOLDER).
#include <QString>

extern QString gvSystemPath;     // share + "/System"
extern QString gvReportsPath;    // share + "/Reports", or the company's own folder
extern QString gvACReportsPath;  // gvReportsPath + "/AC"
extern QString gvREReportsPath;
extern QString gvIVReportsPath;
extern QString gvSPReportsPath;
extern QString gvEReportsPath;

// The folders under the shared folder, as start-up sets them.
void SetInstallationFolders(const QString& shareFolder);
// The company's own reports folder, when it names one that exists under the shared folder; a
// name that leads out of the shared folder is ignored.
void UseCompanyReportsFolder(const QString& shareFolder, const QString& reportsFolder);
