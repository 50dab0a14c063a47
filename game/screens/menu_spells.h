#pragma once

#include "game/screens/menu_key_binding.h"

// The spell buttons: the attack and defend keys, and the ways to the keys of each spell.
class CMenuSpells : public CMenuKeyBinding {
public:
    static constexpr int32_t kBack = 0x22;
    static constexpr int32_t kAttackSpells = 0x29;
    static constexpr int32_t kDefenceSpells = 0x2A;
    static constexpr int32_t kAttack = 0x2B;
    static constexpr int32_t kDefend = 0x2C;

    CMenuSpells(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;
};

// One key per attack spell.
class CMenuAttackSpells : public CMenuKeyBinding {
public:
    static constexpr int32_t kBack = 0x28;
    static constexpr int32_t kFirst = 0x2D;

    CMenuAttackSpells(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;
};

// One key per shield.
class CMenuDefenceSpells : public CMenuKeyBinding {
public:
    static constexpr int32_t kBack = 0x28;
    static constexpr int32_t kFirst = 0x33;

    CMenuDefenceSpells(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;
};
