#pragma once

#include <cstdint>
#include <string>

#include "gfx/scene/component.h"
#include "net/net_shared_object.h"
#include "platform/classlib/cstring.h"

class CCombatHost;
class CGfxClassDesc;
class CGfxTokenStream;

// "powerup": coins, potions, mana and spells. It turns and bobs while ahead of the camera and is
// collected only by a hit of the local player's shot: the rewards go to the player, a label pops
// up, the peer is told, and the node goes.
class CPowerup : public CGfxComponent, public CNetSharedObject {
public:
    static const CGfxClassDesc s_classDesc;

    enum Animation : int32_t { kNone = 0, kRotate = 1, kFloat = 2, kFloatRotate = 3 };
    static constexpr int32_t kSpellCount = 11;

    CPowerup();
    ~CPowerup() override;

    void ReadScript(CGfxScript& script) override;
    bool IsStatic() const override { return false; }
    bool IsGameObject() const override;
    void Render() override;
    bool Update() override;
    virtual void Pickup();
    virtual void Remove();

    // The script line after the word "powerup".
    void ReadParameters(CGfxTokenStream& stream);

    // The pickup sound of a script name, or null.
    static const char* PickupSound(const std::string& scriptName);
    // The spell's keyword and label text key, or null outside 0..10 (0 has no label).
    static const char* SpellKeyword(int32_t spell);
    static const char* SpellTextKey(int32_t spell);

    int32_t GetMana() const { return m_mana; }
    int32_t GetEnergy() const { return m_energy; }
    int32_t GetScore() const { return m_score; }
    int32_t GetLives() const { return m_lives; }
    int32_t GetAnimation() const { return m_animation; }
    int32_t GetSpell() const { return m_spell; }
    const CString& GetLabel() const { return m_label; }
    float GetRed() const { return m_color[0]; }
    float GetGreen() const { return m_color[1]; }
    float GetBlue() const { return m_color[2]; }
    bool IsActivated() const { return m_activated; }

private:
    // Takes the powerup out of the level statistics' item count, once.
    void Uncount() const;
    // The rewards to the host's player, the collected count, the peer told, the label popped up.
    void Reward(CCombatHost& host);
    void ReadLabel(const std::string& reward);
    void SetColor(float red, float green, float blue);

    int32_t m_mana = 0;
    int32_t m_energy = 0;
    int32_t m_score = 0;
    int32_t m_lives = 0;
    int32_t m_animation = kNone;
    int32_t m_spell = 0;
    CString m_label;
    // White until the script line says otherwise.
    float m_color[3] = {1.0f, 1.0f, 1.0f};
    bool m_activated = false;
    // The statistics count the powerup from construction until the level start removes it.
    mutable bool m_counted = false;
};
