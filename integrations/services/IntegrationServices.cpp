#include "integrations/services/IntegrationServices.h"

#include "accounts/core/PartyServices.h"
#include "app/base/Exceptions.h"

namespace {

[[noreturn]] void notAvailable(const QString& what)
{
    throw EZnException(what + QStringLiteral(" is not available in this installation."));
}

IntegrationServices refusingServices()
{
    return {
        .ShowDHLTracking = [](QWidget*, const QString&, bool) -> std::unique_ptr<TShipments> {
            notAvailable(QStringLiteral("The carrier tracking"));
        },
        .ShowTransactionDocuments = [](int, int, const QString&, QWidget*) {
            notAvailable(QStringLiteral("The document store"));
        },
        .ShowQuickReminder = [](const QString&, const QString&, const QString&, int, int, int, const QDate&) {
            notAvailable(QStringLiteral("The reminders"));
        },
    };
}

} // namespace

IntegrationServices& integrationServices()
{
    static IntegrationServices services = refusingServices();
    return services;
}

void resetIntegrationServices()
{
    integrationServices() = refusingServices();
}

void ShowGoogleMap(const QString& name, const QString& address, QWidget* sender)
{
    if (address.trimmed().isEmpty())
        return;
    partyOutsideServices().ShowGoogleMap(name, address, sender);
}
