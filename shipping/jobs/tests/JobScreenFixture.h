#pragma once
// The program on a scratch company (with the job-status table) holding a customer, an open sea
// import job "SI/000005" of one house, a sea import job "SI/000006" with a voucher line in the
// accounts, and an air export job; the sea import screen opened from the shipping menu.
#include "testkit/ProgramSession.h"

#include <QVariant>
#include <gtest/gtest.h>

class QAbstractButton;
class QAction;
class TS_SeaImportForm;

namespace platform::db {
class ClientDataSet;
class Field;
}

class JobScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen of the form number, from the menu, with nothing shown.
    QWidget* openScreen(int formNo);
    QStringList click(QAbstractButton* button);
    QStringList trigger(QAction* action);
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // Sets a field of the set's current record, putting it into edit when browsing.
    static void set(platform::db::ClientDataSet& ds, const char* field, const QVariant& value);
    // A new job typed on the sea import screen: one house "HBL-NEW", charges of the keys given with
    // their buy and sell rates, one container "CONT-1".
    void typeNewJob(TS_SeaImportForm& screen, const std::vector<int>& chargeKeys);
    platform::db::ClientDataSet& header() const;
    platform::db::ClientDataSet& houses() const;
    platform::db::ClientDataSet& charges() const;
    platform::db::ClientDataSet& containers() const;

    static inline const QString Customer = QStringLiteral("12019901");
    static constexpr int OpenJobKey = 5;
    static inline const QString OpenJobNo = QStringLiteral("SI/000005");
    static constexpr int PostedJobKey = 6;
    static inline const QString PostedJobNo = QStringLiteral("SI/000006");
    static constexpr int AirJobKey = 7;

    testkit::ProgramSession session{options()};
    TS_SeaImportForm* screen = nullptr;

private:
    static testkit::ProgramOptions options();
};
