/*
 * Stores the gameplay numbers behind range checks: setters refuse a bad index or count and leave
 * the tables as they were, getters fall back to 0 or an empty text. Attacks and level texts live
 * in vectors whose size comes from SetAttackCount and SetLevelCount, so the count must be set
 * before the entries; until then every index is refused. Difficulties and shields have fixed sizes
 * and need no such step.
 */
#include "game/stage/spell_table.h"

CSpellTable::CSpellTable() = default;

float CSpellTable::GetDifficulty(Difficulty kind, int difficulty) const {
    // kDifficultyKinds is the number of kinds, not a kind itself, so it is refused too.
    if (kind < 0 || kind >= kDifficultyKinds || difficulty < 0 || difficulty >= kDifficultyCount) {
        return 0;
    }
    return m_difficulty[kind][difficulty];
}

void CSpellTable::SetDifficulty(Difficulty kind, int difficulty, float value) {
    if (kind < 0 || kind >= kDifficultyKinds || difficulty < 0 || difficulty >= kDifficultyCount) {
        return;
    }
    m_difficulty[kind][difficulty] = value;
}

bool CSpellTable::SetAttackCount(int count) {
    // Tested before the cast below, where a negative count would turn into a huge size.
    if (count < 0 || count > kMaxAttackCount) {
        return false;
    }
    // Replaces all entries, even when the count is unchanged, so attacks set earlier are lost and
    // must be set again.
    m_attacks.assign(static_cast<size_t>(count), Attack());
    return true;
}

// The parameter order differs from the field order in Attack, which is why the fields are assigned
// by name.
bool CSpellTable::SetAttack(int index, float cost, float damage, float turnRate, float speed,
                            int effect) {
    if (index < 0 || index >= GetAttackCount()) {
        return false;
    }
    Attack& attack = m_attacks[static_cast<size_t>(index)];
    attack.cost = cost;
    attack.damage = damage;
    attack.turnRate = turnRate;
    attack.speed = speed;
    attack.effect = effect;
    return true;
}

// The pointer leads into the vector and is good only until the next SetAttackCount, so the getters
// use it at once and return a copy of the value.
const CSpellTable::Attack* CSpellTable::AttackAt(int index) const {
    if (index < 0 || index >= GetAttackCount()) {
        return nullptr;
    }
    return &m_attacks[static_cast<size_t>(index)];
}

float CSpellTable::GetDamage(int index) const {
    const Attack* attack = AttackAt(index);
    // A result of 0 can mean a bad index or an entry that really holds 0; callers cannot tell them
    // apart. The other attack and shield getters behave the same way.
    return attack ? attack->damage : 0;
}

int CSpellTable::GetEffect(int index) const {
    const Attack* attack = AttackAt(index);
    return attack ? attack->effect : 0;
}

float CSpellTable::GetCost(int index) const {
    const Attack* attack = AttackAt(index);
    return attack ? attack->cost : 0;
}

float CSpellTable::GetTurnRate(int index) const {
    const Attack* attack = AttackAt(index);
    return attack ? attack->turnRate : 0;
}

float CSpellTable::GetSpeed(int index) const {
    const Attack* attack = AttackAt(index);
    return attack ? attack->speed : 0;
}

// hitFactor comes before spellFactor here, while Shield declares them the other way round. Both
// are floats, so mixing them up would go unnoticed.
bool CSpellTable::SetShield(int index, float cost, int seconds, float hitFactor,
                            float spellFactor) {
    if (index < 0 || index >= kShieldCount) {
        return false;
    }
    Shield& shield = m_shields[index];
    shield.cost = cost;
    shield.seconds = seconds;
    shield.hitFactor = hitFactor;
    shield.spellFactor = spellFactor;
    return true;
}

const CSpellTable::Shield* CSpellTable::ShieldAt(int index) const {
    return index >= 0 && index < kShieldCount ? &m_shields[index] : nullptr;
}

float CSpellTable::GetShieldSpellFactor(int index) const {
    const Shield* shield = ShieldAt(index);
    return shield ? shield->spellFactor : 0;
}

float CSpellTable::GetShieldHitFactor(int index) const {
    const Shield* shield = ShieldAt(index);
    return shield ? shield->hitFactor : 0;
}

int CSpellTable::GetShieldSeconds(int index) const {
    const Shield* shield = ShieldAt(index);
    return shield ? shield->seconds : 0;
}

float CSpellTable::GetShieldCost(int index) const {
    const Shield* shield = ShieldAt(index);
    return shield ? shield->cost : 0;
}

bool CSpellTable::SetLevelCount(int count) {
    if (count < 0 || count > kMaxLevelCount) {
        return false;
    }
    // As with the attacks, every earlier text is dropped, so this must run before SetLevelTexts.
    m_levels.assign(static_cast<size_t>(count), LevelTexts());
    return true;
}

bool CSpellTable::SetLevelTexts(int index, const CString& text1, const CString& text2,
                                const CString& text3) {
    if (index < 0 || index >= GetLevelCount()) {
        return false;
    }
    m_levels[static_cast<size_t>(index)] = {text1, text2, text3};
    return true;
}

// Returns a reference to avoid a copy. A reference to a level's text ends with the next
// SetLevelCount, and SetLevelTexts changes what it shows.
const CString& CSpellTable::GetLevelText(int index, int text) const {
    // Static because the reference handed out must outlive the call.
    static const CString kNone;
    if (index < 0 || index >= GetLevelCount() || text < 0 || text >= kLevelTextCount) {
        return kNone;
    }
    return m_levels[static_cast<size_t>(index)][static_cast<size_t>(text)];
}
