#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "game/combat/combat_host.h"
#include "game/session/level_statistics.h"
#include "game/session/player_state.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "net/net_archive_socket.h"
#include "platform/classlib/crt_rand.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/recording_sound_output.h"
#include "tests/support/temp_dir.h"

// The play class as the combat objects see it: the test's player state, a clock set by the test
// and a record of what was done to the player and sent to the partner.
class FakeCombatHost : public CCombatHost {
public:
    CPlayerState& GetPlayerState() override { return *player; }
    int32_t GetTime() const override { return now; }
    int32_t GetFrameDelta() const override { return delta; }
    bool IsCountingDown() const override { return countingDown; }

    void HurtByHit(float damage) override { Log("HurtByHit " + Number(damage)); }
    void HurtBySpell(float damage) override { Log("HurtBySpell " + Number(damage)); }
    void GiveSpell(int32_t spell) override { Log("GiveSpell " + std::to_string(spell)); }
    void ShowPopup(const CGfxString& text, CGfxNode*, float r, float g, float b) override {
        Log("ShowPopup '" + std::string(text.GetText()) + "' " + Number(r) + " " + Number(g) + " " +
            Number(b));
    }
    void SendRemoveEnemy(CEnemy&) override { Log("SendRemoveEnemy"); }
    void SendRemovePowerup(CPowerup&) override { Log("SendRemovePowerup"); }
    void SendGiveSpell(int32_t spell) override { Log("SendGiveSpell " + std::to_string(spell)); }

    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    CPlayerState* player = nullptr;
    int32_t now = 10000;
    int32_t delta = 20;
    bool countingDown = false;
    std::vector<std::string> calls;

private:
    void Log(const std::string& call) { calls.push_back(call); }
    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
};

// The effects the game objects play, in order: a sound device over a recording output and a data
// tree without ".wav" files, so every play reports its file missing by name.
class PlayedSounds {
public:
    PlayedSounds() {
        m_manager.GetDevice().Attach(std::make_unique<RecordingSoundOutput>(),
                                     &m_manager.GetListener());
        CapturedMessages::Clear();
    }
    std::vector<std::string> Take() {
        static const std::string kPrefix = "File not found: ";
        static const std::string kSuffix = ".wav";
        std::vector<std::string> names;
        for (const std::string& text : CapturedMessages::Texts()) {
            if (text.size() > kPrefix.size() + kSuffix.size() && text.rfind(kPrefix, 0) == 0 &&
                text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
                names.push_back(
                    text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size()));
            }
        }
        CapturedMessages::Clear();
        return names;
    }

private:
    CSoundManager m_manager;
};

// A spell table line: mana cost (the aim mode of enemy spells), damage, turn rate, speed, effect.
struct SpellLine {
    float cost, damage, turnRate, speed;
    int effect;
};

// A recording engine whose camera stands at the origin looking along +X (up +Y), with a player
// state (empty configuration: zero tables and factors until the test sets them) and the fake host
// of the engine's scene holding it. Shots and enemies live in that scene.
class CombatTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ResetEngineTime();
        MountGlobalFolder(m_dir.Path());
        CacheScript("config", "");
        SetCurrentDifficulty(1);
        m_player = std::make_unique<CPlayerState>();
        for (auto kind : {CSpellTable::kEnemySpeed, CSpellTable::kEnemyShootTime,
                          CSpellTable::kEnemyShootSpeed}) {
            SetFactor(kind, 1.0f);
        }
        m_host.player = m_player.get();
        m_engine.GetScene()->SetHost(&m_host);
        m_engine.GetScene()->SetViewDistance(1500.0f);
        Camera().SetPosition(CGfxVector(0, 0, 0));
        Camera().SetAngles(0, 0, 0);
        Camera().Update();
    }
    void TearDown() override {
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        m_engine.GetScene()->SetHost(nullptr);
        m_player.reset();
        FreeCachedScripts();
    }

    CLevelStatistics& Statistics() { return m_player->m_statistics; }
    CSpellTable& Spells() { return m_player->GetSpellTable(); }
    void SetSpells(const std::vector<SpellLine>& lines) {
        Spells().SetAttackCount(static_cast<int>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            const SpellLine& l = lines[i];
            Spells().SetAttack(static_cast<int>(i), l.cost, l.damage, l.turnRate, l.speed,
                               l.effect);
        }
    }
    // Factors of the current difficulty, normal.
    void SetFactor(CSpellTable::Difficulty kind, float value) {
        Spells().SetDifficulty(kind, 1, value);
    }
    void Connect(bool cooperative) {
        m_player->SetConnection(
            std::make_unique<CNetArchiveSocket>(m_player.get(), CNetArchiveSocket::kObjectTableSize,
                                                CNetArchiveSocket::kClassTableSize));
        m_player->m_cooperative = cooperative;
    }

    CGfxCamera& Camera() { return *m_engine.GetCameras(); }
    CGfxScene& Scene() { return *m_engine.GetScene(); }

    // A node with a transformation at the position, in the scene's objects.
    CGfxNode* AddNode(const CGfxVector& position, const char* scriptName = "") {
        auto* node = new CGfxNode;
        auto* placement = new CGfxTransformation;
        node->AddComponent(placement);
        placement->SetPosition(position, true);
        node->SetSecondName(CGfxString(scriptName));
        Scene().AddObject(node);
        return node;
    }

    static CGfxTransformation* Placement(CGfxNode* node) {
        return dynamic_cast<CGfxTransformation*>(node->GetSlot(0));
    }
    static CGfxVector PositionOf(CGfxNode* node) {
        CGfxVector position;
        Placement(node)->GetPosition(position);
        return position;
    }
    // Whether the node is still one of the scene's objects (not scheduled for deletion).
    bool InScene(CGfxNode* node) const { return m_engine.GetScene()->GetObjects().Contains(node); }

    // A token stream of the text, as a component reads its script line.
    static std::unique_ptr<CGfxTokenStream> Line(const std::string& text) {
        CScriptText script;
        const std::string line = text + "\n";
        script.SetText("line", line.data(), line.size());
        auto stream = script.Compile();
        stream->Rewind();
        return stream;
    }

    TempDir m_dir;
    FakeCombatHost m_host;
    std::unique_ptr<CPlayerState> m_player;
};
