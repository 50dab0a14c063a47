// Runs a peer's bytes through the receiver chain into the multiplayer messages and carries them
// out against a headless game object. The first byte sets the game's role and state (see
// data/generators/mp_samples.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/generators/mp_samples.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/multiplayer/mp_command.h"
#include "game/screens/main_stage.h"
#include "platform/classlib/message_box.h"
#include "tests/game/core/game_test_context.h"
#include "tests/net/net_test_support.h"

namespace {

void Cache(const std::string& name, const std::string& script) {
    CScriptText text;
    text.SetText(name.c_str(), reinterpret_cast<const uint8_t*>(script.data()), script.size());
    AddCachedScript(text.Compile());
}

// 17 empty levels and attack spells 0..8.
CMainStage& Game() {
    static CMainStage* game = [] {
        platform::SetMessageReporter([](const std::string&) {});
        // The scripts come from the cache; the mounted folder is empty. The game object writes
        // nothing until it is destroyed at exit.
        std::string folder =
            (std::filesystem::temp_directory_path() / "mp_message_fuzz.XXXXXX").string();
        if (!mkdtemp(folder.data())) {
            std::abort();
        }
        MountGlobalFolder(folder);
        std::string config = "numoflevels 17\nspell_number 9\n";
        for (int i = 0; i < 9; ++i) {
            config += "spell_attack " + std::to_string(i) + " 5 10 0 1 0\n";
        }
        for (int i = 0; i < 17; ++i) {
            config += "level " + std::to_string(i) + " \"level" + std::to_string(i) + "\" a b\n";
            Cache("level" + std::to_string(i), "");
        }
        Cache("config", config);
        Cache(CMainStage::kMenuScene, "");
        // The game's classes are made on an engine; without a device it draws nothing. Both go
        // before the engine's resource lists, so the leak check at exit finds nothing held.
        static CGfxEngine* engine = new CGfxEngine();
        static CMainStage* made = new CMainStage(TestGameContext(), false);
        std::atexit([] {
            delete made;
            delete engine;
        });
        return made;
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    CMainStage& game = Game();
    game.NewGame();
    // Each input meets the partner's limits afresh, so it runs the same way whatever came before.
    game.m_remoteShots = CMPShotLimit();
    game.m_partnerLevelStarts = CMPLevelStartLimit();
    game.m_host = (data[0] & datagen::kMPHost) != 0;
    game.m_cooperative = (data[0] & datagen::kMPCooperative) != 0;
    if (data[0] & datagen::kMPInLevel) {
        game.StartLevel(0);
    }
    CNetSharedObject::ResetIdCounter();
    CEnemy enemy;
    CPowerup powerup;
    auto* socket = new nettest::CaptureSocket(&game);
    socket->incoming.assign(data + 1, data + size);
    socket->peerClosed = true;
    socket->QueueReceive(new CNetObject);
    socket->Drain();
    socket->DeleteLater();
    return 0;
}
