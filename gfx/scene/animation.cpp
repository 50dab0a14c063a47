/*
 * Plays keyframe actions by turning elapsed time into two frames and a blend weight, then morphing
 * the mesh of the owning node. ReadScript chooses the animation set, StartAction the action, mode
 * and start time, and each render runs UpdatePose, which finds the current key and hands it to
 * ApplyPose. ApplyPose may skip the morph to respect the display's animation rate, so the stored
 * frames and weight can be newer than the pose on the mesh.
 */
#include "gfx/scene/animation.h"

#include <cmath>
#include <limits>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "foundation/token_stream.h"
#include "gfx/device/display.h"
#include "gfx/device/render_context.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"

namespace {

constexpr int32_t kAnimationSlot = 3;

CGfxComponent* NewAnimation() {
    return new CGfxAnimation;
}

// Elapsed milliseconds scaled by the speed, kept within what 32 bits hold.
uint32_t ScaledTime(uint32_t elapsed, float speed) {
    // Computed in double and clamped below, because converting an out-of-range floating value to
    // an integer is undefined.
    const double t = std::trunc(static_cast<double>(elapsed) * speed);
    // Written as a negated test so that NaN, as well as zero and negative times, gives 0.
    if (!(t > 0.0)) {
        return 0;
    }
    if (t >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(t);
}

}  // namespace

const CGfxClassDesc CGfxAnimation::s_classDesc("animation", NewAnimation, kAnimationSlot);

CGfxAnimation::CGfxAnimation() {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
}

CGfxAnimation::~CGfxAnimation() {
    SetAnimationData(nullptr);
}

void CGfxAnimation::ReadScript(CGfxScript& script) {
    CGfxTokenStream& stream = *script.GetStream();
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return;
    }
    for (stream.Next(token); token.GetType() != CGfxToken::kBlockEnd; stream.Next(token)) {
        if (token.GetType() != CGfxToken::kText || token.GetString() != "file") {
            continue;
        }
        stream.Next(token);
        const CGfxString name(token.GetType() == CGfxToken::kText ? token.GetText() : "");
        CGfxResourceManager* manager = CGfxResourceManager::Get();
        CGfxAnimationData* data = manager ? manager->CreateAnimation(name) : nullptr;
        if (!data) {
            // The rest of the block is passed over: left to the node, its end would end the node.
            SkipRestOfBlock(stream);
            return;
        }
        SetAnimationData(data);
    }
}

void CGfxAnimation::SetAnimationData(CGfxAnimationData* data) {
    if (data) {
        // The new reference is taken before the old one is released, so passing in the set already
        // held can't destroy it.
        data->AddRef();
    }
    if (m_data) {
        m_data->Release();
    }
    m_data = data;
}

void CGfxAnimation::StartAction(int32_t index, int32_t mode) {
    const bool hasKeys = m_data && m_data->GetAction(index).count > 0;
    m_action = hasKeys ? index : 0;
    m_mode = mode;
    // The clock restarts even when the same action is already playing, so starting it again
    // rewinds it.
    m_startTime = GetEngineTime();
}

void CGfxAnimation::UpdatePose() {
    if (!m_data) {
        return;
    }
    // m_action is -1 until an action has been started, so this has to come before the action is
    // looked up below.
    if (m_firstUpdate) {
        PlayAction(0);
        m_firstUpdate = false;
    }
    // The unsigned difference stays right when the millisecond counter wraps.
    uint32_t t = ScaledTime(GetEngineTime() - m_startTime, m_speed);
    const uint64_t total = m_data->GetAction(m_action).GetTotal();
    if (m_mode == kModeNone) {
        return;
    }
    if (m_mode == kModeOnce && t > total) {
        // The finished action's time and length are used once more below.
        StartAction(0, kModeLoop);
    }
    if (m_mode == kModeLoop) {
        // An action of no length has no place to be in.
        if (total == 0) {
            return;
        }
        // Folds the time into one pass: 2500 ms into an action of 1000 ms becomes 500.
        t = static_cast<uint32_t>(t % total);
    }
    const CGfxAnimationAction& action = m_data->GetAction(m_action);
    for (uint32_t j = 0; j < action.count; ++j) {
        // With keys of 100 and 200 ms, a time of 250 passes the first key and is 150 into the
        // second. A time equal to a key's length still belongs to that key.
        if (t > action.ms[j]) {
            t -= action.ms[j];
            continue;
        }
        // A key of no length has no blend weight either.
        if (action.frameA[j] == CGfxAnimationAction::kEndOfAction || action.ms[j] == 0) {
            return;
        }
        m_frameA = static_cast<int32_t>(action.frameA[j]);
        m_frameB = static_cast<int32_t>(action.frameB[j]);
        // The weight falls from 1 at the start of the key to 0 at its end: 150 ms into a 200 ms
        // key gives 0.25.
        m_blend = 1.0f - static_cast<float>(t) / static_cast<float>(action.ms[j]);
        ApplyPose(m_frameA, m_frameB, m_blend);
        return;
    }
}

void CGfxAnimation::ApplyPose(int32_t frameA, int32_t frameB, float blend) {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    if (!context) {
        return;
    }
    const uint32_t now = GetEngineTime();
    const uint32_t rate = context->GetDisplay()->GetAnimationRate();
    // At a rate of 25, poses are at least 40 ms apart. A rate of 0 counts as 1 to avoid dividing
    // by zero, and above 1000 the gap is 0, so no pose is held back.
    if (now - m_lastPose < 1000 / (rate ? rate : 1)) {
        return;
    }
    CGfxMesh* mesh = GetMesh();
    if (!m_data || !mesh) {
        return;
    }
    m_data->Morph(mesh, static_cast<uint32_t>(frameA), static_cast<uint32_t>(frameB), blend);
    // Set only after a morph, so a call that found no mesh doesn't delay the next one.
    m_lastPose = now;
}

CGfxMesh* CGfxAnimation::GetMesh() const {
    CGfxNode* owner = GetOwner();
    // The cast gives null both for an empty slot and for a component that is not a geometry.
    const auto* geometry =
        owner ? dynamic_cast<CGfxGeometry*>(owner->GetComponent(&CGfxGeometry::s_classDesc))
              : nullptr;
    return geometry ? geometry->GetMesh() : nullptr;
}
