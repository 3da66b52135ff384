/*
 * Holds one process-wide set of replaceable functions for the screens, built on first use from
 * defaults that either refuse with an exception or forward to the free function of the same name.
 * A reset assigns into that same object, so references callers already hold stay valid and see the
 * defaults again.
 */
#include "integrations/services/IntegrationServices.h"

#include "accounts/core/Documents.h"
#include "accounts/core/PartyServices.h"
#include "accounts/core/QuickReminder.h"
#include "app/base/Exceptions.h"

namespace {

[[noreturn]] void notAvailable(const QString& what)
{
    throw EZnException(what + QStringLiteral(" is not available in this installation."));
}

IntegrationServices defaultServices()
{
    return {
        .ShowDHLTracking = [](QWidget*, const QString&, bool) -> std::unique_ptr<TShipments> {
            // notAvailable is [[noreturn]], so this lambda needs no return value.
            notAvailable(QStringLiteral("The carrier tracking"));
        },
        .ShowTransactionDocuments = [](int ownerNo, int recordKey, const QString& acCode, QWidget* owner) {
            ::ShowTransactionDocuments(ownerNo, recordKey, acCode, owner);
        },
        .ShowTransactionOrJobDocuments =
            [](int tranCode, int tranNo, const QString& acCode, const QString& jobNo, QWidget* owner) {
                ::ShowTransactionOrJobDocuments(tranCode, tranNo, acCode, jobNo, owner);
            },
        .ShowQuickReminder = &::ShowQuickReminder,
    };
}

} // namespace

IntegrationServices& integrationServices()
{
    static IntegrationServices services = defaultServices();
    return services;
}

void resetIntegrationServices()
{
    integrationServices() = defaultServices();
}

void ShowGoogleMap(const QString& name, const QString& address, QWidget* sender)
{
    // An address of spaces counts as empty too.
    if (address.trimmed().isEmpty())
        return;
    partyOutsideServices().ShowGoogleMap(name, address, sender);
}
