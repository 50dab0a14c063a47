#pragma once

#include "tools/editor/editor_dialog.h"

class CGfxEngine;

// "Gfx Properties": a check box for each of the engine's twelve render switches and a slider for
// the animation frame rate. The boxes show the switches as they were when the dialog opened and
// after its own last change.
class CGfxServiceDlg : public CEditorDialog {
public:
    static constexpr int kSwitches = 12;
    static constexpr int kMaxAnimationRate = 60;

    struct SwitchEntry {
        const char* caption;
        int id;
        bool CGfxEngine::*engineSwitch;
    };
    // In the order of the engine's switches.
    static const SwitchEntry kSwitchTable[kSwitches];

    CGfxServiceDlg();

    void Draw() override;

    void OnInitDialog();
    // A click on any box: every switch takes its box's value.
    void OnCheck();
    void OnSliderScroll(int position);
    void OnOK() { EndDialog(); }

    int checks[kSwitches] = {};
    CSliderControl rateSlider;
};
