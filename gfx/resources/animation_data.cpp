/*
 * Builds a set of keyframe poses and timed actions from a script block and blends pairs of poses
 * into a target mesh. ReadAnimationData walks the block and passes each known word to a small
 * reader, which pulls the values from the stream and stores them through AddFrame, AddActionKey or
 * the name holder. Keys refer to keyframes by index and are not checked against the frame list
 * until Morph uses them, so an action may be listed before its frames.
 */
#include "gfx/resources/animation_data.h"

#include <algorithm>

#include "foundation/gfx_string.h"
#include "foundation/log.h"
#include "foundation/token_stream.h"
#include "gfx/device/render_context.h"
#include "gfx/resources/mesh.h"

namespace {

const CGfxAnimationAction kEmptyAction;

// A key's numbers arrive as floats: ids keep their 32-bit pattern, so -1 stays the end marker.
uint32_t ToFrameId(const CGfxToken& token) {
    return static_cast<uint32_t>(token.GetInt());
}

uint32_t ToDuration(const CGfxToken& token) {
    // A negative duration becomes 0 here; cast directly, -1 would turn into a key of about 49
    // days.
    return static_cast<uint32_t>(std::max(token.GetInt(), 0));
}

// Takes four tokens after the word: "action" 2 0 1 500 appends to action 2 a key blending frames 0
// and 1 for 500 ms. The tokens are consumed even when AddActionKey refuses the key, so the block
// reader stays in step.
void ReadActionKey(CGfxAnimationData& data, CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    const int32_t action = token.GetInt();
    stream.Next(token);
    const uint32_t frameA = ToFrameId(token);
    stream.Next(token);
    const uint32_t frameB = ToFrameId(token);
    stream.Next(token);
    data.AddActionKey(action, frameA, frameB, ToDuration(token));
}

void ReadFrame(CGfxAnimationData& data, CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    data.AddFrame(token.GetType() == CGfxToken::kText ? token.GetText() : "");
}

void ReadName(CGfxAnimationData& data, CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    CGfxString name(token.GetType() == CGfxToken::kText ? token.GetText() : "");
    data.GetName().SetName(name.MakeLower().GetText());
}

}  // namespace

uint64_t CGfxAnimationAction::GetTotal() const {
    // 64 bits wide because 64 durations of up to 2^31 - 1 ms can exceed a 32-bit sum.
    uint64_t total = 0;
    for (uint32_t j = 0; j < std::min(count, kMaxKeys); ++j) {
        total += ms[j];
    }
    return total;
}

CGfxAnimationData::~CGfxAnimationData() = default;

void CGfxAnimationData::MeshDeleter::operator()(CGfxMesh* mesh) const {
    delete mesh;
}

bool CGfxAnimationData::AddFrame(const char* name) {
    if (m_keyframes.size() >= kMaxFrames) {
        LogPrint("Keyframe \"%s\" is beyond the %u keyframes of a set.\n", name, kMaxFrames);
        return false;
    }
    // A refused pose still takes its id, so the keys keep naming the "frame" lines they meant.
    std::unique_ptr<CGfxMesh, MeshDeleter> mesh(CGfxMesh::LoadObjectFile(name));
    // Looked up before the new pose is appended, so the first pose that loads finds null here and
    // sets the vertex count for the rest.
    const CGfxMesh* first = FirstPose();
    if (mesh && first && mesh->GetVertexCount() != first->GetVertexCount()) {
        LogPrint("Keyframe \"%s\" has %u vertices where the set's poses have %u.\n", name,
                 mesh->GetVertexCount(), first->GetVertexCount());
        mesh.reset();
    }
    // Noted before the move, which empties the pointer.
    const bool kept = mesh != nullptr;
    m_keyframes.push_back(std::move(mesh));
    return kept;
}

// Skips the empty slots of refused keyframes; null when no pose has loaded yet.
const CGfxMesh* CGfxAnimationData::FirstPose() const {
    for (const auto& keyframe : m_keyframes) {
        if (keyframe) {
            return keyframe.get();
        }
    }
    return nullptr;
}

void CGfxAnimationData::Morph(CGfxMesh* target, uint32_t frameA, uint32_t frameB, float t) const {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    // Without a render context the switch cannot be read and morphing goes ahead.
    if (!target || (context && !context->switchAnimation)) {
        return;
    }
    if (frameA >= m_keyframes.size() || frameB >= m_keyframes.size() || !m_keyframes[frameA] ||
        !m_keyframes[frameB]) {
        return;
    }
    const CGfxMesh& a = *m_keyframes[frameA];
    const CGfxMesh& b = *m_keyframes[frameB];
    // Pose b needs no part in the minimum: AddFrame keeps only poses with equal vertex counts.
    const uint32_t n = std::min(target->GetVertexCount(), a.GetVertexCount());
    for (uint32_t i = 0; i < n; ++i) {
        float ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
        a.GetPosition(i, ax, ay, az);
        b.GetPosition(i, bx, by, bz);
        // t is the weight of frame A: with ax = 10, bx = 20 and t = 0.25 the result is 20 x 0.75 +
        // 10 x 0.25 = 17.5.
        const float u = 1.0f - t;
        target->SetPosition(i, bx * u + ax * t, by * u + ay * t, bz * u + az * t);
    }
    // Makes the target's next draw copy the new positions into its vertex buffer.
    target->SetPositionsDirty(true);
}

bool CGfxAnimationData::AddActionKey(int32_t action, uint32_t frameA, uint32_t frameB,
                                     uint32_t ms) {
    // The sign is tested before the cast to size_t, where a negative index would become a huge
    // one.
    if (action < 0 || action >= static_cast<int32_t>(kMaxActions)) {
        LogPrint("Animation action %d is beyond the %u actions of a set.\n", action, kMaxActions);
        return false;
    }
    CGfxAnimationAction& record = m_actions[static_cast<size_t>(action)];
    if (record.count >= CGfxAnimationAction::kMaxKeys) {
        LogPrint("Animation action %d already has %u keys.\n", action,
                 CGfxAnimationAction::kMaxKeys);
        return false;
    }
    record.frameA[record.count] = frameA;
    record.frameB[record.count] = frameB;
    record.ms[record.count] = ms;
    ++record.count;
    return true;
}

const CGfxAnimationAction& CGfxAnimationData::GetAction(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(kMaxActions)) {
        return kEmptyAction;
    }
    return m_actions[static_cast<size_t>(index)];
}

CGfxAnimationData* ReadAnimationData(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return nullptr;
    }
    auto* data = new CGfxAnimationData;
    for (stream.Next(token); token.GetType() != CGfxToken::kBlockEnd; stream.Next(token)) {
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        // The readers reuse the token, so word must not be read again once one of them has run.
        const std::string& word = token.GetString();
        if (word == "frame") {
            ReadFrame(*data, stream, token);
        } else if (word == "action") {
            ReadActionKey(*data, stream, token);
        } else if (word == "name") {
            ReadName(*data, stream, token);
        }
    }
    return data;
}
