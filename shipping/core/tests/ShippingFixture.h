#pragma once
// A company made from the carried scripts (with its default job types, departments and airports),
// open on the session's two named connections, with the accounting, shipping and shipping lookup
// modules of the test's own, told of the session as sign-in tells them; message boxes are
// answered by the test.
#include "accounts/core/dmAccounts.h"
#include "platform/ui/DialogHook.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "testkit/CompanyDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ShippingFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const { return company_.connection(); }
    QString path() const { return company_.path(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;

    // Company "C1" in AED with years 1 (2023) and 2 (2024) of monthly periods, written at the
    // first call; the modules take the year and working date as the session's.
    void openYear(int year = 1, const QDate& workDate = QDate(2023, 3, 15));
    // A saved job header of the family's table, made directly in the database.
    void writeJob(const QString& table, int jobKey, const QString& jobNo, const QString& jobType,
                  const QString& status = QStringLiteral("O")) const;

    // The family's header set on the saved job of that key (0: none), with its houses, charges
    // and containers, all read afresh.
    void openJob(JobFamily family, int jobKey);

    std::unique_ptr<TdmAccounts> accounts;
    std::unique_ptr<TdmShipping> shipping;
    std::unique_ptr<TdmShippingLkp> lookups;
    ui::DialogAnswers answers;

private:
    testkit::CompanyDatabase company_;
    QTemporaryDir settings_;
    bool written_ = false;
};
