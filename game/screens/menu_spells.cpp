/*
 * Three pages bind keys straight into the host's settings. The first page holds the general attack
 * and defend keys and passes other commands to its owner, which opens the two spell pages. Those
 * share one settings array, attack spells first and shields after them, so the order of the name
 * lists decides which key belongs to which spell.
 */
#include "game/screens/menu_spells.h"

#include "game/files/game_settings.h"
#include "game/screens/menu_items.h"

namespace {

constexpr const char* kAttackSpellKeys[] = {"snakebite", "fireball",     "thunderbolt",
                                            "iceprick",  "dragonbreath", "meteorshower"};
constexpr const char* kShieldKeys[] = {"fireshield", "tuskerskin", "iceshield", "dragonshield"};
// The shields' keys follow the attack spells' among the spell keys.
constexpr size_t kFirstShieldKey = std::size(kAttackSpellKeys);

}  // namespace

CMenuSpells::CMenuSpells(CScreen* owner, CMenuHost& host)
    : CMenuKeyBinding(owner, host, 0.5f, 0.4f) {
    AddWidget(MenuItem("attackspells", kAttackSpells));
    AddWidget(MenuItem("defendspells", kDefenceSpells));
    AddBinding("attack", &Settings().m_keyFire, kAttack);
    AddBinding("defend", &Settings().m_keyDefence, kDefend);
    AddWidget(MenuItem("back", kBack));
}

void CMenuSpells::OnCommand(int32_t id) {
    // A command that comes during a capture is dropped; otherwise StartCapture is asked first, and
    // only an id it declines goes on to the owner.
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    PassToOwner(id == -1 ? kBack : id);
}

CMenuAttackSpells::CMenuAttackSpells(CScreen* owner, CMenuHost& host)
    : CMenuKeyBinding(owner, host, 0.5f, 0.4f) {
    for (size_t i = 0; i < std::size(kAttackSpellKeys); ++i) {
        // The six ids run from 0x2D to 0x32, right up to the shields' first id 0x33; a seventh
        // spell would collide with it.
        AddBinding(kAttackSpellKeys[i], &Settings().m_spellKeys[i], kFirst + int32_t(i));
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuAttackSpells::OnCommand(int32_t id) {
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    if (id == kBack || id == -1) {
        PassToOwner(kBack);
    }
}

CMenuDefenceSpells::CMenuDefenceSpells(CScreen* owner, CMenuHost& host)
    : CMenuKeyBinding(owner, host, 0.5f, 0.4f) {
    for (size_t i = 0; i < std::size(kShieldKeys); ++i) {
        // The last shield, i = 3, uses settings entry 6 + 3 = 9 and id 0x36.
        AddBinding(kShieldKeys[i], &Settings().m_spellKeys[kFirstShieldKey + i],
                   kFirst + int32_t(i));
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuDefenceSpells::OnCommand(int32_t id) {
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    if (id == kBack || id == -1) {
        PassToOwner(kBack);
    }
}
