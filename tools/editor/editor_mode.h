#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gui/screen.h"
#include "tools/editor/fly_camera.h"
#include "tools/editor/stage_objects.h"
#include "tools/editor/stage_path.h"

class CGfxLocalText;

namespace platform {
class DialogLayer;
}

// The top object of a developer build: a stage with the mouse cursor, the object-editing and
// path-editing parts and the fly camera. F2 loads a level, F3 scatters objects along the path,
// F5 opens the quick walker and F6 the render switches. The dialogs are drawn over the engine's
// frame in the program's window.
class CEditorMode : public CScreen,
                    public CStageObjects,
                    public CStagePath,
                    public virtual CFlyCamera {
public:
    static constexpr uint32_t kKeyF2 = 113;
    static constexpr uint32_t kKeyF3 = 114;
    static constexpr uint32_t kKeyF5 = 116;
    static constexpr uint32_t kKeyF6 = 117;
    static constexpr const char* kTextTable = "englishtxt";
    static constexpr const char* kStartScript = "patheditor";

    CEditorMode();
    // Ends the dialogs first: they refer to the editor and to its nodes.
    ~CEditorMode() override;

    void OnKeyDown(uint32_t key, uint32_t character) override;
    void OnKeyUp(uint32_t key, uint32_t character) override;
    void OnFrame() override;
    void OnCursor(float x, float y, float wheel, uint32_t buttons) override;

    // The level's path and objects replace the edited ones; they are saved again only once
    // edited.
    void LoadLevel(const CString& name, bool skipPathBuild) override;

    void OpenDialog(std::unique_ptr<CEditorDialog> dialog) override;
    const std::vector<std::unique_ptr<CEditorDialog>>& GetDialogs() const { return m_dialogs; }
    // Draws every open dialog, then removes the ones that ended.
    void DrawDialogs();
    void RemoveEndedDialogs();

private:
    std::unique_ptr<CGfxLocalText> m_textTable;
    std::vector<std::unique_ptr<CEditorDialog>> m_dialogs;
    std::unique_ptr<platform::DialogLayer> m_dialogLayer;
};
