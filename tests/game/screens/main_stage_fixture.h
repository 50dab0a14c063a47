/*
 * Gives each test a fresh CMainStage in a temporary working directory, over scripts cached before
 * it is built, and writes its sounds, music volumes and quit requests as text lines into one log.
 * Tests send keys or screen numbers to the stage and then read the open screen, the profile list
 * and the log. The log belongs to the fixture and the stage only refers to it, so a test can
 * destroy the stage and build another on the same log.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "game/files/player.h"
#include "game/screens/main_stage.h"
#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_screen.h"
#include "tests/game/core/game_engine_test.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

using Log = std::vector<std::string>;

// The game object with its sounds and quit requests written down.
class SpyStage : public CMainStage {
public:
    explicit SpyStage(Log& log) : CMainStage(TestGameContext(), false), m_log(log) {}
    void Open(CScreen* screen) { OpenScreen(screen); }
    void SetVolume(int percent) override {
        // Written first, then passed on, so the volume really changes too: 40 leaves the line
        // "music volume 40".
        m_log.push_back("music volume " + std::to_string(percent));
        CMainStage::SetVolume(percent);
    }
    void ShowScreen(int32_t id) override {
        // Called before the base class acts, so the hook still finds the old screen open. An empty
        // std::function throws when called, hence the test.
        if (m_onShowScreen) {
            m_onShowScreen(id);
        }
        CMainStage::ShowScreen(id);
    }
    void LevelStart(CPlayer* profile, const CString& levelName) override {
        if (m_beforeLevelStart) {
            m_beforeLevelStart();
        }
        CMainStage::LevelStart(profile, levelName);
    }

    // Runs as each level starts loading, while the screen that started it may still stand.
    std::function<void()> m_beforeLevelStart;
    // Runs as each screen number reaches the state machine.
    std::function<void(int32_t)> m_onShowScreen;

protected:
    // The base class is not called: the log line, such as "sound me02", is the whole effect.
    void PlaySound(const char* name) override { m_log.push_back(std::string("sound ") + name); }
    void PostQuit() override { m_log.push_back("quit"); }

private:
    Log& m_log;
};

// The game object over cached scripts in a fresh working directory, on the base fixture (plain,
// or with an engine).
template <class Base>
class MainStageTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        MountGlobalFolder(m_dir.Path());
        std::string config =
            "language \"texts\"\nnumoflevels 17\ndiff_enemy_shoot_speed 1 1 1\n"
            "diff_attack 1 1 1\ndiff_defend_by_spell 1 1 1\ndiff_defend_by_hit 1 1 1\n"
            "diff_pathspeed 1 1 1\ndiff_enemy_speed 1 1 1\ndiff_enemy_shoot_time 1 1 1\n";
        // Numbers run from 0 to 16, to match numoflevels 17, and each level name gets an empty
        // script of its own.
        for (int i = 0; i < 17; ++i) {
            config += "level " + std::to_string(i) + " \"level" + std::to_string(i) + "\" a b\n";
            CacheScript("level" + std::to_string(i), "");
        }
        CacheScript("config", config);
        CacheScript("texts", "localtext \"back\" \"Back %s%n\"\nlocaltext \"yes\" \"Yes\"\n");
        CacheScript(CMainStage::kMenuScene, "");
        CacheScript("energy", "");
        CacheScript("comicOutro", "");
        CapturedMessages::Clear();
        m_game = std::make_unique<SpyStage>(m_log);
        // Drops what the constructor logged. The captured messages are cleared before it instead,
        // so those from construction stay readable.
        m_log.clear();
    }
    void TearDown() override {
        // The stage saves its files by relative path as it is destroyed, so it must go while the
        // temporary directory is still current.
        m_game.reset();
        std::filesystem::current_path(m_previous);
        Base::TearDown();
    }

    void Key(uint32_t code, uint32_t character = 0) { m_game->OnKeyDown(code, character); }
    template <class T>
    T* ScreenAs() const {
        // Null when no screen is open as well as when the open one has another type.
        return dynamic_cast<T*>(m_game->GetScreen());
    }
    std::vector<std::string> ProfileNames() const {
        std::vector<std::string> names;
        for (CPlayer* p = m_game->GetPlayers(); p; p = p->m_next) {
            names.push_back(p->m_name);
        }
        return names;
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
    Log m_log;
    std::unique_ptr<SpyStage> m_game;
};

using MainStageTest = MainStageTestOn<GameEngineTest>;

// The label texts of a menu screen's items, in focus order.
inline std::vector<std::string> ItemTexts(const CGuiScreen* screen) {
    std::vector<std::string> texts;
    for (int32_t i = 0; screen && i < screen->GetWidgetCount(); ++i) {
        auto* button = dynamic_cast<CGuiButton*>(screen->GetWidget(i));
        // An item that is not a button still takes a place, as "?", so indices match the focus
        // order. A null screen gives an empty list.
        texts.push_back(button ? button->GetLabel()->GetText() : "?");
    }
    return texts;
}
