/*
 * Checks that the default services refuse with an exact message, and that the map call reaches a
 * plugged-in function only for a non-blank address. The services are shared by the whole process,
 * so the fixture puts both sets back after each test.
 */
#include "integrations/services/IntegrationServices.h"

#include "accounts/core/PartyServices.h"
#include "app/base/Exceptions.h"

#include <gtest/gtest.h>

namespace {

class IntegrationServicesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        resetIntegrationServices();
        resetPartyOutsideServices();
    }

    static QString refusal(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const EZnException& error) {
            return error.message();
        }
        // A call that returns normally yields this text, which cannot equal the expected message,
        // so a missing exception fails the comparison.
        return QStringLiteral("(no refusal)");
    }
};

TEST_F(IntegrationServicesTest, TheOutsideServicesRefuseUntilOneIsPluggedIn)
{
    IntegrationServices& services = integrationServices();
    const std::pair<QString, std::function<void()>> calls[] = {
        {"The carrier tracking", [&] { services.ShowDHLTracking(nullptr, "1234567890", true); }},
        {"The location map", [] { ShowGoogleMap("Shipper", "Dubai", nullptr); }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_EQ(refusal(call), what + " is not available in this installation.");
}

TEST_F(IntegrationServicesTest, TheMapOpensOnlyForAnAddress)
{
    QStringList shown;
    partyOutsideServices().ShowGoogleMap = [&](const QString& name, const QString& address, QWidget*) {
        shown << name + "|" + address;
    };
    // Two spaces trim to nothing, so this call must leave shown without an entry.
    ShowGoogleMap("Empty", "  ", nullptr);
    ShowGoogleMap("Shipper", "Dubai, UAE", nullptr);
    EXPECT_EQ(shown, QStringList{"Shipper|Dubai, UAE"});
}

} // namespace
