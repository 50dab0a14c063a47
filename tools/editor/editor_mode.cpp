/*
 * Joins the fly camera, the object and path editing and the developer dialogs into one top object.
 * Key presses go to the camera and both editing parts before the function keys are looked at, and
 * OnFrame advances the timer, the walk and the camera. Opened dialogs wait in m_dialogs until the
 * dialog layer's callback draws them and removes those that have ended.
 */
#include "tools/editor/editor_mode.h"

#include <algorithm>

#include "foundation/gfx_script.h"
#include "foundation/local_text.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "platform/imgui/dialog_layer.h"
#include "tools/editor/gfx_service_dlg.h"
#include "tools/editor/level_selector_dlg.h"
#include "tools/editor/object_creator_dlg.h"
#include "tools/editor/quick_walker.h"

CEditorMode::CEditorMode() : m_textTable(std::make_unique<CGfxLocalText>(kTextTable)) {
    CGfxEngine* engine = CGfxEngine::Get();
    if (CGfxCamera* camera = engine ? engine->GetCameras() : nullptr) {
        camera->SetActive(true);
        // The camera starts at the first key of the path.
        GetPathHolder().GetPath()->FirstKey(camera);
    }
    CGfxScript script;
    script.ProcessScript(kStartScript);
    // Without an engine window there is no dialog layer; dialogs can still be opened and their
    // handlers called.
    if (platform::Window* window = engine ? engine->GetWindow() : nullptr) {
        m_dialogLayer = platform::DialogLayer::Create(*window, [this] { DrawDialogs(); });
    }
}

CEditorMode::~CEditorMode() {
    // The layer goes first because its callback captures this editor and walks m_dialogs.
    m_dialogLayer.reset();
    m_dialogs.clear();
    m_textTable.reset();
}

void CEditorMode::OnKeyDown(uint32_t key, uint32_t character) {
    CFlyCamera::OnKeyDown(key, character);
    OnObjectKey(key);
    OnPathKey(key);
    switch (key) {
        case kKeyF2:
            OpenDialog(std::make_unique<CLevelSelectorDlg>(*this));
            break;
        case kKeyF3:
            // The dialog keeps references to the editor and this path, so both must outlive it.
            OpenDialog(std::make_unique<CObjectCreatorDlg>(*this, *GetPathHolder().GetPath()));
            break;
        case kKeyF5:
            OpenDialog(std::make_unique<CQuickWalker>(*this));
            break;
        case kKeyF6:
            OpenDialog(std::make_unique<CGfxServiceDlg>());
            break;
        default:
            break;
    }
}

void CEditorMode::OnKeyUp(uint32_t key, uint32_t character) {
    CFlyCamera::OnKeyUp(key, character);
}

void CEditorMode::OnFrame() {
    // The tick comes first because WalkFrame and Update work with the delta it sets.
    CFlyCamera::Tick();
    WalkFrame(GetDelta());
    CFlyCamera::Update();
}

void CEditorMode::OnCursor(float x, float y, float wheel, uint32_t buttons) {
    MoveTo(x, y, wheel, buttons);
}

void CEditorMode::LoadLevel(const CString& name, bool skipPathBuild) {
    CStage::LoadLevel(name, skipPathBuild);
    // Forgetting after the load also drops changes that were marked during it.
    ForgetPathChanges();
    ForgetObjectChanges();
}

void CEditorMode::OpenDialog(std::unique_ptr<CEditorDialog> dialog) {
    m_dialogs.push_back(std::move(dialog));
}

void CEditorMode::DrawDialogs() {
    // A dialog's handler may open another one, which the next pass draws.
    const size_t count = m_dialogs.size();
    for (size_t i = 0; i < count; ++i) {
        // An index is used because OpenDialog may reallocate the vector during Draw; the dialogs
        // themselves stay where they are.
        if (m_dialogs[i]->IsOpen()) {
            m_dialogs[i]->Draw();
        }
    }
    // Removal waits until the loop is over, since it destroys dialogs and shifts the indexes.
    RemoveEndedDialogs();
}

void CEditorMode::RemoveEndedDialogs() {
    // This destroys the ended dialogs, so it must not be called from a dialog's own handler.
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [](const auto& dialog) { return !dialog->IsOpen(); }),
                    m_dialogs.end());
}
