#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/gfx_string.h"
#include "foundation/gfx_vector.h"
#include "gfx/device/registered_object.h"
#include "gfx/math/transform.h"
#include "gfx/scene/environment.h"
#include "gfx/scene/node_list.h"

class CGfx2DElement;
class CGfx2DSprite;
class CGfxCamera;
class CGfxCameraEffect;
class CGfxMatrixStack;
class CGfxNode;
class CGfxOctree;
class CGfxSceneHost;

// The world the engine renders: the top-level nodes (owned), the nodes updated every frame, the
// nodes of the last octree cull, the nodes waiting to be deleted at the start of the next frame,
// the environment, the octree, sky and weather, the depth-sorted 2D list and the fade quad.
//
// Nodes may schedule or cause deletions from inside their own update or render: the lists are
// walked so that a node that left them is never reached again, and a node that is destroyed
// leaves every list of the scene.
class CGfxScene : public CGfxRegisteredObject {
public:
    // 2D elements deeper than this are drawn before the 3D scene, the rest after it.
    static constexpr uint32_t kBackgroundDepth = 0x0FFFFFFF;
    static constexpr uint32_t kPasses = 3;

    CGfxScene();
    ~CGfxScene() override;

    // Each camera pass runs the step first (the engine's: the particle renderer starts over).
    void SetPassStart(std::function<void()> step) { m_passStart = std::move(step); }
    virtual void RenderCamera(CGfxCamera* camera);
    virtual void Update();

    // Appends a top-level node; with an octree attached the node is filed by its world box.
    CGfxNode* AddObject(CGfxNode* node);
    void AddToUpdateList(CGfxNode* node);
    // A top-level node leaves the object list and waits for the next flush; other nodes stay.
    void ScheduleDelete(CGfxNode* node);
    // Deletes the scheduled nodes, and those their destructors schedule.
    void FlushDeletions();
    // Called by every node as it is destroyed.
    void ForgetNode(const CGfxNode* node);

    void Add2DElement(CGfx2DElement* element);
    void Remove2DElement(const CGfx2DElement* element);
    void Move2DElementToStart(CGfx2DElement* element);
    // Deepest first; elements of equal depth keep their order.
    void Sort2DElements();
    // The background pass draws the elements deeper than kBackgroundDepth from the start of the
    // sorted list; the foreground pass draws the others.
    void Draw2DElements(bool background);
    const std::vector<CGfx2DElement*>& Get2DElements() const { return m_2DList; }

    CGfxEnvironment& GetEnvironment() { return m_environment; }
    // Also sets the display's fog to run from a quarter of the distance to all of it.
    void SetViewDistance(float distance);
    float GetViewDistance() const { return m_viewDistance; }
    // The full-screen fade quad, drawn last in every camera pass while its alpha is not 0.
    void SetFadeColor(float r, float g, float b);
    void SetFadeAlpha(float a);
    CGfx2DSprite* GetFadeSprite() const { return m_fadeSprite.get(); }

    // Replaces the octree, the skydome or the weather effect (null: none).
    void SetOctree(std::unique_ptr<CGfxOctree> octree);
    CGfxOctree* GetOctree() const { return m_octree.get(); }
    void SetSkydome(std::unique_ptr<CGfxCameraEffect> skydome);
    CGfxCameraEffect* GetSkydome() const { return m_skydome.get(); }
    void SetWeatherEffect(std::unique_ptr<CGfxCameraEffect> weather);
    CGfxCameraEffect* GetWeatherEffect() const { return m_weather.get(); }

    // Schedules every top-level game object, then flushes.
    void RemoveGameObjects();
    // Empties the update and visible lists, schedules every top-level node that is not static,
    // then flushes (level restart).
    void ResetDynamicObjects();
    // Black fog, empty lists, no octree, and every top-level node deleted at once (new level).
    void Reset();

    // The segment under the screen point (fractions of the screen) from the near to the far
    // distance of the engine's first camera, in world space.
    void PickRay(float x, float y, CGfxVector& start, CGfxVector& end) const;

    // The game that runs the scene, for the objects its scripts make; null: none. Not owned, and
    // kept through every reset of the scene.
    void SetHost(CGfxSceneHost* host) { m_host = host; }
    CGfxSceneHost* GetHost() const { return m_host; }

    void SetSkipNodes(bool skip) { m_skipNodes = skip; }
    bool GetSkipNodes() const { return m_skipNodes; }

    const CGfxNodeList& GetObjects() const { return m_objects; }
    const CGfxNodeList& GetVisible() const { return m_visible; }
    const CGfxNodeList& GetUpdateList() const { return m_update; }
    CGfxNode* GetDeletionChain() const { return m_deletionChain; }
    uint32_t GetNodesConsidered() const { return m_nodesConsidered; }
    uint32_t GetCameraPasses() const { return m_cameraPasses; }

private:
    void Cull(CGfxCamera* camera);
    void CollectVisible(CGfxNode* node);
    void RenderPasses();
    void DeleteAll(std::vector<CGfxNode*> nodes);
    // Schedules every top-level node the test picks, then flushes.
    void DeleteObjectsWhere(bool (*picked)(CGfxNode& node));

    friend class CSceneCollector;

    CGfxTransform m_transform;
    CGfxEnvironment m_environment;
    CGfxNodeList m_objects{16};
    CGfxNodeList m_visible{512};
    CGfxNodeList m_update{512};
    std::unique_ptr<CGfxMatrixStack> m_matrixStack;
    std::vector<CGfx2DElement*> m_2DList;
    CGfxNode* m_deletionChain = nullptr;
    float m_viewDistance = 900.0f;
    std::function<void()> m_passStart;
    std::unique_ptr<CGfxCameraEffect> m_skydome;
    std::unique_ptr<CGfxCameraEffect> m_weather;
    std::unique_ptr<CGfxOctree> m_octree;
    std::unique_ptr<CGfx2DSprite> m_fadeSprite;
    float m_fadeColor[3] = {1.0f, 0.0f, 0.0f};
    float m_fadeAlpha = 0.0f;
    bool m_skipNodes = false;
    CGfxSceneHost* m_host = nullptr;
    uint32_t m_nodesConsidered = 0;
    uint32_t m_cameraPasses = 0;
    bool m_2DSorted = false;
};
