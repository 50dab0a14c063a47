/*
 * Drives the play class frame by frame with a hand-moved clock and keeps its sounds and readiness
 * messages as plain data for the tests to read. SetUp writes a path and scripts first and builds
 * the stage last, so the stage finds them in place. A test then starts a level, either directly or
 * through StartRunning, which also runs off the countdown. From there Frame moves the clock and
 * then runs one frame, so the frame sees exactly the time the test gave it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/campath_samples.h"
#include "game/play/play_stage.h"
#include "gfx/scene/camera.h"
#include "net/net_archive_socket.h"
#include "tests/game/core/game_test_context.h"
#include "tests/gfx/texture_test_support.h"
#include "tests/support/cached_script.h"
#include "tests/support/fake_clock.h"

// The play class with its sounds and its messages to the partner written down.
class FrameStage : public CPlayStage {
public:
    FrameStage() : CPlayStage(TestGameContext(), false) {}
    // The partner's readiness arrives while the level loads.
    void LoadLevel(const CString& name, bool skipPathBuild) override {
        CPlayStage::LoadLevel(name, skipPathBuild);
        // Runs after the base load but still inside LevelStart. SendGamePrepared plays the
        // partner's message here; the stage's own message goes through QueueGamePrepared and is
        // only counted.
        if (m_peerReadyDuringLoad) {
            SendGamePrepared();
        }
    }

    std::vector<std::string> m_sounds;
    int m_preparedSent = 0;
    bool m_peerReadyDuringLoad = false;

protected:
    void PlaySound(const char* name) override { m_sounds.emplace_back(name); }
    void QueueGamePrepared() override { ++m_preparedSent; }
};

constexpr float kPathLength = 200;

// A play stage on the recording engine over a straight path of length 200 along z ("ride"), a
// level without a path ("stand"), and a path speed of 2 at every difficulty.
class PlayFrameTest : public TextureEngineTest {
protected:
    void SetUp() override {
        TextureEngineTest::SetUp();
        m_previous = std::filesystem::current_path();
        // The current directory belongs to the whole process, so TearDown puts the old one back.
        // The change comes before Save, which gets a bare name.
        std::filesystem::current_path(m_dir.Path());
        {
            CGfxCameraPath path;
            for (float z : {0.0f, 100.0f, 200.0f}) {
                path.AppendKey(CampathKey({0, 0, z}, {0, 0, 1}));
            }
            ASSERT_TRUE(path.Save("straight"));
        }
        MountGlobalFolder(m_dir.Path());
        CacheScript("config",
                    "language \"texts\"\ndiff_pathspeed 1 1 1\ndiff_attack 1 1 1\n"
                    "diff_defend_by_spell 1 1 1\ndiff_defend_by_hit 1 1 1\n");
        CacheScript("texts",
                    "localtext \"hint0\" \"Dodge %s or %s, 100%% %d %n %s\"\n"
                    "localtext \"getready\" \"Ready\"\nlocaltext \"GO!\" \"Go\"\n"
                    "localtext \"gameover\" \"Over\"\nlocaltext \"welldone\" \"Done\"\n"
                    "localtext \"connectionlost\" \"Lost\"\n");
        CacheScript("energy", "");
        CacheScript("ride", "pathname \"straight\"\n");
        CacheScript("stand", "");
        m_stage = std::make_unique<FrameStage>();
    }
    void TearDown() override {
        m_stage.reset();
        std::filesystem::current_path(m_previous);
    }

    void Frame(uint32_t ms) {
        m_clock.Advance(ms);
        m_stage->OnFrame();
    }
    void Connect(bool host, bool cooperative = false) {
        // The stage owns the socket, while the socket holds only a plain pointer back to the
        // stage.
        m_stage->SetConnection(
            std::make_unique<CNetArchiveSocket>(m_stage.get(), CNetArchiveSocket::kObjectTableSize,
                                                CNetArchiveSocket::kClassTableSize));
        m_stage->m_host = host;
        m_stage->m_cooperative = cooperative;
    }
    // Starts the level and runs its countdown to the end.
    void StartRunning(const char* level = "ride") {
        m_stage->LevelStart(nullptr, level);
        // Three frames pass before the count begins and the fourth starts it, so the 4000 ms below
        // end it exactly.
        for (int i = 0; i < 4; ++i) {
            Frame(1);
        }
        Frame(4000);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_stage->IsRunning());
    }
    std::string Centre() { return m_stage->GetHud().m_centreLabel->GetText(); }
    float CentreAlpha() {
        float r, g, b, a;
        m_stage->GetHud().m_centreLabel->GetColor(r, g, b, a);
        return a;
    }
    CGfxCamera& Camera() { return *m_engine.GetCameras(); }

    // The start value matters: the expected camera bob is worked out from it.
    FakeClock m_clock{5000};
    std::filesystem::path m_previous;
    std::unique_ptr<FrameStage> m_stage;
};
