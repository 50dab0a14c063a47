#pragma once

#include <cstdint>

#include "platform/classlib/cstring.h"
#include "platform/classlib/runtime_class.h"

class CArchive;

// How far a player has come on one difficulty: the highest completed level number + 1, or 0.
class CPlayerProgress {
public:
    virtual ~CPlayerProgress() = default;

    void Serialize(CArchive& archive);

    int32_t m_value = 0;
};

// A player profile: a name, progress per difficulty and the player's own key bindings, in the
// game object's doubly linked list of profiles. Serializable by the class library's archive so
// "players.data" keeps its byte form; it is no network object, so the wire refuses it.
class CPlayer : public CObject {
public:
    static const CRuntimeClass classCPlayer;
    static constexpr uint32_t kDifficultyCount = 3;
    static constexpr uint32_t kWorldCount = 5;
    static constexpr uint32_t kLevelCount = 17;
    static constexpr uint32_t kSpellKeyCount = 10;
    // A profile of this name (compared exactly) has every level open and cannot be deleted.
    static constexpr const char* kProtectedName = "WANDSMITH";

    CPlayer() = default;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCPlayer; }

    // The fields in file order, the previous and next profiles as object references; afterwards
    // the protected profile gets every level.
    void Serialize(CArchive& archive) override;

    // Whether level l of world w is open on difficulty d.
    bool IsLevelUnlocked(uint32_t difficulty, uint32_t world, uint32_t level) const;
    // The world 0..4 of an overall level number 0..16.
    static uint32_t GetWorldOfLevel(uint32_t level);
    // The overall level number of level l in world w.
    static uint32_t GetLevelNumber(uint32_t world, uint32_t level);
    // Records a completed level on the current difficulty; progress never goes back.
    void CompleteLevel(uint32_t level);
    bool IsProtected() const { return m_name == kProtectedName; }

    CString m_name;
    CPlayerProgress m_progress[kDifficultyCount];
    // Copies of the settings' per-profile bindings; set by whoever creates or reads the profile.
    uint32_t m_keyLeft = 0;
    uint32_t m_keyRight = 0;
    uint32_t m_keyFire = 0;
    uint32_t m_keyDefence = 0;
    uint32_t m_spellKeys[kSpellKeyCount] = {};
    // Neighbours in the game object's list, not owned.
    CPlayer* m_previous = nullptr;
    CPlayer* m_next = nullptr;

private:
    void ApplyProtection();
};
