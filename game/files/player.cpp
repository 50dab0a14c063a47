/*
 * Reads and writes a player profile through an archive and converts between a world and level pair
 * and one overall level number. Storing and loading run through the same sequence of fields, so
 * the order in Serialize is the file format. Progress holds the number after the highest completed
 * level, which is also the highest level that is open: completing level 3 stores 4, and level 4
 * passes the unlock test.
 */
#include "game/files/player.h"

#include <algorithm>

#include "game/stage/difficulty.h"
#include "platform/classlib/archive.h"

namespace {

// Levels in worlds of 4, 4, 1, 4 and 4.
constexpr uint32_t kLevelsPerWorld = 4;
constexpr uint32_t kSingleLevelWorld = 2;
constexpr uint32_t kSingleLevel = 8;

// Writes or reads one field, as the archive's direction says.
template <class T>
void Exchange(CArchive& archive, T& value) {
    if (archive.IsStoring()) {
        archive << value;
    } else {
        archive >> value;
    }
}

}  // namespace

const CRuntimeClass CPlayer::classCPlayer{"CPlayer", 0, &CreateObjectOf<CPlayer>,
                                          &CObject::classCObject};

void CPlayerProgress::Serialize(CArchive& archive) {
    Exchange(archive, m_value);
}

void CPlayer::Serialize(CArchive& archive) {
    Exchange(archive, m_name);
    for (CPlayerProgress& progress : m_progress) {
        progress.Serialize(archive);
    }
    // This order differs from the order of declaration. Changing it would swap the bindings in
    // existing files.
    for (uint32_t* key : {&m_keyFire, &m_keyDefence, &m_keyLeft, &m_keyRight}) {
        Exchange(archive, *key);
    }
    for (uint32_t& key : m_spellKeys) {
        Exchange(archive, key);
    }
    // The next profile is the last field, so a long list is read and written in a loop.
    if (archive.IsStoring()) {
        archive.WriteObject(m_previous);
        archive.WriteLastObject(m_next);
    } else {
        m_previous = static_cast<CPlayer*>(archive.ReadObject(&classCPlayer));
        m_next = static_cast<CPlayer*>(archive.ReadLastObject(&classCPlayer));
    }
    // Comes after the name is read, because the check compares it, and replaces the progress that
    // was just loaded.
    ApplyProtection();
}

void CPlayer::ApplyProtection() {
    if (!IsProtected()) {
        return;
    }
    for (CPlayerProgress& progress : m_progress) {
        // 17 is one above the last level number, so the unlock test holds for all of 0..16.
        progress.m_value = kLevelCount;
    }
}

uint32_t CPlayer::GetLevelNumber(uint32_t world, uint32_t level) {
    if (world < kSingleLevelWorld) {
        return level + kLevelsPerWorld * world;
    }
    if (world == kSingleLevelWorld) {
        return kSingleLevel;
    }
    // The world with one level uses one number instead of four, so later worlds move down by 3:
    // world 3, level 0 is 0 + 12 - 3 = 9.
    return level + kLevelsPerWorld * world - 3;
}

uint32_t CPlayer::GetWorldOfLevel(uint32_t level) {
    if (level < kSingleLevel) {
        return level / kLevelsPerWorld;
    }
    if (level == kSingleLevel) {
        return kSingleLevelWorld;
    }
    // Undoes the shift before dividing: level 9 gives 12 / 4 = 3, level 16 gives 19 / 4 = 4.
    return (level + 3) / kLevelsPerWorld;
}

bool CPlayer::IsLevelUnlocked(uint32_t difficulty, uint32_t world, uint32_t level) const {
    if (difficulty >= kDifficultyCount) {
        return false;
    }
    // Signed 64 bits keep a negative progress below level 0; as unsigned it would open everything.
    return static_cast<int64_t>(m_progress[difficulty].m_value) >=
           static_cast<int64_t>(GetLevelNumber(world, level));
}

void CPlayer::CompleteLevel(uint32_t level) {
    const int16_t difficulty = GetCurrentDifficulty();
    if (difficulty < 0 || static_cast<uint32_t>(difficulty) >= kDifficultyCount) {
        return;
    }
    int32_t& progress = m_progress[difficulty].m_value;
    // Replaying level 2 with progress 7 keeps 7.
    progress = std::max(progress, static_cast<int32_t>(level + 1));
}
