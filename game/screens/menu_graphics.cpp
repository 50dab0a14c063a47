/*
 * Edits the graphics settings and applies each change at once. The constructor copies the settings
 * into members, builds the widgets and sets them to those values. A widget's command then brings
 * its new value into the member, passes it to the display or the host, and writes all members back
 * to the settings. Without a display the sliders and the resolution and texture depth lists still
 * store their values. Leaving therefore has nothing to save.
 */
#include "game/screens/menu_graphics.h"

#include <memory>
#include <utility>

#include "foundation/local_text.h"
#include "game/core/engine_parts.h"
#include "game/files/game_settings.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "gfx/device/display.h"
#include "gfx/device/gamma_ramp.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_slider.h"

namespace {

struct Resolution {
    const char* name;
    uint32_t width;
    uint32_t height;
};
// The stored resolution is an index into this table, and the list box gets its entries in the same
// order, so entry 2 means 1024x768. Reordering the rows would change the meaning of saved
// settings.
constexpr Resolution kResolutions[] = {
    {"640x480", 640, 480}, {"800x600", 800, 600}, {"1024x768", 1024, 768}};

// These keys both fill the colour depth list and recognise the choice later; both sides go through
// LocalText, so the comparison works in any language.
constexpr const char* kHiColor = "hicolor";
constexpr const char* kTrueColor = "truecolor";
// The display's full-screen mode.
constexpr uint32_t kFullScreen = 0;

CString LocalText(const char* key) {
    return CGfxLocalText::Lookup(key).ToCString();
}

// Adds the widget at the point and returns it, still owned by the screen; null when the screen
// refused it.
template <class Widget>
Widget* Place(CGuiLayoutScreen& screen, std::unique_ptr<Widget> widget, float x, float y) {
    // The pointer is taken first because the move leaves the unique_ptr empty.
    Widget* placed = widget.get();
    return screen.AddWidgetAt(std::move(widget), x, y) < 0 ? nullptr : placed;
}

}  // namespace

CMenuGraphics::CMenuGraphics(CScreen* owner, CMenuHost& host)
    : CGuiLayoutScreen(owner, 0.5f, 0.35f), m_host(host) {
    const CGameSettings& settings = m_host.GetSettings();
    // All members are loaded before any slider is set. Setting one sends its command, and
    // OnCommand then stores every member, so one not yet loaded would overwrite its setting.
    m_gamma = int32_t(settings.m_gamma);
    m_resolution = int32_t(settings.m_resolution);
    m_colorDepth = int32_t(settings.m_colorDepth);
    m_textureDetail = int32_t(settings.m_textureDetail);
    m_animationDetail = int32_t(settings.m_animationRate);
    m_viewDistance = int32_t(settings.m_viewDistance);
    m_textureDepth = int32_t(settings.m_textureDepth);
    m_gammaSlider =
        Place(*this, std::make_unique<CGuiSlider>(CGfxLocalText::Lookup("gamma"), &m_gamma, kGamma),
              0.25f, 0.4f);
    m_viewDistanceSlider = Place(
        *this, CGuiSlider::CGuiSliderOwned(CGfxLocalText::Lookup("viewdistance"), kViewDistance),
        0.72f, 0.4f);
    m_resolutionList =
        Place(*this, CGuiListBox::CGuiListBoxNoCaption(kResolution, true), 0.25f, 0.5f);
    for (const Resolution& resolution : kResolutions) {
        m_resolutionList->AddEntry(resolution.name);
    }
    m_colorDepthList =
        Place(*this, CGuiListBox::CGuiListBoxNoCaption(kColorDepth, true), 0.75f, 0.5f);
    const CGfxDisplay* display = engine_parts::Display();
    // Only depths the display offers are listed, so entry 0 can be either one and the list is
    // empty without a display.
    if (display && display->Has16BitMode()) {
        m_colorDepthList->AddEntry(LocalText(kHiColor));
    }
    if (display && display->Has32BitMode()) {
        m_colorDepthList->AddEntry(LocalText(kTrueColor));
    }
    m_textureDetailSlider = Place(
        *this, CGuiSlider::CGuiSliderOwned(CGfxLocalText::Lookup("texturedetail"), kTextureDetail),
        0.25f, 0.62f);
    m_animationDetailSlider = Place(
        *this,
        CGuiSlider::CGuiSliderOwned(CGfxLocalText::Lookup("animationdetail"), kAnimationDetail),
        0.75f, 0.62f);
    m_textureDepthList =
        Place(*this, CGuiListBox::CGuiListBoxNoCaption(kTextureDepth, true), 0.5f, 0.72f);
    m_textureDepthList->AddEntry(LocalText("lowtexturedepth"));
    m_textureDepthList->AddEntry(LocalText("hightexturedepth"));
    Place(*this, MenuItem("back", kBack), 0.5f, 0.85f);

    // Setting a slider sends its command, so opening the screen applies these values again.
    m_gammaSlider->SetValue(m_gamma);
    m_textureDetailSlider->SetStep(1);
    m_textureDetailSlider->SetMaximum(5);
    m_textureDetailSlider->SetValue(m_textureDetail);
    m_animationDetailSlider->SetStep(2);
    m_animationDetailSlider->SetMaximum(30);
    m_animationDetailSlider->SetValue(m_animationDetail);
    m_viewDistanceSlider->SetValue(m_viewDistance);
    m_textureDepthList->SetSelection(m_textureDepth);
    m_resolutionList->SetSelection(m_resolution);
    // The entry of the stored depth; with one entry that is not it, that one entry shows.
    m_colorDepthList->SelectByText(
        LocalText(m_colorDepth == kColorDepth32 ? kTrueColor : kHiColor));
}

void CMenuGraphics::OnCommand(int32_t id) {
    if (id == kBack || id == -1) {
        PassToOwner(CMenuHost::kScreenOptionsAgain);
        return;
    }
    CGfxDisplay* display = engine_parts::Display();
    switch (id) {
        case kGamma:
            // The slider was built on m_gamma itself, so unlike the other cases this one reads
            // nothing back.
            ApplyGamma();
            break;
        case kResolution:
            m_resolution = m_resolutionList->GetCurrent();
            if (display) {
                // The display is closed before it gets the new size, and the gamma comes last
                // because it belongs to the device.
                display->Close();
                display->SetResolution(kResolutions[m_resolution].width,
                                       kResolutions[m_resolution].height);
                ApplyGamma();
            }
            break;
        case kTextureDetail:
            m_textureDetail = m_textureDetailSlider->GetValue();
            if (display) {
                display->SetTextureDetail(uint32_t(m_textureDetail));
            }
            break;
        case kViewDistance:
            m_viewDistance = m_viewDistanceSlider->GetValue();
            // View distance goes through the host and so needs no display.
            m_host.ApplyViewDistance(float(m_viewDistance));
            break;
        case kTextureDepth:
            m_textureDepth = m_textureDepthList->GetCurrent() != 0 ? 1 : 0;
            if (display) {
                display->SetTextureDepthHigh(uint32_t(m_textureDepth));
            }
            break;
        case kAnimationDetail:
            m_animationDetail = m_animationDetailSlider->GetValue();
            if (display) {
                display->SetAnimationRate(uint32_t(m_animationDetail));
            }
            break;
        case kColorDepth:
            ApplyColorDepth();
            break;
        // An unknown id returns here and skips the store below.
        default:
            return;
    }
    StoreSettings(m_host.GetSettings());
}

void CMenuGraphics::ApplyColorDepth() {
    CGfxDisplay* display = engine_parts::Display();
    if (m_colorDepthList->GetCount() == 0 || display == nullptr) {
        return;
    }
    // The choice is read by its text, since its position depends on which depths were listed. With
    // an empty list or an unknown text the old depth stays.
    const CString chosen = m_colorDepthList->GetText();
    if (chosen == LocalText(kHiColor)) {
        m_colorDepth = kColorDepth16;
    } else if (chosen == LocalText(kTrueColor)) {
        m_colorDepth = kColorDepth32;
    } else {
        return;
    }
    display->SetColorDepth(uint32_t(m_colorDepth));
    // The new depth is handed over in either mode, but the device is reopened only in full screen.
    if (display->GetMode() == kFullScreen) {
        display->Close();
        display->Recreate();
        ApplyGamma();
    }
}

// A new device starts at gamma 1.0, so every reopening takes the chosen gamma again.
void CMenuGraphics::ApplyGamma() const {
    CGfxDisplay* display = engine_parts::Display();
    if (display && display->GetGammaRamp()) {
        // Maps the slider linearly: 0 gives 0.5, 25 gives 1.0 and 75 gives 2.0. Without a ramp the
        // value is only kept in m_gamma.
        display->GetGammaRamp()->SetGamma(float(m_gamma) * 0.02f + 0.5f);
    }
}

// Writes all seven values whichever one changed, so each member must hold a valid setting whenever
// this runs.
void CMenuGraphics::StoreSettings(CGameSettings& settings) const {
    settings.m_gamma = uint32_t(m_gamma);
    settings.m_resolution = uint32_t(m_resolution);
    settings.m_colorDepth = uint32_t(m_colorDepth);
    settings.m_textureDetail = uint32_t(m_textureDetail);
    settings.m_animationRate = uint32_t(m_animationDetail);
    settings.m_viewDistance = uint32_t(m_viewDistance);
    settings.m_textureDepth = uint32_t(m_textureDepth);
}
