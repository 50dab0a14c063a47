/*
 * Keeps a process-wide list of object pointers in order of first registration, without owning the
 * objects.
 */
#include "gfx/device/registered_object.h"

#include <algorithm>

namespace {

std::vector<CGfxRegisteredObject*>& Registry() {
    // Built on first use, so objects registering during static initialisation find it ready.
    static std::vector<CGfxRegisteredObject*> registry;
    return registry;
}

}  // namespace

void CGfxRegisteredObject::Register() {
    auto& registry = Registry();
    if (std::find(registry.begin(), registry.end(), this) == registry.end()) {
        registry.push_back(this);
    }
}

const std::vector<CGfxRegisteredObject*>& CGfxRegisteredObject::GetRegistry() {
    return Registry();
}
