/*
 * Looks up menu captions, form numbers and a payroll switch on the accounts connection, and builds
 * the titles of voucher screens. Each lookup reads a single row and falls back to a fixed answer
 * when there is none. The signature and the screen title depend on the global LoginDataMod and
 * accept that it may not be set.
 */
#include "app/shared/MenuCaptionProcs.h"

#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"

#include <QWidget>

QString GetSalesmanCaption()
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT FORMDESCRIPTION FROM MODULES WHERE PKGCODE = 'AC' "
                                                       "AND FORMNO = 108"));
    const QString caption = query.next() ? query.value(0).toString() : QString();
    // Only the test trims: a caption of blanks counts as none, but a real caption is returned with
    // its blanks.
    return caption.trimmed().isEmpty() ? QStringLiteral("Salesman") : caption;
}

int GetFormNo(const QString& pkgCode, const QString& formDescription)
{
    // The cast gives the parameter a type, which Firebird cannot work out for a bare parameter
    // inside UPPER. With several matching items, no order is set for which one FIRST 1 picks.
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT FIRST 1 FORMNO FROM MODULES WHERE PKGCODE = :PKGCODE "
                                                       "AND UPPER(FORMDESCRIPTION) = UPPER(CAST(:DESCRIPTION AS VARCHAR(75)))"),
                                        {{QStringLiteral("PKGCODE"), pkgCode}, {QStringLiteral("DESCRIPTION"), formDescription}});
    return query.next() ? query.value(0).toInt() : 0;
}

void GetUserSignature()
{
    if (!LoginDataMod)
        return;
    platform::db::ClientDataSet& signatories = LoginDataMod->cdsSignatories;
    // The dataset is closed first so that Open runs the query again for the user now in gvUserID.
    signatories.Close();
    signatories.SetParam(QStringLiteral("USERID"), gvUserID);
    signatories.Open();
}

bool IsTimesheetEnabled()
{
    try {
        QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                            QStringLiteral("SELECT FIRST 1 TIMESHEET_ENABLED FROM E_SETTINGS"));
        // A null setting converts to 0 and so counts as switched off.
        return query.next() && query.value(0).toInt() == 1;
    } catch (const platform::db::DbError&) {
        return false;
    }
}

QString TranFormCaption(const QString& voucherTypeName, const QString& companyCode, const QString& finYearText)
{
    return voucherTypeName + QString(15, QLatin1Char(' ')) + QStringLiteral("[Company - ") + companyCode +
           QStringLiteral("] [Fin. Year -") + finYearText + QLatin1Char(']');
}

void SetTranFormCaption(QWidget& form, const QString& voucherTypeName)
{
    // Without the module the year text is empty and the title ends in "[Fin. Year -]".
    form.setWindowTitle(TranFormCaption(voucherTypeName, gvCompanyCode,
                                        LoginDataMod ? LoginDataMod->CurrentYearText() : QString()));
}
