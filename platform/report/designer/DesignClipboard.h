#pragma once
// Copy, cut and paste of components through the system clipboard, as the JSON of the template
// format, so that components go from one template (or designer window) to another.
#include "platform/report/designer/DesignDocument.h"

namespace report::designer {

inline constexpr const char* kComponentsMimeType = "application/x-zentu-rtm-components";

void copyComponents(const DesignDocument& document, const std::vector<ComponentRef>& refs);
// Pastes into the band under fresh names; at the places they were copied from, moved by the
// offset when the band still holds them. Returns what was pasted; nothing when the clipboard
// holds no components.
std::vector<ComponentRef> pasteComponents(DesignDocument& document, const QString& band, QPointF offsetMm);

} // namespace report::designer
