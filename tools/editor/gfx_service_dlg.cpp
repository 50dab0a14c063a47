/*
 * Shows the engine's render switches as check boxes and the animation rate as a slider. One table
 * ties a caption to a member pointer of the engine, and the same index selects the box in checks.
 * OnInitDialog copies the engine's state into the controls once; after that, data flows from the
 * controls to the engine through OnCheck and OnSliderScroll.
 */
#include "tools/editor/gfx_service_dlg.h"

#include <imgui.h>

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"

// A new switch needs a row here and a larger kSwitches; with too few rows, the rest would hold
// null captions and member pointers.
const CGfxServiceDlg::SwitchEntry CGfxServiceDlg::kSwitchTable[kSwitches] = {
    {"Animation", 1014, &CGfxEngine::switchAnimation},
    {"Glows", 1022, &CGfxEngine::switchGlows},
    {"Nodemapcheck", 1016, &CGfxEngine::switchNodemapcheck},
    {"2D elements", 1015, &CGfxEngine::switch2DElements},
    {"Camera", 1019, &CGfxEngine::switchCamera},
    {"Skydome", 1017, &CGfxEngine::switchSkydome},
    {"Weather", 1020, &CGfxEngine::switchWeather},
    {"Particles", 1021, &CGfxEngine::switchParticles},
    {"Texture", 1018, &CGfxEngine::switchTexture},
    {"RenderState", 1024, &CGfxEngine::switchRenderState},
    {"Material", 1023, &CGfxEngine::switchMaterial},
    {"Clear", 1027, &CGfxEngine::switchClear},
};

CGfxServiceDlg::CGfxServiceDlg() {
    SetCaption("Gfx Properties");
    // The maximum must be set before OnInitDialog, because SetPosition clamps to it.
    rateSlider.maximum = kMaxAnimationRate;
    OnInitDialog();
}

void CGfxServiceDlg::OnInitDialog() {
    CGfxEngine* engine = CGfxEngine::Get();
    // Without an engine the boxes stay unchecked and the slider stays at 0.
    if (!engine) {
        return;
    }
    for (int i = 0; i < kSwitches; ++i) {
        checks[i] = engine->*kSwitchTable[i].engineSwitch ? 1 : 0;
    }
    if (CGfxDisplay* display = engine->GetDisplay()) {
        // A rate of 75 is shown as 60, but the display keeps 75 until the slider is moved.
        rateSlider.SetPosition(static_cast<int>(display->GetAnimationRate()));
    }
}

void CGfxServiceDlg::OnCheck() {
    CGfxEngine* engine = CGfxEngine::Get();
    if (!engine) {
        return;
    }
    for (int i = 0; i < kSwitches; ++i) {
        engine->*kSwitchTable[i].engineSwitch = checks[i] == 1;
    }
}

void CGfxServiceDlg::OnSliderScroll(int position) {
    // Clamping first keeps the rate within 0 to 60, so the unsigned cast below cannot wrap.
    rateSlider.SetPosition(position);
    CGfxEngine* engine = CGfxEngine::Get();
    if (CGfxDisplay* display = engine ? engine->GetDisplay() : nullptr) {
        display->SetAnimationRate(static_cast<uint32_t>(rateSlider.position));
    }
}

void CGfxServiceDlg::Draw() {
    const bool shown = BeginWindow(200, 40);
    if (shown && IsOpen()) {
        for (int i = 0; i < kSwitches; ++i) {
            bool checked = checks[i] == 1;
            if (ImGui::Checkbox(kSwitchTable[i].caption, &checked)) {
                checks[i] = checked ? 1 : 0;
                OnCheck();
            }
        }
        int rate = rateSlider.position;
        // ImGui lets the user type a value beyond the bounds with Ctrl+click; the clamp in
        // OnSliderScroll catches it.
        if (ImGui::SliderInt("##rate", &rate, rateSlider.minimum, rateSlider.maximum)) {
            OnSliderScroll(rate);
        }
        if (ImGui::Button("OK")) {
            OnOK();
        }
    }
    ImGui::End();
}
