#pragma once
// Cancelling a shipping document marks it and its accounts voucher header "C" (the voucher with
// the user and time of the change); both are posted in their sets, to be applied by the caller.
#include "app/shared/Session.h"
#include "platform/db/ClientDataSet.h"

#include <QDateTime>

inline void MarkDocumentAndVoucherCancelled(platform::db::ClientDataSet& document, platform::db::ClientDataSet& voucher)
{
    document.Edit();
    document.FieldByName(QStringLiteral("TRAN_STATUS")).SetValue(QStringLiteral("C"));
    document.Post();
    voucher.Edit();
    voucher.FieldByName(QStringLiteral("TRAN_STATUS")).SetValue(QStringLiteral("C"));
    voucher.FieldByName(QStringLiteral("LASTUSER")).SetValue(gvUserID);
    voucher.FieldByName(QStringLiteral("TRAN_DATE")).SetValue(QDateTime::currentDateTime());
    voucher.Post();
}
