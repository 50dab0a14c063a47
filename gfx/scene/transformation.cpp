/*
 * Places nodes in the world. The base class owns the transform, and its setters write a value,
 * update the transform and may record the value as kept. The derived class runs those setters
 * first, then rebuilds its world box from the local one and has the scene's octree refile the
 * node. Its destructor takes it out of the octree again.
 */
#include "gfx/scene/transformation.h"

#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/octree_node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

constexpr int32_t kTransformationSlot = 0;
constexpr size_t kMatrixNumbers = 12;

CGfxComponent* CreateTransformOnly() {
    return new CGfxTransformOnly;
}

CGfxComponent* CreateTransformation() {
    return new CGfxTransformation;
}

// Twelve numbers row by row: the first three columns of each row; the fourth stays 0, 0, 0, 1.
CGfxMatrixValue ReadMatrix(CGfxTokenStream& stream) {
    float numbers[kMatrixNumbers];
    ReadScriptNumbers(stream, numbers, kMatrixNumbers);
    CGfxMatrixValue value;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row 3, column 0 takes number 3 * 3 + 0 = 9, so the last three of the twelve fill the
            // fourth row, which holds the translation.
            value.matrix.m[row][column] = numbers[row * 3 + column];
        }
    }
    return value;
}

// Null when the context, the scene or its octree does not exist; callers must check.
CGfxOctree* SceneOctree() {
    CGfxSceneContext* context = CGfxSceneContext::Get();
    CGfxScene* scene = context ? context->GetScene() : nullptr;
    return scene ? scene->GetOctree() : nullptr;
}

}  // namespace

// Both classes register slot 0, and the second derives from the first, so code that casts the
// slot's component to CGfxTransformOnly accepts either.
const CGfxClassDesc CGfxTransformOnly::s_classDesc("transformationonly", CreateTransformOnly,
                                                   kTransformationSlot);
const CGfxClassDesc CGfxTransformation::s_classDesc("transformation", CreateTransformation,
                                                    kTransformationSlot);

CGfxTransformOnly::CGfxTransformOnly() : m_transform(std::make_unique<CGfxTransform>()) {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
}

CGfxTransformOnly::~CGfxTransformOnly() = default;

void CGfxTransformOnly::ReadScript(CGfxScript& script) {
    // The previous transform is destroyed here, so a pointer taken from GetTransform before this
    // call is no longer valid.
    m_transform = std::make_unique<CGfxTransform>();
    CGfxTokenStream* stream = script.GetStream();
    CGfxToken token;
    if (stream) {
        stream->Next(token);
    }
    // If the next token is not a block begin, it has been consumed and the fresh transform is kept
    // as it is.
    if (stream && token.GetType() == CGfxToken::kBlockBegin) {
        while (stream->HasMore()) {
            stream->Next(token);
            if (token.GetType() == CGfxToken::kBlockEnd) {
                break;
            }
            // Other tokens inside the block are skipped.
            if (token.GetType() == CGfxToken::kText && token.GetString() == "matrix") {
                m_transform->SetBaseMatrix(ReadMatrix(*stream));
            }
        }
    }
    m_transform->Update();
}

void CGfxTransformOnly::Render() {
    m_transform->SetWorldTransform(0);
}

void CGfxTransformOnly::SetPosition(const CGfxVector& position, bool keep) {
    m_transform->GetPosition()->SetFrom(position);
    m_transform->Update();
    // The kept value is a separate record. After 1, 0, 0 with keep and then 5, 0, 0 without it,
    // the object stands at 5, 0, 0 and GetKeptPosition still gives 1, 0, 0.
    if (keep) {
        m_keptPosition = position;
    }
}

void CGfxTransformOnly::GetPosition(CGfxVector& position) const {
    position.SetFrom(*m_transform->GetPosition());
}

void CGfxTransformOnly::SetScale(const CGfxVector& scale, bool keep) {
    m_transform->GetScale()->SetFrom(scale);
    m_transform->Update();
    if (keep) {
        m_keptScale = scale;
    }
}

void CGfxTransformOnly::GetScale(CGfxVector& scale) const {
    scale.SetFrom(*m_transform->GetScale());
}

void CGfxTransformOnly::SetRotation(float yaw, float pitch, float roll, bool keep) {
    m_transform->GetRotation()->Set(yaw, pitch, roll);
    m_transform->Update();
    if (keep) {
        m_keptRotation[0] = yaw;
        m_keptRotation[1] = pitch;
        m_keptRotation[2] = roll;
    }
}

void CGfxTransformOnly::GetRotation(float& yaw, float& pitch, float& roll) const {
    m_transform->GetRotation()->Get(yaw, pitch, roll);
}

void CGfxTransformOnly::SetTransformObject(std::unique_ptr<CGfxTransform> transform) {
    // Ignoring null keeps m_transform set at all times, which the other methods rely on when they
    // use it unchecked. The kept values are not touched by the exchange.
    if (transform) {
        m_transform = std::move(transform);
    }
}

void CGfxTransformOnly::GetKeptRotation(float& yaw, float& pitch, float& roll) const {
    yaw = m_keptRotation[0];
    pitch = m_keptRotation[1];
    roll = m_keptRotation[2];
}

CGfxTransformation::CGfxTransformation() {
    // Runs after the base constructor, so it replaces the descriptor set there.
    SetClassDesc(&s_classDesc);
}

CGfxTransformation::~CGfxTransformation() {
    // The branch a deleted object leaves empty goes with it, or every shot of a level would
    // leave its regions behind for the culling walk.
    if (CGfxOctreeNode* filer = m_octreeLink.node) {
        // Removal comes first, so that the node can be found empty when it is pruned. The link is
        // still alive here, since members are destroyed after the destructor's body.
        filer->RemoveObject(this);
        filer->Prune();
    }
}

void CGfxTransformation::SetPosition(const CGfxVector& position, bool keep) {
    CGfxTransformOnly::SetPosition(position, keep);
    Moved();
}

void CGfxTransformation::SetScale(const CGfxVector& scale, bool keep) {
    CGfxTransformOnly::SetScale(scale, keep);
    Moved();
}

void CGfxTransformation::SetRotation(float yaw, float pitch, float roll, bool keep) {
    CGfxTransformOnly::SetRotation(yaw, pitch, roll, keep);
    Moved();
}

// The box is rebuilt before the octree is told, so that it finds the new bounds. Without an owner
// or an octree only the box changes.
void CGfxTransformation::Moved() {
    UpdateWorldBox();
    CGfxNode* owner = GetOwner();
    CGfxOctree* octree = SceneOctree();
    if (owner && octree) {
        octree->Update(owner);
    }
}

bool CGfxTransformation::ComputeLocalBox() {
    // The empty flag also marks a box not yet computed. A node without geometry leaves it set, so
    // the next call tries again; once filled, the box no longer follows changes in the geometry.
    if (!m_localBox.empty) {
        return false;
    }
    CGfxNode* owner = GetOwner();
    auto* geometry =
        owner ? dynamic_cast<CGfxGeometry*>(owner->GetComponent(&CGfxGeometry::s_classDesc))
              : nullptr;
    if (geometry) {
        geometry->AddToBounds(m_localBox);
    }
    return true;
}

void CGfxTransformation::UpdateWorldBox() {
    ComputeLocalBox();
    // Cleared first, or the box would grow to cover each place the object has been.
    m_worldBox.SetEmpty();
    const CGfxTransform* transform = GetTransform();
    // All eight corners are needed, since after a rotation any of them may be the outermost. A box
    // from -1 to 1 turned by 45 degrees about one axis reaches about 1.41 along the other two.
    for (uint32_t corner = 0; corner < 8; ++corner) {
        CGfxVector point;
        m_localBox.GetCorner(point, corner);
        m_worldBox.AddPoint(transform->TransformPoint(point));
    }
}
