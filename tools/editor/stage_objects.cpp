/*
 * Handles the editor's object keys: it places script-built nodes at the first camera, picks nodes
 * under the cursor, runs the stage's object script and changes display settings. Placing and
 * loading raise the same changed flag, which the destructor reads to decide whether to save. The
 * script name used for placing comes from the object dialog, so one must be chosen there first.
 */
#include "tools/editor/stage_objects.h"

#include "foundation/gfx_script.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tools/editor/edited_node_props.h"
#include "tools/editor/edited_object.h"
#include "tools/editor/object_editor_dlg.h"

namespace {

constexpr uint32_t kFullScreen = 0;
constexpr uint32_t kWindowed = 1;

// Null when there is no engine, so a single test in the caller covers a missing engine and a
// missing scene alike.
CGfxScene* Scene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetScene() : nullptr;
}

CGfxCamera* FirstCamera() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetCameras() : nullptr;
}

CGfxDisplay* Display() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetDisplay() : nullptr;
}

}  // namespace

CStageObjects::CStageObjects() = default;

CStageObjects::~CStageObjects() {
    if (m_objectsChanged) {
        CEditedObject::SaveAll(kObjectsFile);
    }
}

void CStageObjects::OnObjectKey(uint32_t key) {
    switch (key) {
        case 'T':
            if (CGfxScene* scene = Scene()) {
                scene->SetSkipNodes(!scene->GetSkipNodes());
            }
            break;
        case 'O':
            OpenDialog(std::make_unique<CObjectEditorDlg>(*this));
            break;
        case 'P':
            PlaceSelectedObject();
            break;
        case 'I':
            PickUnderCursor();
            break;
        case 'L':
            LoadStageObjects();
            break;
        case 'H':
            SwapDisplayMode();
            break;
        case 'G':
            if (CGfxDisplay* display = Display()) {
                display->IncreaseTextureDetail();
            }
            break;
        case 'F':
            if (CGfxDisplay* display = Display()) {
                display->DecreaseTextureDetail();
            }
            break;
        default:
            break;
    }
}

CGfxNode* CStageObjects::PlaceObject(const std::string& script, const CGfxVector& position,
                                     float yaw, float tilt, float bank) {
    CGfxScript runner;
    runner.ProcessScript(script.c_str());
    CGfxNode* node = runner.GetNode();
    if (!node) {
        return nullptr;
    }
    // Only a transform-only component in slot 0 takes the placement. A node without one keeps what
    // its script gave it, yet is still marked as edited and returned.
    if (auto* placement = dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0))) {
        placement->SetPosition(position, true);
        // A camera yaw of 0.5 becomes about 2.07 and a tilt of 0.2 becomes -0.2, while bank passes
        // through unchanged.
        placement->SetRotation(yaw + kYawOffset, -tilt, bank, true);
    }
    // Picking depends on this component: AddHit ignores a node that has none.
    node->AddComponent(new CEditedObject);
    return node;
}

void CStageObjects::PlaceSelectedObject() {
    CGfxCamera* camera = FirstCamera();
    if (m_selectedScript.empty() || !camera) {
        return;
    }
    float yaw = 0;
    float tilt = 0;
    float bank = 0;
    camera->GetAngles(yaw, tilt, bank);
    // A script that builds no node leaves the flag as it was, so a failed placement causes no
    // save.
    if (PlaceObject(m_selectedScript, *camera->GetPositionVector(), yaw, tilt, bank)) {
        m_objectsChanged = true;
    }
}

void CStageObjects::PickUnderCursor() {
    CGfxScene* scene = Scene();
    if (!scene || !scene->GetOctree()) {
        return;
    }
    CGfxVector start;
    CGfxVector end;
    scene->PickRay(GetX(), GetY(), start, end);
    // Hits come back through AddHit, which opens the dialogs.
    Run(scene->GetOctree(), start, end, kPickFilter);
}

void CStageObjects::AddHit(CGfxNode* node, const CGfxVector&) {
    auto* edited = dynamic_cast<CEditedObject*>(node->GetComponent(&CEditedObject::s_classDesc));
    if (edited) {
        OpenDialog(std::make_unique<CEditedNodeProps>(*edited, *this));
    }
}

void CStageObjects::LoadStageObjects() {
    // The list head before the script runs is enough to detect additions without counting. An
    // empty list gives null, which differs from the first object added.
    const CEditedObject* newest = CEditedObject::GetFirst();
    CGfxScript script;
    script.ProcessScript(kObjectsScript);
    // New objects go to the head of the list.
    m_objectsChanged = m_objectsChanged || CEditedObject::GetFirst() != newest;
}

void CStageObjects::SwapDisplayMode() {
    CGfxDisplay* display = Display();
    if (!display) {
        return;
    }
    // The target is worked out before the display is closed. Any mode other than full screen leads
    // to full screen.
    const uint32_t mode = display->GetMode() == kFullScreen ? kWindowed : kFullScreen;
    display->Close();
    display->SetMode(mode);
}
