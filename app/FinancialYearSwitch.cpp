/*
 * Lets the user pick another financial year, opens it for the session and then resets the working
 * date. The dialog works on the login module's year rows, and the row left current there is the
 * one OpenCompanyPeriod opens.
 */
#include "app/FinancialYearSwitch.h"

#include "app/ChangeCompFY.h"
#include "app/CompanySession.h"
#include "app/shared/DispatchServices.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/UMPassword.h"
#include "app/shared/LoginDataMod.h"
#include "platform/ui/Messages.h"

#include <QSqlRecord>

void ClampWorkDate()
{
    // In a year ending 31 March, a working date of 5 April becomes 31 March.
    if (gvWorkDate > gvOpenPeriod.trEnDate)
        gvWorkDate = gvOpenPeriod.trEnDate;
    if (gvOpenPeriod.trStDate > gvWorkDate)
        gvWorkDate = gvOpenPeriod.trStDate;
}

void ChangeFinancialYear(TMainForm& main)
{
    if (LoginDataMod) {
        TLoginDataMod& login = *LoginDataMod;
        // Kept before the dialog can move the current row, so a failed opening can find its way
        // back.
        const int openYear = gvFinYrCode;
        TChangeCompFYForm dialog(login.cdsFinYr, openYear, &main);
        if (ui::ExecModal(dialog) == QDialog::Accepted) {
            const bool opened = ui::Guarded([&] {
                OpenCompanyPeriod(login);
                NotifyOpenedPeriod(true);
                ReadCompanyLines(CompanyRow());
                main.SetCompanyLogo(login.CurrentYearText());
            });
            if (!opened) {
                // The year that stays open stays the current row, so every later reader agrees.
                login.cdsFinYr.Locate(QStringLiteral("FIN_YR_CODE"), openYear);
            } else if (!PasswordForm || PasswordForm->CompUserEntry(gvPkgCode)) {
                // Reached only when no password form exists or CompUserEntry accepts the package.
                dispatchServices().loadGroupForPackage(gvPkgCode);
            }
        }
    }
    gvWorkDate = QDate::currentDate();
    if (gvAcLink)
        ClampWorkDate();
}
