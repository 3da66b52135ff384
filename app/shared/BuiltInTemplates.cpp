/*
 * Keeps one layout source per module name and asks them in order of registration until one returns
 * a layout; a replaced source keeps its place.
 */
#include "app/shared/BuiltInTemplates.h"

#include <utility>
#include <vector>

namespace {

struct Registered
{
    QString module;
    BuiltInTemplateSource source;
};

std::vector<Registered>& sources()
{
    static std::vector<Registered> registered;
    return registered;
}

} // namespace

void RegisterBuiltInTemplates(const QString& module, BuiltInTemplateSource source)
{
    for (Registered& each : sources())
        if (each.module == module) {
            each.source = std::move(source);
            return;
        }
    sources().push_back({module, std::move(source)});
}

QByteArray BuiltInTemplate(const TemplateKind& kind)
{
    // An empty source is skipped because calling an empty std::function throws.
    for (const Registered& each : sources())
        if (each.source)
            if (QByteArray rtm = each.source(kind); !rtm.isEmpty())
                return rtm;
    return {};
}
