/*
 * Maps class names to factories in one table shared by the whole program; names match exactly,
 * including case.
 */
#include "app/FormRegistry.h"

#include <QHash>

namespace {

QHash<QString, FormFactory>& registry()
{
    // Built on first use, so registration works even during static initialisation.
    static QHash<QString, FormFactory> factories;
    return factories;
}

} // namespace

void RegisterFormClass(const QString& frmClass, FormFactory factory)
{
    registry().insert(frmClass, std::move(factory));
}

void UnregisterFormClass(const QString& frmClass)
{
    registry().remove(frmClass);
}

bool IsFormClassRegistered(const QString& frmClass)
{
    return registry().contains(frmClass);
}

QWidget* CreateRegisteredForm(const QString& frmClass, QWidget* parent)
{
    const auto it = registry().constFind(frmClass);
    // An unknown name gives null without adding an entry.
    return it == registry().cend() ? nullptr : it.value()(parent);
}

QString FormNotBuiltMessage(const QString& frmClass, const QString& caption)
{
    // Both values go in at once, so a "%2" inside a caption stays text.
    return QStringLiteral("The screen \"%1\" (%2) is not available in this version of the program.")
        .arg(caption.isEmpty() ? frmClass : caption, frmClass);
}
