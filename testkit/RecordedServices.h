#pragma once
// The attachment and reminder services replaced by recorders: each call's arguments land in the
// list given, so a test sees what a screen asked for without opening either window.
#include "integrations/services/IntegrationServices.h"

#include <QDate>
#include <QVariantList>

namespace testkit {

// Both lists must outlive the calls (or resetIntegrationServices() be called first).
inline void recordDocumentsAndReminders(QVariantList& documents, QVariantList& reminder)
{
    integrationServices().ShowTransactionDocuments = [&documents](int owner, int key, const QString& acCode, QWidget*) {
        documents = {owner, key, acCode};
    };
    integrationServices().ShowQuickReminder = [&reminder](const QString& text, const QString& remarks, const QString& package,
                                                          int voucherNo, int tranNo, int tranCode, const QDate& date) {
        reminder = {text, remarks, package, voucherNo, tranNo, tranCode, date};
    };
}

} // namespace testkit
