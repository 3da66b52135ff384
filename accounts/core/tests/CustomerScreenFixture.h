#pragma once
// The customer screen (accounts form 110) opened in the program's main window on a scratch
// company, with the helpers its tests share.
#include "AccountsFixture.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartySets.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "testkit/ProgramSession.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

class CustomerScreenFixture : public ::testing::Test
{
protected:
    explicit CustomerScreenFixture(const testkit::ProgramOptions& options = {}) : session(options) {}

    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        openScreen();
    }
    void openScreen()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 110);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TCustomerForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    QStringList click(QAbstractButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QLineEdit* editor(const char* field) { return qobject_cast<QLineEdit*>(screen->pnlParty->editor(field)); }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    platform::db::ClientDataSet& parties() { return screen->Sets().cdsParty; }
    // A new party of the alphabetic sub-group named by its letters as typed; returns its code.
    QString typeNewParty(const QString& name)
    {
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        editor("AC_CODE")->setFocus();
        typeInto(editor("AC_CODE"), name.left(1));
        typeInto(editor("AC_NAME"), name.mid(1));
        ui::flushEditors(screen);
        return parties().FieldByName("AC_CODE").AsString();
    }

    testkit::ProgramSession session;
    TCustomerForm* screen = nullptr;
};
