#pragma once

#include "game/combat/combat_host.h"

// The play class as the game objects see it while a level only loads: the clock stands, the
// countdown runs, and nothing reaches the player.
class QuietCombatHost : public CCombatHost {
public:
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
};
