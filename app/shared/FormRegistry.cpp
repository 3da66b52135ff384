/*
 * Maps class names to the factories that build their screens, in one registry created on first
 * use. A name must be registered before Create can build it, and names match exactly, including
 * case.
 */
#include "app/shared/FormRegistry.h"

void FormRegistry::Register(const QString& frmClass, FormFactory factory)
{
    factories_.insert(frmClass, std::move(factory));
}

void FormRegistry::Unregister(const QString& frmClass)
{
    factories_.remove(frmClass);
}

bool FormRegistry::IsRegistered(const QString& frmClass) const
{
    return factories_.contains(frmClass);
}

QWidget* FormRegistry::Create(const QString& frmClass, QWidget* parent) const
{
    const auto it = factories_.constFind(frmClass);
    // An empty factory would still be called here and throw std::bad_function_call, so register
    // only callable ones.
    return it == factories_.cend() ? nullptr : it.value()(parent);
}

FormRegistry& Forms()
{
    static FormRegistry registry;
    return registry;
}

QString FormNotBuiltMessage(const QString& frmClass, const QString& caption)
{
    // Both places are filled in one pass, so a caption that contains "%2" stays as it is.
    return QStringLiteral("The screen \"%1\" (%2) is not available in this version of the program.")
        .arg(caption.isEmpty() ? frmClass : caption, frmClass);
}
