#include "AccountsFixture.h"

#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/UserRights.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "testkit/TestCredentials.h"

#include <QApplication>
#include <QKeyEvent>

using namespace platform::db;

void AccountsFixture::SetUp()
{
    SetRegistryFile(settings_.filePath(QStringLiteral("settings.ini")));
    const ConnectionSettings settings{DatabaseName::embedded(company_.path()), testkit::testCredentials()};
    openConnection(QString::fromLatin1(connection_names::Accounts), settings);
    openConnection(QString::fromLatin1(connection_names::Second), settings);
    gvPkgCode = QStringLiteral("AC");
    gvCanAdd = gvCanEdit = gvCanDelete = gvCanPrint = gvCanView = true;
    module = std::make_unique<TdmAccounts>();
}

void AccountsFixture::TearDown()
{
    // The module's sets hold the connections; they go first.
    module.reset();
    TSearchExForm::ReleaseLastResult();
    closeConnection(QString::fromLatin1(connection_names::Accounts));
    closeConnection(QString::fromLatin1(connection_names::Second));
}

QVariant AccountsFixture::value(const QString& sql, const QVariantList& params) const
{
    return selectValue(db(), sql, params);
}

void AccountsFixture::exec(const QString& sql, const QVariantList& params) const
{
    execute(db(), sql, params);
}

void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}
