// The main window's first show: the user signs in, the company database is brought up to date,
// the company and a financial year open, the menus are built and the start screens open.
#include "app/MainForm.h"
#include "integrations/desk/ReminderWatch.h"

#include "app/shared/ReportFolders.h"
#include "app/shared/AppVersion.h"
#include "app/BrowserUser.h"
#include "app/CompanyCreation.h"
#include "app/CompanySession.h"
#include "app/shared/DispatchServices.h"
#include "app/FinancialYearSwitch.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "app/SplashForm.h"
#include "app/UMPassword.h"
#include "app/shared/UserAuthentication.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/FileProcs.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/TextProcs.h"
#include "app/shared/TransactionLog.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Takes the user from the password dialog to a working main window. FormShow calls
// LoginAndOpenCompany and goes on to the look, the log entry and the start screens only when it
// succeeds; Timer1Timer then opens the company's start-up screen and closes the splash. The
// opening runs in a fixed order: sign-in, database upgrade, choice of year, opening of the period,
// installed packages, menus. Results pass between the steps in session globals such as gvUserID
// and gvModules, so moving a step can make it read values not yet set.
const QString signInPackage = QStringLiteral("SP");

// Walks the whole set and leaves its cursor at the end, so the caller must position it again
// before using a current row.
QList<int> companyYears(platform::db::ClientDataSet& years)
{
    QList<int> codes;
    for (years.First(); !years.Eof(); years.Next())
        codes << years.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger();
    return codes;
}

} // namespace

// Appends to gvModules and only ever switches gvInventoryLinked on, so both must be reset before
// each call, as LoginAndOpenCompany does.
void TMainForm::readPackages(const QSqlDatabase& db)
{
    QSqlQuery query = platform::db::execute(db, QStringLiteral("SELECT PROGCODE, ACCLINK FROM QUORIX"));
    QMap<QString, int> accountsLink;
    int firstLink = 0;
    bool first = true;
    gvAccountsLinked = false;
    while (query.next()) {
        const int link = query.value(1).toInt();
        accountsLink.insert(query.value(0).toString().trimmed(), link);
        if (first)
            firstLink = link;
        first = false;
        gvAccountsLinked = link == 1;
    }
    // The last of SP, IV and E that is present decides gvAcLink; without any of them the first row
    // does. With SP at 0 and IV at 1 it becomes true, and an added E at 0 makes it false again.
    int link = firstLink;
    if (accountsLink.contains(QStringLiteral("SP"))) {
        gvModules += QStringLiteral("SP");
        link = accountsLink.value(QStringLiteral("SP"));
    }
    if (accountsLink.contains(QStringLiteral("IV"))) {
        gvModules += QStringLiteral("IV");
        gvInventoryLinked = true;
        link = accountsLink.value(QStringLiteral("IV"));
    }
    if (accountsLink.contains(QStringLiteral("E"))) {
        // The table's code E is kept as PY in gvModules; buildMenus turns it back into E when it
        // asks for the menus.
        gvModules += QStringLiteral("PY");
        link = accountsLink.value(QStringLiteral("E"));
    }
    gvAcLink = link == 1;
    gvTimesheetEnabled = IsTimesheetEnabled();
}

void TMainForm::buildMenus(const QSqlDatabase& db)
{
    // The values are matched by position, so their order must follow that of MenuSwitches.
    const MenuSwitches switches{gvTaxEnabled, gvCosPosting, gvBranchEnabled, gvTimesheetEnabled, gvJobAllocation};
    // gvModules is a run of codes without separators, searched as text: "ACSPPY" holds SP and PY
    // but not IV. A new code must not arise by chance where two others meet.
    const auto uses = [](const char* package) { return gvModules.contains(QLatin1String(package), Qt::CaseInsensitive); };
    // Clearing comes first because PopulatePackageMenus fills only sub-menus it finds empty.
    ClearMenus();
    AdvanceSplash(5);
    DisableToolsMenu();
    if (uses("AC"))
        PopulatePackageMenus(db, QStringLiteral("AC"), switches);
    SetToolsMenuRights();
    AdvanceSplash(10);
    if (uses("SP"))
        PopulatePackageMenus(db, QStringLiteral("SP"), switches);
    if (uses("RE"))
        PopulatePackageMenus(db, QStringLiteral("RE"), switches);
    if (uses("IV"))
        PopulatePackageMenus(db, QStringLiteral("IV"), switches);
    if (uses("PY"))
        PopulatePackageMenus(db, QStringLiteral("E"), switches);
    AdvanceSplash(10);
    PopulateSideMenu(db);
    AdvanceSplash(5);
}

bool TMainForm::LoginAndOpenCompany()
{
    gvInventoryLinked = false;
    gvModules = QStringLiteral("AC");
    if (SplashForm) {
        SplashForm->hide();
        SplashForm->ShowSignInPage();
        SplashForm->SetProgress(0);
    }
    gvCompanyCode = RegReadString(QStringLiteral("Company"), QString());
    // Set before the address and the password dialog, which both depend on it.
    gvWebMode = IsBrowserAccessActive();
    gvClientAddress = gvWebMode ? BrowserAddress() : GetLocalIp();
    // Under browser access, too, the user signs in with a password: the browser's user is
    // only offered in the dialog.
    if (gvWebMode && !gvChangeCompany)
        PasswordForm->SetBrowserUser(SignInUserId(BrowserUserName()));
    // A refused or cancelled sign-in ends here, before the company database is upgraded or opened.
    if (!PasswordForm->UserEntry(signInPackage))
        return false;
    InstallAccessValuesOnActivation();

    if (gvUserID == QLatin1String("DBA"))
        instancesButton->show();
    PasswordForm->hide();
    if (SplashForm)
        SplashForm->show();
    AdvanceSplash(5);

    // An exception from any step of the opening is shown and becomes false, so FormShow opens no
    // start screen.
    try {
        if (company::GetUpdateVersion(AccountsConnection()) == QLatin1String("0")) {
            // A database without its company row was never finished: create the company anew.
            gvAcLink = true;
            // The first call returns the creation routine and the second runs it. When it succeeds
            // the program restarts; in either case this sign-in goes no further.
            if (companyCreation()())
                restartProgram();
            return false;
        }
        const company::UpgradeOutcome upgrade = UpgradeCompanyIfDue(GetAppVersion());
        // Failures are listed one to a line, and the opening then goes on.
        if (!upgrade.succeeded())
            ui::ShowInformation(upgrade.failures.join(QLatin1Char('\n')));

        TLoginDataMod& login = *LoginDataMod;
        // Closed and opened again after the upgrade, so that the company and year rows are read
        // afresh.
        login.cdsCompany.Close();
        login.cdsCompany.Open();
        login.cdsFinYr.Close();
        login.cdsFinYr.Open();
        const QList<int> years = companyYears(login.cdsFinYr);
        // With no years max_element returns end(), which must not be dereferenced, hence 0. With
        // codes 1, 2 and 3 the result is 3, which is also the default for a user with no saved
        // year.
        const int latest = years.isEmpty() ? 0 : *std::max_element(years.begin(), years.end());
        const QString userCompany = RegReadStringEx(QStringLiteral("Company"), gvUserID, gvCompanyCode);
        const QString userYear = RegReadStringEx(QStringLiteral("FinancialYear"), gvUserID, QString::number(latest));
        // Moves the cursor from the end, where companyYears left it, to the chosen year before the
        // set is used to open the period.
        login.cdsFinYr.Locate(QStringLiteral("FIN_YR_CODE"), ChooseFinancialYear(years, gvCompanyCode, userCompany, userYear));

        OpenCompanyPeriod(login);
        AdvanceSplash(5);
        const QSqlDatabase db = AccountsConnection();
        const QSqlRecord company = CompanyRow();
        ReadBaseCurrency();
        ReadCompanyLines(company);
        SetCompanyLogo(login.CurrentYearText());
        dispatchServices().loadGroupForPackage(signInPackage);
        // A company just created starts its work on a date inside its first year.
        if (gvAcLink)
            ClampWorkDate();
        NotifyOpenedPeriod(false);
        // Must precede buildMenus, which reads gvModules and gvTimesheetEnabled set here.
        readPackages(db);
        buildMenus(db);
        calendarButton->setVisible(dispatchServices().canViewForm(518, QStringLiteral("AC")));
        StartReminderWatch(this);
        statusPanels[4]->setText(QStringLiteral("User: ") + gvSignedInUser.userName);
        UseCompanyReportsFolder(gvShareName, company.value(QStringLiteral("REPORTS_FOLDER")).toString());
        ReadCompanyPdfOptions(company);
        AdvanceSplash(10);
        // The closing slash lets a file name be appended directly. mkpath creates missing parent
        // folders too, and accepts a folder that already exists.
        gvUserFolder = QDir(GetDocumentsFolder()).filePath(QStringLiteral("Zentu/") + MakeSafeName(gvUserID)) + u'/';
        QDir().mkpath(gvUserFolder);
        GetUserSignature();
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return false;
    }
    return true;
}

bool TMainForm::FormShow()
{
    if (!LoginAndOpenCompany())
        return false;
    AdvanceSplash(5);
    setWindowTitle(QApplication::applicationDisplayName());
    // Needs the signed-in user, because the skin, palette and side menu settings are stored under
    // gvUserID.
    LoadUserLook();
    if (gvUserID != QLatin1String("DBA")) {
        const QDateTime now = QDateTime::currentDateTime();
        LogTransaction(-1, -1, -1, QStringLiteral("IN"), now, now, {}, {}, 0, 0, 0, 0, QStringLiteral("Login!"));
    }
    AdvanceSplash(20);
    // The timer fires only once events are processed again, so the screens below are normally
    // created before its handler runs.
    Timer1->start();
    if (gvIniVersion != GetAppVersion()) {
        gvFormCaption = QStringLiteral("Release Notes");
        gvFormTag = 0;
        CreateForm(QStringLiteral("TReleaseNotesForm"), FormSender::other());
    }
    // Saved per company, not per user, and without the leading T: a saved "SalesForm" opens class
    // "TSalesForm".
    const QString dashboard = RegReadStringEx(QStringLiteral("StartupForm"), gvCompanyCode, QString());
    if (!dashboard.isEmpty()) {
        gvFormCaption = QStringLiteral("Dashboard");
        gvFormTag = 0;
        CreateForm(u'T' + dashboard, FormSender::other());
    }
    // The caption set for the start screens is dropped, so that it does not linger for a screen
    // opened later.
    gvFormCaption.clear();
    return true;
}

void TMainForm::Timer1Timer()
{
    // Stopped first, so the handler runs once for each start.
    Timer1->stop();
    AdvanceSplash(5);
    const QString package = RegReadStringEx(QStringLiteral("StartupPkg"), gvCompanyCode, QString());
    if (!package.isEmpty()) {
        gvFormCaption = RegReadStringEx(QStringLiteral("StartupCaption"), gvCompanyCode, QStringLiteral("..."));
        // Text that is not a number becomes 0, which opens nothing; a screen opens only for
        // package SP with a number other than 0.
        gvFormTag = RegReadStringEx(QStringLiteral("StartupTag"), gvCompanyCode, QStringLiteral("0")).toInt();
        if (gvFormTag != 0 && package == QLatin1String("SP"))
            ui::Guarded([this] { OpenShippingForm(*this, FormSender::other(), gvFormTag); });
        gvFormCaption.clear();
        gvFormTag = 0;
    }
    // Comes last, so the splash stays until the start-up screen has been dealt with.
    if (SplashForm)
        SplashForm->close();
}
