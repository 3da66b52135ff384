/*
 * Answers what the signed-in user may do on a form by finding the user's group for a package and
 * then that group's row of rights. The group, its package and the administrator flag are cached in
 * globals and reloaded when another package is asked for, while the row is queried anew at each
 * check. SetFormAccessFlags copies a form's rights into the gvCan flags; HasAccess answers for one
 * right and leaves those flags alone. An event filter on the application passes window activations
 * to SetAccessValues, which relies on gvUserID and gvPkgCode being set by then.
 */
#include "app/shared/UserRights.h"

#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/ui/TagRule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

QString gvRightsPkgCode;
QString gvGroupID;
bool gvIsAdmin = false;
bool gvCanAdd = false;
bool gvCanEdit = false;
bool gvCanDelete = false;
bool gvCanPrint = false;
bool gvCanView = false;

namespace {

const QString administratorGroup = QStringLiteral("ADMINISTRATOR");
const QString builtInAdministrator = QStringLiteral("DBA");

// In the order of the RIGHTS columns read below.
enum Right { Add, Edit, Delete, Print, View, RightCount };
using Rights = std::array<bool, RightCount>;

// The cache is keyed by package alone, so after a change of gvUserID the group has to be loaded
// through LoadGroupForPackage directly.
void ensureGroupLoaded(const QString& pkgCode)
{
    if (pkgCode != gvRightsPkgCode)
        LoadGroupForPackage(pkgCode);
}

// The group's row for the form; none when it has no row (an empty group has none).
std::optional<Rights> readRights(int formNo, const QString& pkgCode)
{
    if (gvGroupID.isEmpty())
        return std::nullopt;
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW FROM RIGHTS "
                                                       "WHERE PKGCODE = :PKGCODE AND GROUPID = :GROUPID AND FORMNO = :FORMNO"),
                                        {{QStringLiteral("PKGCODE"), pkgCode},
                                         {QStringLiteral("GROUPID"), gvGroupID},
                                         {QStringLiteral("FORMNO"), formNo}});
    if (!query.next())
        return std::nullopt;
    Rights rights{};
    // NULL or a value other than 1 leaves the right denied. The loop index is both column number
    // and Right value, so the SELECT list and the enum must change together.
    for (int i = 0; i < RightCount; ++i)
        rights[size_t(i)] = !query.isNull(i) && query.value(i).toInt() == 1;
    return rights;
}

struct FormOfPackage
{
    int formNo;
    QString pkgCode;
};

// The minus sign and first digit pick the package and the remaining digits are the form: -2015
// gives "IV" and form 15.
FormOfPackage splitPackagePrefix(int formNo, const QString& pkgCode)
{
    if (formNo >= 0)
        return {formNo, pkgCode};
    const QString text = QString::number(formNo);
    static const std::array<std::pair<const char*, const char*>, 4> prefixes{
        {{"-1", "AC"}, {"-2", "IV"}, {"-3", "RE"}, {"-4", "SP"}}};
    QString package = pkgCode;
    for (const auto& [prefix, code] : prefixes)
        if (text.startsWith(QLatin1String(prefix)))
            package = QLatin1String(code);
    // An unlisted prefix is cut off as well: -7012 keeps the given package and yields form 12.
    return {text.mid(2).toInt(), package};
}

} // namespace

QString GetGroupID(const QString& pkgCode, const QString& userId)
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT GROUPID FROM GROUPDET WHERE PKGCODE = :PKGCODE "
                                                       "AND USERID = :USERID"),
                                        {{QStringLiteral("PKGCODE"), pkgCode}, {QStringLiteral("USERID"), userId}});
    // Trimmed because the result is compared exactly with administratorGroup, where padding would
    // make the match fail.
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

void LoadGroupForPackage(const QString& pkgCode)
{
    gvRightsPkgCode = pkgCode;
    gvGroupID = GetGroupID(pkgCode, gvUserID);
    gvIsAdmin = gvGroupID == administratorGroup || gvUserID == builtInAdministrator;
}

void SetFormAccessFlags(int formNo, const QString& pkgCode)
{
    const FormOfPackage form = splitPackagePrefix(formNo, pkgCode);
    ensureGroupLoaded(form.pkgCode);
    // Starting from all false means a form without a row clears the flags instead of keeping those
    // of the form before.
    Rights rights{};
    if (gvIsAdmin)
        rights.fill(true);
    else if (const std::optional<Rights> row = readRights(form.formNo, form.pkgCode))
        rights = *row;
    gvCanAdd = rights[Add];
    gvCanEdit = rights[Edit];
    gvCanDelete = rights[Delete];
    gvCanPrint = rights[Print];
    gvCanView = rights[View];
}

bool CanViewForm(int formNo, const QString& pkgCode)
{
    return HasAccess(formNo, pkgCode, QStringLiteral("View"));
}

bool HasAccess(int formNo, const QString& pkgCode, const QString& rightName)
{
    static const std::array<const char*, RightCount> names{"Add", "Edit", "Delete", "Print", "View"};
    ensureGroupLoaded(pkgCode);
    if (gvIsAdmin)
        return true;
    for (int i = 0; i < RightCount; ++i)
        if (rightName == QLatin1String(names[size_t(i)])) {
            const std::optional<Rights> row = readRights(formNo, pkgCode);
            return row && (*row)[size_t(i)];
        }
    return false;
}

bool IsAdministrator(const QString& userId, const QString& pkgCode)
{
    return GetGroupID(pkgCode, userId) == administratorGroup;
}

void SetAccessValues(QWidget* activatedWindow)
{
    // Child widgets and windows with a tag below 100 are passed over, so the flags of the last
    // form loaded stay in force.
    if (activatedWindow && activatedWindow->isWindow() && ui::tagOf(activatedWindow) >= 100)
        SetFormAccessFlags(ui::tagOf(activatedWindow), gvPkgCode);
}

namespace {

class AccessValuesOnActivation : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType())
            SetAccessValues(static_cast<QWidget*>(watched));
        // Returning false lets the activation go on to the window; the filter only listens.
        return false;
    }
};

} // namespace

void InstallAccessValuesOnActivation()
{
    // The QPointer turns null when the application that owns the filter is destroyed, so the guard
    // reflects a living filter.
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new AccessValuesOnActivation(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}
