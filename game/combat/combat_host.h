#pragma once

#include <cstdint>

#include "foundation/gfx_string.h"
#include "gfx/scene/scene_host.h"

class CEnemy;
class CGfxNode;
class CLevelStatistics;
class CPlayerState;
class CPowerup;

// What enemies, shots and powerups need from the play class: the player state (score, energy,
// mana, the spell table and the difficulty factors, the ride, the connection) with the level
// statistics they count into, its game clock and countdown, hurting the player, giving a spell,
// the popup label, and the messages to the partner. The class factory makes these objects from
// scene scripts without arguments, so the play class is the host of its engine's scene and they
// find it there; without one (a scene loaded outside play, as the editor does) they read their
// scripts and stay inert.
class CCombatHost : public CGfxSceneHost {
public:
    // The combat host of the engine's scene, or null: no engine, no host, or a host of another
    // kind.
    static CCombatHost* OfScene();

    virtual CPlayerState& GetPlayerState() = 0;
    // The statistics of the player state's level.
    CLevelStatistics& GetStatistics();

    // The game clock: now and the last frame's delta in milliseconds.
    virtual int32_t GetTime() const = 0;
    virtual int32_t GetFrameDelta() const = 0;
    // True while the start countdown of the level runs.
    virtual bool IsCountingDown() const = 0;

    // Energy lost by contact and by a spell, before the player's defence factors.
    virtual void HurtByHit(float damage) = 0;
    virtual void HurtBySpell(float damage) = 0;
    // One charge of the spell; nothing for spell 0.
    virtual void GiveSpell(int32_t spell) = 0;
    // Pops the text up at the node (none: the screen's centre), replacing the points popup.
    virtual void ShowPopup(const CGfxString& text, CGfxNode* source, float red, float green,
                           float blue) = 0;

    // Queued on the player state's connection; called only while it has one.
    virtual void SendRemoveEnemy(CEnemy& enemy) = 0;
    virtual void SendRemovePowerup(CPowerup& powerup) = 0;
    virtual void SendGiveSpell(int32_t spell) = 0;
};
