#pragma once

#include <string>
#include <vector>

#include "tools/editor/editor_dialog.h"

class CGfxCameraPath;
class CStageObjects;

// "Random Object Creator": scatters copies of an object script along the camera path, each on a
// random ray below the path, between the path (slider at its minimum) and the surface the ray
// hits (at its maximum).
class CObjectCreatorDlg : public CEditorDialog {
public:
    static constexpr int kDefaultCount = 10;
    static constexpr float kDefaultDistance = 100.0f;
    static constexpr float kRandScale = 3.0518509e-05f;
    static constexpr float kHalfTurn = 3.1415f;
    static constexpr const char* kNoPath = "The path needs two keys.";

    CObjectCreatorDlg(CStageObjects& owner, const CGfxCameraPath& path);

    void Draw() override;

    // Places the objects on a built copy of the path; with fewer than two keys nothing is placed,
    // the caption says why and the dialog stays. False then or without a script.
    bool OnOK();
    void OnCancel() { EndDialog(); }

    int count = kDefaultCount;
    std::string script;
    CSliderControl slider;
    float maxDistance = kDefaultDistance;

    const std::vector<std::string>& GetScripts() const { return m_scripts; }

private:
    CStageObjects& m_owner;
    const CGfxCameraPath& m_path;
    std::vector<std::string> m_scripts;
    int m_selection = -1;
};
