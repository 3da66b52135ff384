#pragma once
// A company made from the carried scripts, open on the session's two named connections, with an
// accounting data module of the test's own, every right granted, the settings in a file of the
// test's own and every message box answered by the test.
#include "accounts/core/dmAccounts.h"
#include "platform/ui/DialogHook.h"
#include "testkit/CompanyDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class AccountsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's own connection: prepares rows and reads what a save wrote.
    QSqlDatabase db() const { return company_.connection(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;

    std::unique_ptr<TdmAccounts> module;
    ui::DialogAnswers answers;

private:
    testkit::CompanyDatabase company_;
    QTemporaryDir settings_;
};

// Types the text into the widget as keystrokes.
void typeInto(QWidget* widget, const QString& text);
