#pragma once

#include "game/combat/combat_host.h"
#include "gfx/scene/scene.h"

// The play class as the game objects see it while a level only loads: the player state is the
// test's, the clock stands, the countdown runs, and nothing reaches the player.
class QuietCombatHost : public CCombatHost {
public:
    explicit QuietCombatHost(CPlayerState& player) : m_player(player) {}

    CPlayerState& GetPlayerState() override { return m_player; }
    int32_t GetTime() const override { return 0; }
    int32_t GetFrameDelta() const override { return 20; }
    bool IsCountingDown() const override { return true; }
    void HurtByHit(float) override {}
    void HurtBySpell(float) override {}
    void GiveSpell(int32_t) override {}
    void ShowPopup(const CGfxString&, CGfxNode*, float, float, float) override {}
    void SendRemoveEnemy(CEnemy&) override {}
    void SendRemovePowerup(CPowerup&) override {}
    void SendGiveSpell(int32_t) override {}

private:
    CPlayerState& m_player;
};

// The host of the scene while it lives; the scene has none before and after.
class ScopedSceneHost {
public:
    ScopedSceneHost(CGfxScene& scene, CGfxSceneHost& host) : m_scene(scene) {
        m_scene.SetHost(&host);
    }
    ~ScopedSceneHost() { m_scene.SetHost(nullptr); }
    ScopedSceneHost(const ScopedSceneHost&) = delete;
    ScopedSceneHost& operator=(const ScopedSceneHost&) = delete;

private:
    CGfxScene& m_scene;
};
