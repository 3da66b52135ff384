#pragma once
// The field lists the two sea job screens share: the header's vessel, ports, agent, master bill,
// salesman and department; the B/L page's parties, goods and quantity lines; land transport.
#include "platform/ui/FieldPanel.h"

#include <vector>

// With exportScreen the header has the mother vessel as well.
std::vector<ui::FieldEditor> SeaHeaderFields(bool exportScreen);
std::vector<ui::FieldEditor> SeaBLFields();
std::vector<ui::FieldEditor> SeaLandTransportFields();
