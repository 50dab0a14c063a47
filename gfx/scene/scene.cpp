/*
 * Runs the scene: it updates listed nodes, culls and draws them for a camera, keeps the 2D list in
 * depth order and deletes nodes when that can be done without upsetting a walk. A camera pass
 * fills the visible list from the octree, working out placements on the matrix stack as it goes,
 * and then draws that list once per pass number. Without an octree the top-level object list is
 * drawn instead. Deletion has two steps: ScheduleDelete moves a node from the object list to a
 * chain, and FlushDeletions destroys what the chain holds.
 */
#include "gfx/scene/scene.h"

#include <algorithm>
#include <cmath>

#include "gfx/2d/2d_element.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/device/display.h"
#include "gfx/math/matrix_stack.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/camera_effect.h"
#include "gfx/scene/component.h"
#include "gfx/scene/frustum.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene_context.h"
#include "gfx/scene/scene_keywords.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr float kFogStartFraction = 0.25f;
constexpr float kPickDegreesToRadians = 0.017452778f;
constexpr float kPickWidthFactor = 1.7f;
// Negative because screen y grows downwards while the camera's up direction points the other way.
constexpr float kPickHeightFactor = -1.3f;

CGfxTransformOnly* Placement(CGfxNode* node) {
    return dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0));
}

CGfxSceneContext* Context() {
    return CGfxSceneContext::Get();
}

}  // namespace

// The camera's view volume, collecting the nodes the octree hands it into the scene's visible
// list.
class CSceneCollector : public CGfxFrustum {
public:
    explicit CSceneCollector(CGfxScene& scene) : m_scene(scene) {}

    // Called by the octree for each object that passes; the walk ignores the returned value.
    bool TestNode(CGfxNode* node) override {
        m_scene.CollectVisible(node);
        return true;
    }

private:
    CGfxScene& m_scene;
};

// Before a level is attached an empty octree over 20000 units around the origin files the nodes.
CGfxScene::CGfxScene()
    : m_matrixStack(std::make_unique<CGfxMatrixStack>()),
      m_octree(std::make_unique<CGfxOctree>()),
      m_fadeSprite(std::make_unique<CGfx2DSprite>()) {
    m_fadeSprite->SetType(CGfx2DSprite::kTopLeft);
    m_fadeSprite->SetPos(0.0f, 0.0f);
    m_fadeSprite->SetSize(1.0f, 1.0f);
    m_fadeSprite->SetColor(m_fadeColor[0], m_fadeColor[1], m_fadeColor[2], m_fadeAlpha);
    // The listener is set for the whole element class and captures this scene, so the destructor
    // has to clear it.
    CGfx2DElement::SetRemovalListener([this](CGfx2DElement* element) { Remove2DElement(element); });
    RegisterSceneKeywords(this);
}

CGfxScene::~CGfxScene() {
    UnregisterSceneKeywords(this);
    // Cleared before the fade sprite goes, so that destroying an element no longer calls into this
    // scene.
    CGfx2DElement::SetRemovalListener(nullptr);
    m_fadeSprite.reset();
    m_2DList.clear();
    m_update.Clear();
    m_visible.Clear();
    // TakeAll hands over the nodes, so a destructor that calls ForgetNode cannot disturb the
    // vector being walked. Nodes scheduled earlier are no longer in that list and are left to the
    // flush.
    DeleteAll(m_objects.TakeAll());
    FlushDeletions();
    m_skydome.reset();
    m_weather.reset();
    m_octree.reset();
}

CGfxNode* CGfxScene::AddObject(CGfxNode* node) {
    if (!node) {
        return node;
    }
    m_objects.Append(node);
    if (!m_octree) {
        return node;
    }
    if (auto* transformation = dynamic_cast<CGfxTransformation*>(node->GetSlot(0))) {
        // The octree files by the stored world box, so it must be refreshed first. Update is used
        // instead of Insert so that a node already filed is moved and not linked twice.
        transformation->UpdateWorldBox();
        m_octree->Update(node);
    }
    return node;
}

void CGfxScene::AddToUpdateList(CGfxNode* node) {
    if (node) {
        m_update.Append(node);
    }
}

void CGfxScene::ScheduleDelete(CGfxNode* node) {
    // Leaving the object list is also the test for being top-level. Once a node is out of the
    // list, scheduling it again does nothing, which keeps it from entering the chain twice.
    if (!m_objects.Remove(node)) {
        return;
    }
    node->SetDeletionLink(m_deletionChain);
    m_deletionChain = node;
}

void CGfxScene::FlushDeletions() {
    while (m_deletionChain) {
        CGfxNode* node = m_deletionChain;
        // The chain is detached before anything is deleted. Destructors that schedule more nodes
        // start a new chain, which the outer loop picks up.
        m_deletionChain = nullptr;
        while (node) {
            // The link lives in the node, so it is read before the node is deleted.
            CGfxNode* next = node->GetDeletionLink();
            m_update.Remove(node);
            delete node;
            node = next;
        }
    }
}

void CGfxScene::ForgetNode(const CGfxNode* node) {
    // AddToUpdateList does not check for duplicates, so the removal repeats until no entry for the
    // node is left.
    while (m_update.Remove(node)) {
    }
    while (m_visible.Remove(node)) {
    }
    m_objects.Remove(node);
}

void CGfxScene::DeleteAll(std::vector<CGfxNode*> nodes) {
    for (CGfxNode* node : nodes) {
        delete node;
    }
}

void CGfxScene::Update() {
    CGfxNodeListWalk walk(m_update);
    // The count is taken once, so nodes appended during the walk wait for the next Update.
    const size_t count = m_update.Size();
    for (size_t i = 0; i < count; ++i) {
        CGfxNode* node = m_update.At(i);
        if (!node) {
            continue;
        }
        // The node may have left the list (or been destroyed) during its own update.
        if (!node->Update() && m_update.At(i) == node) {
            // An update that returns false takes the node off the list. The index still moves on,
            // which relies on the walk keeping later entries in place and leaving a null entry
            // here.
            m_update.RemoveAt(i);
        }
    }
}

void CGfxScene::RenderCamera(CGfxCamera* camera) {
    CGfxSceneContext* context = Context();
    if (!camera || !context) {
        return;
    }
    camera->Update();
    if (m_passStart) {
        m_passStart();
    }
    CGfxComponent::RunTimers();
    m_environment.Apply();
    if (m_octree) {
        // With the switch off, the visible list of the last cull is drawn again.
        if (context->switchNodemapcheck) {
            Cull(camera);
        }
        m_nodesConsidered = static_cast<uint32_t>(m_visible.Count());
    } else {
        m_nodesConsidered = static_cast<uint32_t>(m_objects.Count());
    }
    // The sky and weather follow the engine's first camera, which need not be the one being
    // rendered, so it is brought up to date as well.
    if (CGfxCamera* first = context->GetCameras()) {
        first->Update();
    }
    if (m_skydome && context->switchSkydome) {
        m_skydome->RenderAround(context->GetCameras());
    }
    // Skipping the nodes leaves out only their drawing: the cull, the pass count, the sky, the
    // weather and the fade still run.
    if (!m_skipNodes) {
        RenderPasses();
    }
    ++m_cameraPasses;
    if (m_weather && context->switchWeather) {
        m_weather->RenderAround(context->GetCameras());
    }
    if (m_fadeAlpha != 0.0f) {
        m_fadeSprite->Render();
    }
}

void CGfxScene::Cull(CGfxCamera* camera) {
    m_visible.Clear();
    CSceneCollector frustum(*this);
    float fov = 0.0f;
    float aspect = 0.0f;
    float zNear = 0.0f;
    float zFar = 0.0f;
    camera->GetProjection()->Get(fov, aspect, zNear, zFar);
    // The far limit is the scene's view distance, not the zFar read from the projection, so
    // changing the view distance changes what is collected.
    frustum.Build(*camera->GetPositionVector(), camera->GetForward(), camera->GetUp(),
                  camera->GetRight(), fov, aspect, zNear, m_viewDistance);
    m_octree->Traverse(frustum);
}

void CGfxScene::CollectVisible(CGfxNode* node) {
    // Siblings one after the other, children one level deeper each. A node follows its children
    // in the list, so it is drawn after them within its pass.
    for (CGfxNode* current = node; current; current = current->GetNext()) {
        CGfxTransformOnly* placement = Placement(current);
        if (placement) {
            // A node without a placement pushes nothing, and its children then build on the matrix
            // of the nearest placed ancestor.
            m_matrixStack->PushTransform(*placement->GetTransform());
        }
        if (CGfxNode* child = current->GetFirstChild()) {
            CollectVisible(child);
        }
        if (placement) {
            // The children have popped their own entries by now, so the top is this node's matrix
            // again. It is stored in the transform before the pop discards it.
            m_matrixStack->StoreTop(*placement->GetTransform());
        }
        m_visible.Append(current);
        if (placement) {
            m_matrixStack->Pop();
        }
    }
}

void CGfxScene::RenderPasses() {
    CGfxNodeList& list = m_octree ? m_visible : m_objects;
    // Passes run from 0 to 2, and each goes through the whole list again. Nodes with a lower pass
    // number are therefore drawn first, whatever their place in the list.
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
        CGfxNodeListWalk walk(list);
        const size_t count = list.Size();
        for (size_t i = 0; i < count; ++i) {
            CGfxNode* node = list.At(i);
            if (node && node->GetPass() == pass) {
                node->Render();
            }
        }
    }
}

void CGfxScene::Add2DElement(CGfx2DElement* element) {
    m_2DList.push_back(element);
    m_2DSorted = false;
}

void CGfxScene::Remove2DElement(const CGfx2DElement* element) {
    const auto found = std::find(m_2DList.begin(), m_2DList.end(), element);
    if (found != m_2DList.end()) {
        m_2DList.erase(found);
    }
}

void CGfxScene::Move2DElementToStart(CGfx2DElement* element) {
    const auto found = std::find(m_2DList.begin(), m_2DList.end(), element);
    if (found == m_2DList.end()) {
        return;
    }
    m_2DList.erase(found);
    m_2DList.insert(m_2DList.begin(), element);
    // The stable sort keeps this front place only among elements of equal depth; deeper ones still
    // come before it.
    m_2DSorted = false;
}

void CGfxScene::Sort2DElements() {
    if (m_2DSorted || m_2DList.size() < 2) {
        return;
    }
    std::stable_sort(m_2DList.begin(), m_2DList.end(),
                     [](const CGfx2DElement* a, const CGfx2DElement* b) {
                         // Greater depth sorts first, so the list draws from back to front.
                         return a->GetDepth() > b->GetDepth();
                     });
    m_2DSorted = true;
}

void CGfxScene::Draw2DElements(bool background) {
    // Indices and the size are read afresh each step: an element may leave the list (or be
    // destroyed, which takes it out) while an earlier one draws.
    for (size_t i = 0; i < m_2DList.size(); ++i) {
        CGfx2DElement* element = m_2DList[i];
        const bool deep = element->GetDepth() > kBackgroundDepth;
        // In the sorted list the first element that is not deep ends the background part, so
        // Sort2DElements must run before this. With depths 0x10000000 and 5, the background pass
        // draws the first and stops at the second, and the foreground pass draws only the second.
        if (background && !deep) {
            return;
        }
        if (background == deep) {
            element->Render();
        }
    }
}

void CGfxScene::SetViewDistance(float distance) {
    m_viewDistance = distance;
    CGfxSceneContext* context = Context();
    if (CGfxDisplay* display = context ? context->GetDisplay() : nullptr) {
        // A distance of 900 gives fog from 225 to 900.
        display->SetFogRange(kFogStartFraction * distance, distance);
    }
}

void CGfxScene::SetFadeColor(float r, float g, float b) {
    m_fadeColor[0] = r;
    m_fadeColor[1] = g;
    m_fadeColor[2] = b;
    // The sprite takes colour and alpha together, so the stored alpha is passed along to keep the
    // current fade.
    m_fadeSprite->SetColor(r, g, b, m_fadeAlpha);
}

void CGfxScene::SetFadeAlpha(float a) {
    m_fadeAlpha = a;
    m_fadeSprite->SetColor(m_fadeColor[0], m_fadeColor[1], m_fadeColor[2], a);
}

void CGfxScene::SetOctree(std::unique_ptr<CGfxOctree> octree) {
    // Destroying the old tree unfiles what it held. Nodes already in the scene are not filed in
    // the new tree here.
    m_octree = std::move(octree);
}

void CGfxScene::SetSkydome(std::unique_ptr<CGfxCameraEffect> skydome) {
    m_skydome = std::move(skydome);
}

void CGfxScene::SetWeatherEffect(std::unique_ptr<CGfxCameraEffect> weather) {
    m_weather = std::move(weather);
}

void CGfxScene::DeleteObjectsWhere(bool (*picked)(CGfxNode& node)) {
    for (size_t i = 0; i < m_objects.Size();) {
        CGfxNode* node = m_objects.At(i);
        if (node && picked(*node)) {
            // When Delete takes the node out of the list, the index stays, because the next node
            // may now be in this slot.
            node->Delete();
            // Delete may not have removed it (a node class of its own); go on either way.
            if (m_objects.At(i) == node) {
                ++i;
            }
            continue;
        }
        ++i;
    }
    FlushDeletions();
}

void CGfxScene::RemoveGameObjects() {
    DeleteObjectsWhere([](CGfxNode& node) { return node.IsGameObject(); });
}

void CGfxScene::ResetDynamicObjects() {
    // Static nodes leave the update list too, although they stay in the scene.
    m_update.Clear();
    m_visible.Clear();
    DeleteObjectsWhere([](CGfxNode& node) { return !node.IsStatic(); });
}

void CGfxScene::Reset() {
    m_environment.SetFogColor(CGfxColor(0.0f, 0.0f, 0.0f, 1.0f));
    m_update.Clear();
    m_visible.Clear();
    // The octree goes before the nodes, since its destructor writes to the link of every
    // transformation still filed in it.
    m_octree.reset();
    // A level sets its own weather, if any: the last level's rain must not fall into the next.
    m_weather.reset();
    DeleteAll(m_objects.TakeAll());
}

void CGfxScene::PickRay(float x, float y, CGfxVector& start, CGfxVector& end) const {
    CGfxSceneContext* context = Context();
    CGfxCamera* camera = context ? context->GetCameras() : nullptr;
    // Without a camera, start and end keep the values the caller gave them.
    if (!camera) {
        return;
    }
    float fov = 0.0f;
    float aspect = 0.0f;
    float zNear = 0.0f;
    float zFar = 0.0f;
    camera->GetProjection()->Get(fov, aspect, zNear, zFar);
    uint32_t width = 0;
    uint32_t height = 0;
    if (CGfxDisplay* display = context->GetDisplay()) {
        display->GetSize(width, height);
    }
    float nx = 0.0f;
    float ny = 0.0f;
    // A width of 0, as when there is no display, leaves both offsets at 0 and the segment runs
    // straight ahead from the camera.
    if (width > 0) {
        const float w = static_cast<float>(width);
        nx = 2.0f * (x * w - static_cast<float>(width / 2)) / w;
        // Both offsets are divided by the width, so they share one scale. On an 800 by 600
        // display, x 0.75 gives 0.5 and y 0.25 gives -0.375, which the negative height factor
        // turns upwards.
        ny = 2.0f * (y * static_cast<float>(height) - static_cast<float>(height / 2)) / w;
    }
    const float t = std::tan(fov * kPickDegreesToRadians / 2.0f);
    const float dx = t * nx * kPickWidthFactor;
    const float dy = t * ny * kPickHeightFactor;
    // The offsets are slopes per unit of depth, so scaling them by zNear and zFar puts both ends
    // on the same line from the camera.
    start = camera->CameraToWorld(CGfxVector(dx * zNear, dy * zNear, zNear));
    end = camera->CameraToWorld(CGfxVector(dx * zFar, dy * zFar, zFar));
}
