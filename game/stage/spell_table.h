#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/classlib/cstring.h"

// The gameplay numbers of the "config" script: the difficulty factors, the attack spells (the
// player's 0..6, the enemies' from 7 on), the four shields and the three texts of each level.
// Every table starts at zero and every lookup checks its index, because the indices come from
// scripts and from the network peer; an index outside its table gives 0 or the empty text.
class CSpellTable {
public:
    static constexpr int kDifficultyCount = 3;
    static constexpr int kShieldCount = 4;
    // "spell_enemy" index i fills attack entry i + kEnemySpellBase.
    static constexpr int kEnemySpellBase = 7;
    static constexpr int kLevelTextCount = 3;
    // Far beyond any real table, and small enough that a hostile count cannot exhaust memory.
    static constexpr int kMaxAttackCount = 4096;
    static constexpr int kMaxLevelCount = 4096;

    // The seven difficulty keywords, in the order of their fields.
    enum Difficulty {
        kEnemyShootSpeed,
        kAttack,
        kDefendBySpell,
        kDefendByHit,
        kPathSpeed,
        kEnemySpeed,
        kEnemyShootTime,
        kDifficultyKinds
    };

    CSpellTable();
    virtual ~CSpellTable() = default;

    // The value of one difficulty keyword for difficulty 0 easy, 1 normal, 2 hard.
    float GetDifficulty(Difficulty kind, int difficulty) const;
    void SetDifficulty(Difficulty kind, int difficulty, float value);

    // A new, zeroed set of attack arrays; false, with the old ones kept, for a count outside
    // 0..kMaxAttackCount.
    bool SetAttackCount(int count);
    int GetAttackCount() const { return static_cast<int>(m_attacks.size()); }
    // False, with nothing changed, for an index outside the attack arrays.
    bool SetAttack(int index, float cost, float damage, float turnRate, float speed, int effect);

    float GetDamage(int index) const;
    int GetEffect(int index) const;
    float GetCost(int index) const;
    float GetTurnRate(int index) const;
    float GetSpeed(int index) const;

    int GetShieldCount() const { return kShieldCount; }
    // Index = shield number - 1; false for an index outside 0..3.
    bool SetShield(int index, float cost, int seconds, float hitFactor, float spellFactor);
    float GetShieldSpellFactor(int index) const;
    float GetShieldHitFactor(int index) const;
    int GetShieldSeconds(int index) const;
    float GetShieldCost(int index) const;

    // Empty texts for each level; false, with the old texts kept, for a count outside
    // 0..kMaxLevelCount.
    bool SetLevelCount(int count);
    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }
    bool SetLevelTexts(int index, const CString& text1, const CString& text2, const CString& text3);
    // Text 0..2 of the level's line.
    const CString& GetLevelText(int index, int text) const;

private:
    struct Attack {
        float damage = 0;
        int32_t effect = 0;
        float cost = 0;
        float turnRate = 0;
        float speed = 0;
    };
    struct Shield {
        float spellFactor = 0;
        float hitFactor = 0;
        int32_t seconds = 0;
        float cost = 0;
    };
    using LevelTexts = std::array<CString, kLevelTextCount>;

    const Attack* AttackAt(int index) const;
    const Shield* ShieldAt(int index) const;

    float m_difficulty[kDifficultyKinds][kDifficultyCount] = {};
    std::vector<Attack> m_attacks;
    Shield m_shields[kShieldCount];
    std::vector<LevelTexts> m_levels;
};
