#pragma once
// Screens by class name. Each subsystem registers the screens it builds through its registration
// function, which the program calls at start; the main window's CreateForm makes them through the
// registry, so a form number whose screen is not built yet gives a clear message, not a crash.
#include <QHash>
#include <QString>

#include <functional>

class QWidget;

using FormFactory = std::function<QWidget*(QWidget* parent)>;

class FormRegistry
{
public:
    // Replaces an earlier factory of the same name.
    void Register(const QString& frmClass, FormFactory factory);
    // Registers a screen class by its type, named as the class is named.
    template <class Screen>
    void RegisterScreen(const QString& frmClass)
    {
        Register(frmClass, [](QWidget* parent) -> QWidget* { return new Screen(parent); });
    }
    void Unregister(const QString& frmClass);
    bool IsRegistered(const QString& frmClass) const;
    // A new screen of the class, or null when none is registered under that name.
    QWidget* Create(const QString& frmClass, QWidget* parent) const;

private:
    QHash<QString, FormFactory> factories_;
};

// The program's registry.
FormRegistry& Forms();

// The message for a class that is not registered.
QString FormNotBuiltMessage(const QString& frmClass, const QString& caption);
