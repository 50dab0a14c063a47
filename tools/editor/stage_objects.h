#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/gui_cursor.h"
#include "gfx/scene/segment_query.h"

class CEditorDialog;
class CGfxNode;

// The object-editing part of the editor: places object scripts at the camera, picks placed ones
// under the cursor into property dialogs, loads "stage-objects" and switches the pause, the
// display mode and the texture detail. Leaving saves "stage-objects.scriptt" when the objects were
// changed since the editor started or last loaded a level.
class CStageObjects : public CGfxSegmentQuery, public virtual CGuiCursor {
public:
    static constexpr const char* kObjectsScript = "stage-objects";
    static constexpr const char* kObjectsFile = "stage-objects.scriptt";
    // The pick filter: the surfaces that can be hit.
    static constexpr uint32_t kPickFilter = 4;
    // A placed object faces along the camera's view.
    static constexpr float kYawOffset = 1.5707499f;

    CStageObjects();
    ~CStageObjects() override;

    void OnObjectKey(uint32_t key);
    // Runs the selected script and places its object at the engine's first camera.
    void PlaceSelectedObject();
    // Opens a property dialog for every edited object the pick ray hits.
    void AddHit(CGfxNode* node, const CGfxVector& point) override;
    virtual void LoadStageObjects();

    // Runs the object script and gives its node the placement and an "edited" component; null
    // when the script builds no node.
    static CGfxNode* PlaceObject(const std::string& script, const CGfxVector& position, float yaw,
                                 float tilt, float bank);

    const std::string& GetSelectedScript() const { return m_selectedScript; }
    void SetSelectedScript(const std::string& script) { m_selectedScript = script; }

    bool AreObjectsChanged() const { return m_objectsChanged; }
    void MarkObjectsChanged() { m_objectsChanged = true; }
    void ForgetObjectChanges() { m_objectsChanged = false; }

    // The dialogs this part opens go to the editor, which draws them until they end.
    virtual void OpenDialog(std::unique_ptr<CEditorDialog> dialog) = 0;

private:
    void PickUnderCursor();
    static void SwapDisplayMode();

    std::string m_selectedScript;
    bool m_objectsChanged = false;
};
