#pragma once
// Screens by class name. Each subsystem registers the screens it builds; the main window's
// CreateForm makes them through this registry, so a form number whose screen is not built yet
// gives a clear message instead of a crash.
#include <QString>

#include <functional>

class QWidget;

using FormFactory = std::function<QWidget*(QWidget* parent)>;

// Replaces an earlier factory of the same name.
void RegisterFormClass(const QString& frmClass, FormFactory factory);
void UnregisterFormClass(const QString& frmClass);
bool IsFormClassRegistered(const QString& frmClass);
// A new screen of the class, or null when none is registered under that name.
QWidget* CreateRegisteredForm(const QString& frmClass, QWidget* parent);

// The message for a class that is not registered.
QString FormNotBuiltMessage(const QString& frmClass, const QString& caption);

// Registers a screen class by its type, named as the class is named.
template <class Screen>
void RegisterScreen(const QString& frmClass)
{
    RegisterFormClass(frmClass, [](QWidget* parent) -> QWidget* { return new Screen(parent); });
}
