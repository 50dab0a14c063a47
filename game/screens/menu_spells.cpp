#include "game/screens/menu_spells.h"

#include "game/files/game_settings.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"

namespace {

constexpr const char* kAttackSpellKeys[] = {"snakebite", "fireball",     "thunderbolt",
                                            "iceprick",  "dragonbreath", "meteorshower"};
constexpr const char* kShieldKeys[] = {"fireshield", "tuskerskin", "iceshield", "dragonshield"};
// The shields' keys follow the attack spells' among the spell keys.
constexpr size_t kFirstShieldKey = std::size(kAttackSpellKeys);

}  // namespace

CMenuSpells::CMenuSpells(CScreen* owner) : CMenuKeyBinding(owner, 0.5f, 0.4f) {
    AddWidget(MenuItem("attackspells", kAttackSpells));
    AddWidget(MenuItem("defendspells", kDefenceSpells));
    if (CGameSettings* settings = Settings()) {
        AddBinding("attack", &settings->m_keyFire, kAttack);
        AddBinding("defend", &settings->m_keyDefence, kDefend);
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuSpells::Command(int32_t id) {
    CEventScope scope(*this);
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    CScreen::Command(id == -1 ? kBack : id);
}

CMenuAttackSpells::CMenuAttackSpells(CScreen* owner) : CMenuKeyBinding(owner, 0.5f, 0.4f) {
    if (CGameSettings* settings = Settings()) {
        for (size_t i = 0; i < std::size(kAttackSpellKeys); ++i) {
            AddBinding(kAttackSpellKeys[i], &settings->m_spellKeys[i], kFirst + int32_t(i));
        }
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuAttackSpells::Command(int32_t id) {
    CEventScope scope(*this);
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    if (id == kBack || id == -1) {
        CScreen::Command(kBack);
    }
}

CMenuDefenceSpells::CMenuDefenceSpells(CScreen* owner) : CMenuKeyBinding(owner, 0.5f, 0.4f) {
    if (CGameSettings* settings = Settings()) {
        for (size_t i = 0; i < std::size(kShieldKeys); ++i) {
            AddBinding(kShieldKeys[i], &settings->m_spellKeys[kFirstShieldKey + i],
                       kFirst + int32_t(i));
        }
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuDefenceSpells::Command(int32_t id) {
    CEventScope scope(*this);
    if (IsCapturing() || StartCapture(id)) {
        return;
    }
    if (id == kBack || id == -1) {
        CScreen::Command(kBack);
    }
}
