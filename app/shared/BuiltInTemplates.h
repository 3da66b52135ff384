#pragma once
// The layouts the program's modules carry for print templates whose file does not exist yet. A
// module registers what it carries under its own name; the template manager asks for the layout
// of a template row whose file is missing, to start the file from it in the designer.
#include <QByteArray>
#include <QString>

#include <functional>

// A print template row: its package ("AC", "SP", ...), transaction type and template type.
struct TemplateKind
{
    QString package;
    int tranCode = 0;
    int templateType = 0;
};

// The ".rtm" JSON of the module's layout for templates of the kind; empty when it carries none.
using BuiltInTemplateSource = std::function<QByteArray(const TemplateKind& kind)>;

// Registers the module's source, replacing one registered before under the same name.
void RegisterBuiltInTemplates(const QString& module, BuiltInTemplateSource source);
// The layout of the first module that carries one for the kind; empty when none does.
QByteArray BuiltInTemplate(const TemplateKind& kind);
