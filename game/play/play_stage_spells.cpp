// The play class's spells: the inventory, selecting attack spells, the shields, the spell
// messages and the icons that show them.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/local_text.h"
#include "game/play/play_stage.h"
#include "game/play/play_stage_parts.h"

namespace {

using play_stage_parts::Decimal;

// The spell icon pulses over 800 ms, growing for the first half.
constexpr uint32_t kPulsePeriod = 800;

// The localized key of a spell message code, or null for a code without one.
const char* MessageKey(int32_t code) {
    // The four shields keep one order across this table, the icon tables and the sounds in
    // ActivateShield, so a change of order has to be made in all of them.
    static const char* const kShields[] = {"fireshield", "tuskerskin", "iceshield", "dragonshield"};
    static const char* const kAttacks[] = {"snakebite", "fireball",     "thunderbolt",
                                           "iceprick",  "dragonbreath", "meteorshower"};
    if (code >= 1 && code <= 4) {
        return kShields[code - 1];
    }
    // Codes run downward from -21, so -23 gives -21 + 23 = 2, "iceshield"; the attack spells below
    // work alike, with -12 giving 1, "fireball".
    if (code <= -21 && code >= -24) {
        return kShields[-21 - code];
    }
    if (code <= -11 && code >= -16) {
        return kAttacks[-11 - code];
    }
    switch (code) {
        case -1:
            return "notenoughmanna";
        case -2:
            return "cantactivatethisspell";
        default:
            return nullptr;
    }
}

// Spell 0 stands for no attack spell and has the base icon; the bounds test keeps other numbers
// from reading outside the table.
const char* SpellIcon(int32_t spell) {
    static const char* const kIcons[] = {"ikon_base",    "ikon_snake", "ikon_fireball",
                                         "ikon_thunder", "ikon_ice",   "ikon_dragon",
                                         "ikon_meteor"};
    return spell >= 0 && spell <= CPlayStage::kLastAttackSpell ? kIcons[spell] : "";
}

// The shield counts from 0 here and is not checked, so callers must stay within 0 to 3.
const char* ShieldIcon(int32_t shield, bool active) {
    static const char* const kInactive[] = {"ikon_sh_inact_fire", "ikon_sh_inact_tusker",
                                            "ikon_sh_inact_ice", "ikon_sh_inact_dragon"};
    static const char* const kActive[] = {"ikon_sh_act_fire", "ikon_sh_act_tusker",
                                          "ikon_sh_act_ice", "ikon_sh_act_dragon"};
    return active ? kActive[shield] : kInactive[shield];
}

}  // namespace

void CPlayStage::HideSpellIcons() {
    m_hud.m_spellIcon->SetScale(1, 1);
    m_hud.m_spellIcon->Hide();
    for (auto& icon : m_hud.m_shieldIcons) {
        icon->Hide();
    }
}

// Images are set again only when the selection differs from the one shown, while visibility and
// the pulse are refreshed on each call. m_selectedShield counts from 1, with 0 for none, hence the
// i + 1.
void CPlayStage::UpdateSpellIcons() {
    if (m_selectedShield != m_shownShield) {
        m_shownShield = m_selectedShield;
        for (int32_t i = 0; i < CPlayHud::kShieldIcons; ++i) {
            CPlayHud::SetImage(*m_hud.m_shieldIcons[i], ShieldIcon(i, i + 1 == m_selectedShield));
        }
    }
    for (int32_t i = 0; i < CPlayHud::kShieldIcons; ++i) {
        if (m_inventory[kLastAttackSpell + 1 + i] != 0) {
            m_hud.m_shieldIcons[i]->Show();
        } else {
            m_hud.m_shieldIcons[i]->Hide();
        }
    }
    if (m_currentAttackSpell != m_shownSpell) {
        m_shownSpell = m_currentAttackSpell;
        CPlayHud::SetImage(*m_hud.m_spellIcon, SpellIcon(m_currentAttackSpell));
    }
    CGfx2DSprite& icon = *m_hud.m_spellIcon;
    icon.Show();
    // The time folds into a triangle: 600 ms becomes 200, so f is 0.2 and the scale 1.4, the same
    // as at 200 ms. The peak at 400 ms has the scale 1.6.
    uint32_t t = GetNow() % kPulsePeriod;
    if (t > kPulsePeriod / 2) {
        t = kPulsePeriod - t;
    }
    const float f = float(t) * 0.001f;
    icon.SetScale(1.2f + f, 1.2f + f);
    icon.SetPos(CPlayHud::kSpellIconX, 0.841f - f * 0.03125f);
}

// Runs once a frame and drives both short notices and running shields, since they share one code
// and one timer. A new message therefore replaces whatever was counting down.
void CPlayStage::UpdateSpellMessage() {
    if (m_messageCode == 0) {
        return;
    }
    CGfx2DText& message = *m_hud.m_spellMessageLabel;
    CGfx2DText& seconds = *m_hud.m_shieldSecondsLabel;
    if (m_messagePending) {
        m_messagePending = false;
        // The text is looked up once per message; a code without a key leaves the label's former
        // text.
        if (const char* key = MessageKey(m_messageCode)) {
            message.SetText(CGfxLocalText::Lookup(key));
        }
        message.Show();
        UpdateSpellIcons();
    }
    if (m_messageCode > 0) {
        // Rounds up: a timer of exactly kMessageMillis reads 1, and one millisecond more reads 2,
        // so the count does not reach 0 while time is left.
        seconds.SetText(Decimal((m_messageTimer - 1) / kMessageMillis + 1));
        seconds.Show();
    }
    // The remainder shrinks through each period, so the text fades and then jumps back to bright.
    const float alpha = float(m_messageTimer % kMessageMillis) * 0.001f;
    message.SetColor(1, 1, 1, alpha);
    seconds.SetColor(1, 1, 1, alpha);
    m_messageTimer -= int32_t(GetDelta());
    if (m_messageTimer <= 0) {
        message.Hide();
        seconds.Hide();
        // Takes a finished shield's factors back to the plain ones; it runs after a plain notice
        // too.
        LoadDifficulty();
        UpdateSpellIcons();
    }
}

void CPlayStage::GiveSpell(int32_t spell) {
    // The number may come from the partner, so it is checked before it indexes the inventory.
    if (spell < 1 || spell > kLastSpell) {
        return;
    }
    int32_t& count = m_inventory[spell];
    ++count;
    // A shield's count is its charges plus one, and 1 means owned without a charge. A first shield
    // goes from 0 to 1 and is raised to 2, then the key call below activates it and brings it back
    // to 1.
    if (spell >= kFirstShield && count < 2) {
        count = 2;
    }
    OnSpellKey(spell - 1);
}

// The key counts from 0. A shield without charges is only selected here and waits for
// ActivateSelectedShield; a charged one starts at once through SelectSpell.
void CPlayStage::OnSpellKey(int32_t key) {
    if (key < 0 || key >= kSpellKeyCount) {
        return;
    }
    const int32_t spell = key + 1;
    if (spell >= kFirstShield && m_inventory[spell] == 1) {
        ShowMessage(kMessageShieldSelected - key);
        m_selectedShield = spell - kLastAttackSpell;
        return;
    }
    SelectSpell(spell);
}

void CPlayStage::ActivateSelectedShield() {
    if (m_selectedShield > 0) {
        SelectSpell(m_selectedShield + kLastAttackSpell);
    }
}

// Checks ownership first and mana second, so a spell the player lacks gives the "cannot activate"
// message however much mana there is.
void CPlayStage::SelectSpell(int32_t spell) {
    if (spell < 1 || spell > kLastSpell) {
        return;
    }
    const int32_t count = m_inventory[spell];
    if (count <= 0) {
        ShowMessageUnlessShielded(kMessageCannotActivate);
        return;
    }
    const bool shield = spell >= kFirstShield;
    const CSpellTable& table = GetSpellTable();
    const float cost = shield ? table.GetShieldCost(spell - kFirstShield) : table.GetCost(spell);
    // A charge waives the mana check only; ActivateShield still passes the cost to ChangeMana.
    const bool charged = shield && count >= 2;
    if (!charged && GetMana() < cost) {
        ShowMessageUnlessShielded(kMessageNotEnoughMana);
        return;
    }
    // Selecting an attack spell requires its cost in mana but spends nothing here.
    if (!shield) {
        m_currentAttackSpell = spell;
        ShowMessageUnlessShielded(kMessageAttackSelected - spell);
        UpdateSpellIcons();
        return;
    }
    ActivateShield(spell, cost);
}

// Expects a shield that SelectSpell has already checked for ownership and mana.
void CPlayStage::ActivateShield(int32_t spell, float cost) {
    static const char* const kShieldSounds[] = {"sp07", "sp08", "sp09", "sp10"};
    const int32_t index = spell - kFirstShield;
    m_messagePending = true;
    // Stops at 1, so using the last charge does not take the shield away.
    if (m_inventory[spell] > 1) {
        --m_inventory[spell];
    }
    // A shield replacing another starts from the plain factors, so shields never stack.
    if (m_messageCode != 0) {
        LoadDifficulty();
    }
    ChangeMana(-cost);
    const CSpellTable& table = GetSpellTable();
    // Positive codes mark a running shield and choose its text in MessageKey. The new code is set
    // after the test above, which needs the former one.
    m_messageCode = index + 1;
    m_defendBySpellFactor *= table.GetShieldSpellFactor(index);
    m_defendByHitFactor *= table.GetShieldHitFactor(index);
    // The seconds come from the configuration: a count past the timer's range saturates, and a
    // negative one ends the shield on its first frame.
    m_messageTimer = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{table.GetShieldSeconds(index)} * kMessageMillis, 0,
                            std::numeric_limits<int32_t>::max()));
    PlaySound(kShieldSounds[index]);
    UpdateSpellIcons();
}

void CPlayStage::ShowMessage(int32_t code) {
    m_messageTimer = kMessageMillis;
    m_messageCode = code;
    m_messagePending = true;
}

// A notice would overwrite the running shield's code and timer, so it is dropped while a shield
// runs.
void CPlayStage::ShowMessageUnlessShielded(int32_t code) {
    if (!IsShieldRunning()) {
        ShowMessage(code);
    }
}

// Having no attack spell is one stop of the cycle: owning 1 and 3, the steps from 1 are 3, 0 and 1
// again. Mana is not checked, unlike in SelectSpell.
void CPlayStage::SelectNextAttackSpell() {
    int32_t next = 0;
    for (int32_t spell = m_currentAttackSpell + 1; spell <= kLastAttackSpell; ++spell) {
        if (spell >= 1 && OwnsAttackSpell(spell)) {
            next = spell;
            break;
        }
    }
    m_currentAttackSpell = next;
    UpdateSpellIcons();
}

void CPlayStage::SelectPreviousAttackSpell() {
    // From 0 the search starts at the last spell; from 1 it starts at 0, the loop does not run,
    // and the result is 0.
    const int32_t from = m_currentAttackSpell <= 0 ? kLastAttackSpell : m_currentAttackSpell - 1;
    int32_t previous = 0;
    for (int32_t spell = std::min(from, kLastAttackSpell); spell >= 1; --spell) {
        if (OwnsAttackSpell(spell)) {
            previous = spell;
            break;
        }
    }
    m_currentAttackSpell = previous;
    UpdateSpellIcons();
}

void CPlayStage::HurtBySpell(float damage) {
    // Zero or negative damage is ignored, so a hit cannot add energy.
    if (damage > 0) {
        ChangeEnergy(-(damage * m_defendBySpellFactor));
    }
}

void CPlayStage::HurtByHit(float damage) {
    if (damage > 0) {
        ChangeEnergy(-(damage * m_defendByHitFactor));
    }
}
