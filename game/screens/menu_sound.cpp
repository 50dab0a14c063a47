#include "game/screens/menu_sound.h"

#include <memory>

#include "audio/sound_effects.h"
#include "foundation/local_text.h"
#include "game/screens/main_stage.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_slider.h"

CMenuSound::CMenuSound(CMainStage& game)
    : CGuiLayoutScreen(nullptr, 0.5f, 0.4f),
      m_effectVolume(int32_t(game.m_effectVolume)),
      m_musicVolume(int32_t(game.m_musicVolume)),
      m_game(game) {
    // The sliders show their values before they have a parent, so opening sends nothing.
    auto effect = std::make_unique<CGuiSlider>(CGfxLocalText::Lookup("effectvolume"),
                                               &m_effectVolume, kEffectVolume);
    auto music = std::make_unique<CGuiSlider>(CGfxLocalText::Lookup("musicvolume"), &m_musicVolume,
                                              kMusicVolume);
    m_effectSlider = effect.get();
    m_musicSlider = music.get();
    AddWidget(std::move(effect));
    AddWidget(std::move(music));
    AddWidget(MenuItem("back", kBack));
}

void CMenuSound::OnCommand(int32_t id) {
    CMainStage* game = &m_game;
    switch (id) {
        case kEffectVolume:
            game->m_effectVolume = uint32_t(m_effectVolume);
            SetEffectVolume(m_effectVolume);
            game->PlayMenuSound(kTestSound);
            break;
        case kMusicVolume:
            game->m_musicVolume = uint32_t(m_musicVolume);
            game->SetVolume(m_musicVolume);
            break;
        case kBack:
        case -1:
            game->ShowScreen(CMainStage::kScreenOptionsAgain);
            break;
        default:
            break;
    }
}
