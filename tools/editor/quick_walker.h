#pragma once

#include <cstdint>
#include <string>

#include "tools/editor/editor_dialog.h"

class CStagePath;

// "Quick Walker": rides a built copy of the stage's path. The position slider puts the camera
// anywhere on it, the speed slider sets the walk speed (a fraction of one time unit per
// millisecond), "Play" starts and stops the editor's walk, and while walking the position slider
// follows the walk every 100 ms.
class CQuickWalker : public CEditorDialog {
public:
    static constexpr uint32_t kTimerPeriodMs = 100;

    // Builds the walk copy of the path.
    explicit CQuickWalker(CStagePath& editor);

    void Draw() override;

    void OnInitDialog();
    void OnPositionScroll(int position);
    void OnSpeedScroll(int position);
    void OnPlay();
    void OnTimer();
    // The close box, "OK" and Cancel: the walk stops and the dialog ends.
    void OnClose() override;

    CSliderControl positionSlider;
    CSliderControl speedSlider;
    float speed = 1.0f;
    const std::string& GetSpeedText() const { return m_speedText; }
    const char* GetPlayText() const { return m_playText; }

private:
    float EndTime() const;
    void ShowSpeed();
    void FollowWalk();

    CStagePath& m_editor;
    std::string m_speedText;
    const char* m_playText = "Play";
    uint32_t m_lastTimer = 0;
};
