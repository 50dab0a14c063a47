/*
 * Each slider works on an integer of the screen and reports under its own id. OnCommand then
 * copies that integer into the host's settings and applies it to the sound at once, so leaving the
 * screen has nothing left to save.
 */
#include "game/screens/menu_sound.h"

#include <memory>

#include "audio/sound_effects.h"
#include "foundation/local_text.h"
#include "game/files/game_settings.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_slider.h"

CMenuSound::CMenuSound(CMenuHost& host)
    : CGuiLayoutScreen(nullptr, 0.5f, 0.4f),
      m_effectVolume(int32_t(host.GetSettings().m_effectVolume)),
      m_musicVolume(int32_t(host.GetSettings().m_musicVolume)),
      m_host(host) {
    // The sliders show their values before they have a parent, so opening sends nothing.
    auto effect = std::make_unique<CGuiSlider>(CGfxLocalText::Lookup("effectvolume"),
                                               &m_effectVolume, kEffectVolume);
    auto music = std::make_unique<CGuiSlider>(CGfxLocalText::Lookup("musicvolume"), &m_musicVolume,
                                              kMusicVolume);
    // Kept before the moves below, which leave both unique pointers empty.
    m_effectSlider = effect.get();
    m_musicSlider = music.get();
    AddWidget(std::move(effect));
    AddWidget(std::move(music));
    AddWidget(MenuItem("back", kBack));
}

void CMenuSound::OnCommand(int32_t id) {
    switch (id) {
        case kEffectVolume:
            m_host.GetSettings().m_effectVolume = uint32_t(m_effectVolume);
            // The volume is set before the test sound starts, so the sound is heard at the new
            // setting.
            SetEffectVolume(m_effectVolume);
            m_host.PlayMenuSound(kTestSound);
            break;
        case kMusicVolume:
            m_host.GetSettings().m_musicVolume = uint32_t(m_musicVolume);
            m_host.SetMusicVolume(m_musicVolume);
            break;
        case kBack:
        case -1:
            // This number opens the options with the return screen they remember; the plain
            // options number would lead back to the main menu.
            m_host.ShowScreen(CMenuHost::kScreenOptionsAgain);
            break;
        default:
            break;
    }
}
