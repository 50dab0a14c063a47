/*
 * Finds the combat host by casting the scene's host, and reaches the level statistics through its
 * player state.
 */
#include "game/combat/combat_host.h"

#include "game/core/engine_parts.h"
#include "game/session/player_state.h"
#include "gfx/scene/scene.h"

CCombatHost* CCombatHost::OfScene() {
    CGfxScene* scene = engine_parts::Scene();
    return scene ? dynamic_cast<CCombatHost*>(scene->GetHost()) : nullptr;
}

CLevelStatistics& CCombatHost::GetStatistics() {
    return GetPlayerState().m_statistics;
}
