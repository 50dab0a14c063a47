#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/name_holder.h"
#include "foundation/ref_object.h"

class CGfxMesh;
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

    // Loads name + ".object" as the next keyframe. False when the file cannot be loaded or the
    // pose's vertex count differs from the first pose's: the id is then taken by an empty slot.
    // False, and no id taken, when the set is full.
    bool AddFrame(const char* name);
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_keyframes.size()); }
    // Null for a refused keyframe.
    const CGfxMesh* GetFrame(uint32_t index) const { return m_keyframes[index].get(); }

    // Sets the target's positions to frameB x (1 - t) + frameA x t, while the engine's Animation
    // switch is on. Frame ids at or beyond the keyframe count, or of a refused keyframe, morph
    // nothing; only the vertices that the target and the keyframes all have are written.
    void Morph(CGfxMesh* target, uint32_t frameA, uint32_t frameB, float t) const;

    CNameHolder& GetName() { return m_name; }
    const CNameHolder& GetName() const { return m_name; }

private:
    const CGfxMesh* FirstPose() const;

    struct MeshDeleter {
        // The set owns its poses whatever their reference counts.
        void operator()(CGfxMesh* mesh) const;
    };

    std::array<CGfxAnimationAction, kMaxActions> m_actions;
    std::vector<std::unique_ptr<CGfxMesh, MeshDeleter>> m_keyframes;
    CNameHolder m_name;
};

// Reads the block that follows the word "animationdata": "frame" name, "action" index frameA
// frameB ms, "name" text. Null when no block begins there. Statements beyond the limits of the
// set are reported and left out.
CGfxAnimationData* ReadAnimationData(CGfxTokenStream& stream);
