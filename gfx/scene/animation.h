#pragma once

#include <cstdint>

#include "gfx/scene/component.h"

class CGfxAnimationData;
class CGfxClassDesc;
class CGfxMesh;

// "animation": plays the keyframe actions of an animation set on the mesh of its node's
// "geometry" component. Each render works out the pair of keyframes and the blend weight of the
// current time and morphs the mesh, at most as often as the display's animation rate allows.
class CGfxAnimation : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    enum Mode : int32_t {
        kModeNone = 0,
        // Plays the action once, then action 0 in a loop.
        kModeOnce = 1,
        kModeLoop = 2,
    };

    CGfxAnimation();
    // Releases the animation set.
    ~CGfxAnimation() override;

    // "file" name: the animation set of that name.
    void ReadScript(CGfxScript& script) override;
    void Render() override { UpdatePose(); }

    // Keeps the set with a reference, releasing the one held before.
    void SetAnimationData(CGfxAnimationData* data);
    CGfxAnimationData* GetAnimationData() const { return m_data; }

    // An action without keys starts action 0 instead.
    void StartAction(int32_t index, int32_t mode);
    void PlayAction(int32_t index) { StartAction(index, kModeLoop); }
    void SetSpeed(float speed) { m_speed = speed; }

    int32_t GetAction() const { return m_action; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetFrameA() const { return m_frameA; }
    int32_t GetFrameB() const { return m_frameB; }
    float GetBlend() const { return m_blend; }

    // Poses the node's mesh, unless the last pose is younger than the animation rate allows.
    void ApplyPose(int32_t frameA, int32_t frameB, float blend);

private:
    void UpdatePose();
    CGfxMesh* GetMesh() const;

    CGfxAnimationData* m_data = nullptr;
    int32_t m_action = -1;
    int32_t m_mode = kModeNone;
    uint32_t m_startTime = 0;
    float m_speed = 1.0f;
    int32_t m_frameA = 0;
    int32_t m_frameB = 0;
    float m_blend = 0.0f;
    uint32_t m_lastPose = 0;
    bool m_firstUpdate = true;
};
