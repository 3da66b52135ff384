/*
 * Offers the stock numbers whose JOB_NO is null or empty in a search window and hands back the
 * chosen one as text. When the search reports no choice or the value is null, mawbNo keeps what it
 * held.
 */
#include "shipping/jobs/AwbStockPicker.h"

#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"

bool PickFreeAWBNo(const QString& jobType, QString& mawbNo)
{
    QVariant picked;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT A.AIRLINE, H.IATACODE, D.SLKEY AS SLNO, D.MAWBNO, D.ISSUE_DATE FROM S_AWBSTDET D "
                           "JOIN S_AWBSTHDR H ON H.ASTKEY = D.ASTKEY JOIN S_AIRLINE A ON A.FLIGHTKEY = H.FLIGHTKEY "
                           "WHERE COALESCE(D.JOB_NO, '') = '' ORDER BY A.AIRLINE, H.IATACODE, D.MAWBNO"),
            QStringLiteral("MAWBNO"), AccountsConnection(), picked, QStringLiteral("MAWBNO"), jobType,
            QStringLiteral("4")) ||
        picked.isNull())
        return false;
    mawbNo = picked.toString();
    return true;
}
