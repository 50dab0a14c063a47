#pragma once

#include <array>
#include <cstdint>

#include "foundation/name_holder.h"
#include "foundation/ref_object.h"

class CGfxTokenStream;

// One action of an animation set: key j blends keyframes frameA[j] and frameB[j] for ms[j]
// milliseconds. A frameA of kEndOfAction ends the visible part of the action.
struct CGfxAnimationAction {
    static constexpr uint32_t kMaxKeys = 64;
    static constexpr uint32_t kEndOfAction = 0xFFFFFFFF;

    uint32_t count = 0;
    uint32_t frameA[kMaxKeys] = {};
    uint32_t frameB[kMaxKeys] = {};
    uint32_t ms[kMaxKeys] = {};

    // The length of one pass, in milliseconds.
    uint64_t GetTotal() const;
};

// A keyframe animation set: up to 256 poses of one model and 64 actions, built by an
// "animationdata" block and kept by the resource manager under the name of its script.
class CGfxAnimationData : public CRefObject {
public:
    static constexpr uint32_t kMaxActions = 64;
    static constexpr uint32_t kMaxFrames = 256;

    CGfxAnimationData() = default;
    ~CGfxAnimationData() override;

    // Appends a key; false, and nothing kept, for an action index beyond the table or a full
    // action.
    bool AddActionKey(int32_t action, uint32_t frameA, uint32_t frameB, uint32_t ms);
    // An empty action for an index beyond the table.
    const CGfxAnimationAction& GetAction(int32_t index) const;

    CNameHolder& GetName() { return m_name; }
    const CNameHolder& GetName() const { return m_name; }

private:
    std::array<CGfxAnimationAction, kMaxActions> m_actions;
    CNameHolder m_name;
};

// Reads the block that follows the word "animationdata": "frame" name, "action" index frameA
// frameB ms, "name" text. Null when no block begins there. Statements beyond the limits of the
// set are reported and left out.
CGfxAnimationData* ReadAnimationData(CGfxTokenStream& stream);
