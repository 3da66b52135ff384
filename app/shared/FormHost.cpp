/*
 * Holds the one host pointer without owning it; clear it before the host is destroyed.
 */
#include "app/shared/FormHost.h"

namespace {

FormHost* current = nullptr;

} // namespace

FormHost* Host()
{
    return current;
}

void SetHost(FormHost* host)
{
    current = host;
}
