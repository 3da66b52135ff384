#pragma once
// The editors of the shipping setup screen, page by page and group by group.
#include "platform/ui/FieldPanel.h"

#include <vector>

namespace setupfields {

struct Group
{
    const char* caption;  // empty: no frame
    std::vector<ui::FieldEditor> fields;
};

// Defaults: agents, ports and accounts; the switches; agent codes.
std::vector<Group> General();
// The job settings above the series grid.
std::vector<Group> JobSettings();
// The captions of the waybill charges.
std::vector<Group> Captions();
// The fields a consignee and an air export job must have.
std::vector<Group> MandatoryFields();

} // namespace setupfields
