#include "game/combat/combat_host.h"

namespace {

CCombatHost* g_current = nullptr;

}  // namespace

CCombatHost* CCombatHost::GetCurrent() {
    return g_current;
}

void CCombatHost::SetCurrent(CCombatHost* host) {
    g_current = host;
}
