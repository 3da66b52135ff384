// The main window's own commands: the Tools menu with its rights, log off and the change of
// financial year.
#include "app/MainForm.h"

#include "app/shared/AdminGate.h"
#include "app/shared/DispatchServices.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "app/AboutForm.h"
#include "app/CompanyCreation.h"
#include "company/YearEndForm.h"
#include "app/shared/RegistrySettings.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// Builds the Tools menu from one table of rows and runs its commands. A chosen entry goes to
// openTool, which runs a command picked by caption or opens the row's screen through CreateForm.
// The row's form number decides through canViewForm whether the entry shows, and openTool asks
// again before it opens a screen that has one. LogOff and SwitchCompanyYear count the visible tabs
// first, so that open screens can stop them. Commands and screens share the session globals, above
// all gvPkgCode.
struct ToolItem
{
    const char* caption;
    int tag;             // form number for rights in the accounts package; 0: none
    const char* frmClass; // screen opened in a tab; null: a command of its own
};

// The rows stand in menu order. Captions also serve as keys: openTool compares them literally and
// toolsAction searches by them, so a caption changed here must be changed there as well.
const ToolItem toolItems[] = {
    {"Backup", 501, "TBackupForm"},
    {"Restore", 502, "TRestoreForm"},
    {"Check for Updates", 0, "TZentuUpdateExForm"},
    {"System Maintenance...", 513, "TDataVerificationForm"},
    {"Clear Window Settings", 0, nullptr},
    {"Import Data", 512, "TImportXlsDataForm"},
    {"New Company", 506, nullptr},
    {"Edit Company", 507, "TEditCompanyForm"},
    {"Preferences...", 508, "TSystemSettingsForm"},
    {"Report Central", 503, "TReportCentralForm"},
    {"Menu Settings", 0, nullptr},
    {"Consolidation", 0, "TConsolidationForm"},
    {"Year End Process", 505, nullptr},
    {"User Manager", 509, "TUMForm"},
    {"Quick View", 516, nullptr},
    {"Transaction Log", 504, "TTransLogForm"},
    {"Things to do!", 517, nullptr},
    {"Change Financial Year", 514, nullptr},
    {"Log off...", 0, nullptr},
    {"About", 0, nullptr},
};

} // namespace

void TMainForm::buildToolsMenu()
{
    toolsMenu = menuBar()->addMenu(QStringLiteral("Tools"));
    toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    connect(toolsMenu, &QMenu::aboutToShow, this, &TMainForm::toolsMenuAboutToShow);
    for (const ToolItem& item : toolItems) {
        QAction* action = toolsMenu->addAction(QLatin1String(item.caption));
        action->setProperty("Tag", item.tag);
        const QString caption = QLatin1String(item.caption);
        // A null class becomes an empty string, which keeps the entry out of openTool's last
        // branch, where CreateForm is called.
        const QString frmClass = item.frmClass ? QLatin1String(item.frmClass) : QString();
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, caption, frmClass, tag] { openTool(frmClass, caption, tag); });
    }
}

// Finds an entry by its exact text, dots included: "Log off..." matches and "Log off" gives null.
QAction* TMainForm::toolsAction(const QString& caption) const
{
    for (QAction* action : toolsMenu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// Greys the entries without hiding them; buildMenus calls this first and SetToolsMenuRights later
// sets both states from the user's rights.
void TMainForm::DisableToolsMenu()
{
    for (QAction* action : toolsMenu->actions())
        action->setEnabled(false);
}

void TMainForm::SetToolsMenuRights()
{
    DispatchServices& services = dispatchServices();
    services.loadGroupForPackage(QStringLiteral("AC"));
    for (QAction* action : toolsMenu->actions()) {
        const int tag = action->property("Tag").toInt();
        // Administrators may view every form, so the rights question covers them too.
        const bool allowed = tag == 0 || services.canViewForm(tag, QStringLiteral("AC"));
        // Both states are set on each run, so a right gained since the last sign-in brings its
        // entry back. Without the right to 501 "Backup" disappears, while "About", with tag 0,
        // stays.
        action->setEnabled(allowed);
        action->setVisible(allowed);
    }
}

void TMainForm::toolsMenuAboutToShow()
{
    // openTool checks a screen's right against gvPkgCode, so opening this menu must first replace
    // the package left by another menu.
    gvPkgCode = QStringLiteral("AC");
}

void TMainForm::openTool(const QString& frmClass, const QString& caption, int tag)
{
    // Captions are tested before the class. "Consolidation" has a class, but is stopped by its
    // caption for anyone who is not an administrator; an administrator falls through to the class
    // branch.
    DispatchServices& services = dispatchServices();
    const FormSender sender = FormSender::control(caption, tag);
    if (caption == QLatin1String("Log off...")) {
        LogOff();
    } else if (caption == QLatin1String("About")) {
        TAboutForm::Execute(this);
    } else if (caption == QLatin1String("Change Financial Year")) {
        SwitchCompanyYear();
    } else if (caption == QLatin1String("Clear Window Settings")) {
        if (ui::ConfirmYesNo(QStringLiteral("Restart Zentu to clear settings?"))) {
            ClearLocalCache();
            if (gvWebMode)
                endProgram();
            else
                restartProgram();
        }
    } else if (caption == QLatin1String("New Company")) {
        // The wizard is modal and adds the new company to the company list; this session goes on.
        if (services.canViewForm(506, QStringLiteral("AC")))
            companyCreation()();
    } else if (caption == QLatin1String("Year End Process")) {
        if (!services.isLastFinancialYear())
            ui::ShowInformation(QStringLiteral("Year-end can be done only in the last financial year"));
        else
            company::RunYearEndWizard(125);
    } else if (caption == QLatin1String("Quick View")) {
        // The first package found wins, in the order SP, RE, IV, with AC as the fallback: "ACSPIV"
        // gives SP, "ACIV" gives IV and "AC" gives AC.
        gvPkgCode = gvModules.contains(QLatin1String("SP")) ? QStringLiteral("SP")
                  : gvModules.contains(QLatin1String("RE")) ? QStringLiteral("RE")
                  : gvModules.contains(QLatin1String("IV")) ? QStringLiteral("IV")
                                                             : QStringLiteral("AC");
        OpenQuickView(*this, gvPkgCode, sender, 516);
    } else if (caption == QLatin1String("Things to do!")) {
        gvFormCaption = QStringLiteral("Things to do");
        gvFormTag = 517;
        OpenThingsToDo(*this, gvPkgCode);
    } else if (caption == QLatin1String("Consolidation") && !IsAdministratorUser(gvUserID)) {
        // It reads every listed company's ledger with the database administrator's credentials.
        ui::ShowInformation(AdministratorOnlyMessage());
    } else if (!frmClass.isEmpty()) {
        // Items guarded by a right do nothing without it.
        if (tag != 0 && !services.canViewForm(tag, gvPkgCode))
            return;
        // User Manager is opened under form number 0, although its right was checked just above
        // under 509.
        CreateForm(frmClass, caption == QLatin1String("User Manager") ? FormSender::control(caption, 0) : sender);
    }
}

void TMainForm::LogOff()
{
    // Home counts as one tab. Home and a voucher make 2 and are refused; Home and "Things to do"
    // also make 2, but pass while that tab is current. The text compared has no exclamation mark,
    // unlike the menu caption.
    const bool toDoActive = cxPgMain->tabText(cxPgMain->currentIndex()) == QLatin1String("Things to do");
    if (visibleTabCount() > 1 && !toDoActive) {
        ui::ShowInformation(QStringLiteral("Please close all the open forms before logging off"));
        return;
    }
    if (ui::ConfirmYesNo(QStringLiteral("Do you want to Logoff")))
        restartProgram();
}

void TMainForm::SwitchCompanyYear()
{
    // The package changes even when the command is then refused. The right to form 514 is enough
    // in either AC or SP, the second question using the code just set.
    gvPkgCode = QStringLiteral("SP");
    DispatchServices& services = dispatchServices();
    if (!services.canViewForm(514, QStringLiteral("AC")) && !services.canViewForm(514, gvPkgCode))
        return;
    // Unlike LogOff, this makes no exception for "Things to do": Home must be the one visible tab.
    if (visibleTabCount() > 1) {
        ui::ShowInformation(QStringLiteral("Please close all the open forms before switching company / financial year"));
        return;
    }
    services.changeFinancialYear();
}
