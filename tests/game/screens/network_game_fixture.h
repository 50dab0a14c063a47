/*
 * Gives the network and stage tests a real game object whose reactions can be read back as lines
 * of text. The spy's overrides append to one log and then run the base behaviour, so a test sees
 * both the order of events and their effects. The fixture builds the surroundings first, namely a
 * temporary working directory and scripts held in the cache, and makes the game last; teardown
 * undoes this in reverse. The base class is a template parameter, so the same setup runs on
 * different engine fixtures.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "game/screens/main_stage.h"
#include "tests/game/core/game_engine_test.h"
#include "tests/net/net_test_support.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace mptest {

using nettest::Bytes;

// The game object with what the messages make it do written down.
class SpyGame : public CMainStage {
public:
    SpyGame() : CMainStage(TestGameContext(), false) {}
    using CMainStage::SendShot;

    // The entry is written before the base call, so anything logged during the level start comes
    // after it.
    void StartLevel(int32_t level) override {
        log.push_back("start level " + std::to_string(level));
        CMainStage::StartLevel(level);
    }
    void GiveSpell(int32_t spell) override {
        log.push_back("give spell " + std::to_string(spell));
        CPlayStage::GiveSpell(spell);
    }
    void ShowChatLine(const CGfxString& text) override {
        log.push_back(std::string("chat ") + text.GetText());
        CMainStage::ShowChatLine(text);
    }
    void OnConnectionLost() override {
        log.push_back("connection lost");
        CMainStage::OnConnectionLost();
    }

    std::vector<std::string> log;

protected:
    // An empty body keeps sounds out of the tests; a request is neither played nor logged.
    void PlaySound(const char* /*name*/) override {}
};

// A game object over cached scripts: 17 levels, the player's attack spells 0..6 and the
// enemies' 7 and 8, in a fresh working directory; headless, or on the base fixture's engine.
template <class Base>
class GameFixtureOn : public Base {
protected:
    static constexpr int kLevelCount = 17;
    static constexpr int kAttackCount = 9;

    void SetUp() override {
        Base::SetUp();
        // Saved before the change of directory, because TearDown has to go back there before m_dir
        // is destroyed.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        MountGlobalFolder(m_dir.Path());
        FreeCachedScripts();
        std::string config = "numoflevels " + std::to_string(kLevelCount) + "\nspell_number " +
                             std::to_string(kAttackCount) + "\n";
        for (const char* word :
             {"diff_enemy_shoot_speed", "diff_attack", "diff_defend_by_spell", "diff_defend_by_hit",
              "diff_pathspeed", "diff_enemy_speed", "diff_enemy_shoot_time"}) {
            config += std::string(word) + " 1 1 1\n";
        }
        for (int i = 0; i < kAttackCount; ++i) {
            config += "spell_attack " + std::to_string(i) + " 5 10 0 1 0\n";
        }
        for (int i = 0; i < kLevelCount; ++i) {
            // Each level line names a script cached empty beside it: i = 3 gives level 3 "level3"
            // a b and an empty script level3.
            config += "level " + std::to_string(i) + " \"level" + std::to_string(i) + "\" a b\n";
            CacheScript("level" + std::to_string(i), "");
        }
        CacheScript("config", config);
        CacheScript(CMainStage::kMenuScene, "");
        // Cleared before the game is made, so messages from its construction stay readable to the
        // test.
        CapturedMessages::Clear();
        m_game = std::make_unique<SpyGame>();
    }
    // The game goes first, while its scripts, working directory and engine still exist.
    void TearDown() override {
        m_game.reset();
        FreeCachedScripts();
        std::filesystem::current_path(m_previous);
        Base::TearDown();
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<SpyGame> m_game;
};

using GameFixture = GameFixtureOn<GameEngineTest>;

}  // namespace mptest
