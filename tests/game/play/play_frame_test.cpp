// The play class's frame on the recording device with a hand-driven clock: the ride along a
// straight path, dodges and shakes, the start countdown and its handshake, the level's end, pause
// and death.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/play/play_stage.h"
#include "game/play/ride_motion.h"
#include "game/play/start_countdown.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "net/net_archive_socket.h"
#include "tests/game/play/play_frame_fixture.h"

namespace {

// The roll is made of straight lines: up to 1 at 250, down through 0 at 750 to -1 at 1000, and
// back to 0 at 1500. The offset's cube would pass 38.4 at about 623 and come back under it at
// about 877, which is why the rows at 700 and 750 show the same value. At 250, u is 0.8333, its
// cube 0.5787, and 48 times the rest gives 20.222.
TEST(RideMotionTest, DodgeRollAndOffsetOverTheDodge) {
    // The offset is 48 (1 - u^3), u = 1 - d / 1500 before 750 ms and d / 1500 after, held at
    // 38.4 around the turn.
    const struct {
        float distance;
        float roll;
        float offset;
    } cases[] = {
        {0, 0, 0},          {125, 0.5f, 11.02778f}, {250, 1, 20.22222f},   {500, 0.5f, 33.77778f},
        {700, 0.1f, 38.4f}, {750, 0, 38.4f},        {1000, -1, 33.77778f}, {1250, -0.5f, 20.22222f},
        {1500, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DodgeRoll(c.distance), c.roll, 1e-5) << c.distance;
        EXPECT_NEAR(DodgeOffset(c.distance), c.offset, 1e-3) << c.distance;
    }
}

// Speed changes by target / 420 for each millisecond, in either direction, and stops at the
// target. From 4 to 2 in 210 ms that is 2 * 210 / 420 = 1, which leaves 3. The snap is tried
// before any time is counted: 1.85 is 0.15 away, inside 8 % of 2 (0.16), and goes straight to 2.
TEST(RideMotionTest, PathSpeedEasesTowardsTheTarget) {
    const struct {
        float speed, target, delta, eased;
    } cases[] = {
        {2, 2, 16, 2},         // already there
        {1.85f, 2, 16, 2},     // within 8 %: snaps
        {2.15f, 2, 16, 2},     //
        {1.84f, 2, 0, 1.84f},  // 8 % off stays without time
        {0, 2, 42, 0.2f},      // a tenth of the target in 42 ms
        {0, 2, 420, 2},        // the whole way in 420 ms
        {0, 2, 10000, 2},      // never past it
        {4, 2, 210, 3},        // down by half the target in 210 ms
        {4, 2, 10000, 2},      //
        {3, 0, 16, 0},         // a standing target stops the ride at once
        {0, 0, 16, 0},         //
    };
    for (const auto& c : cases) {
        const float eased = EasePathSpeed(c.speed, c.target, c.delta);
        // Matters for the rows with a target of 0, where a distance measured as a share of the
        // target would divide by zero.
        EXPECT_TRUE(std::isfinite(eased));
        EXPECT_NEAR(eased, c.eased, 1e-4) << c.speed << " to " << c.target << " in " << c.delta;
    }
}

TEST(StartCountdownTest, ThreeFramesAfterTheSignalThenFourSeconds) {
    // Level starts anywhere in the clock's range, also where the count crosses its wrap.
    for (uint32_t start : {0u, 1000u, 0x7FFFFFF0u, 0xFFFFF000u}) {
        SCOPED_TRACE(start);
        CStartCountdown countdown;
        // The second argument makes the countdown wait: without a Signal, Step has no value to
        // give even after 90000 ms.
        countdown.Begin(start, true);
        EXPECT_EQ(countdown.Step(start + 100), std::nullopt);
        EXPECT_EQ(countdown.Step(start + 90000), std::nullopt) << "waits for the partner";
        countdown.Signal();
        const uint32_t at = start + 90000;
        // The frames after the signal are counted by number, not by time. The 4000 ms begin with
        // the first Step after them, at the time given to that Step, so a slow frame right after
        // loading takes nothing off the count.
        for (int frame = 0; frame < CStartCountdown::kSignalFrames; ++frame) {
            EXPECT_EQ(countdown.Step(at + uint32_t(frame)), std::nullopt) << frame;
        }
        const uint32_t timed = at + 10;
        EXPECT_EQ(countdown.Step(timed), std::optional<int64_t>(4000));
        // The remaining time is signed and goes on below zero: a frame 4017 ms after the start
        // gives -17. A caller has to test for zero or less, since a frame seldom lands on 0
        // exactly.
        const struct {
            uint32_t after;
            int64_t remaining;
        } steps[] = {{1, 3999}, {3500, 500}, {3999, 1}, {4000, 0}, {4017, -17}};
        for (const auto& s : steps) {
            EXPECT_EQ(countdown.Step(timed + s.after), std::optional<int64_t>(s.remaining));
        }
        // A second signal starts the count again.
        countdown.Signal();
        EXPECT_EQ(countdown.GetPhase(), CStartCountdown::Phase::kSignalled);
    }
}

TEST_F(PlayFrameTest, LevelStartShowsGetReadyAndTheHintWithTheKeyNames) {
    // The keys are set before LevelStart because the hint's text is put together there.
    m_stage->GetSettings().m_keyLeft = 'A';
    m_stage->GetSettings().m_keyRight = 'D';
    m_stage->LevelStart(nullptr, "ride");
    EXPECT_TRUE(m_stage->IsInLevel() && m_stage->IsCountingDown());
    EXPECT_FALSE(m_stage->IsRunning());
    EXPECT_EQ(Centre(), "Ready");
    EXPECT_TRUE(m_stage->GetHud().m_centreLabel->IsVisible());
    EXPECT_TRUE(m_stage->IsVisible());
    const std::string a = m_stage->GetSettings().GetKeyName('A');
    const std::string d = m_stage->GetSettings().GetKeyName('D');
    // Only the two names go in; other directives stay as text.
    EXPECT_EQ(std::string(m_stage->GetHud().m_hintLabel->GetText()),
              "Dodge " + a + " or " + d + ", 100% %d %n %s");
    EXPECT_FLOAT_EQ(m_stage->m_statistics.GetPathLength(), kPathLength);
    // Without a connection there is no partner to tell, so no readiness message goes out.
    EXPECT_EQ(m_stage->m_preparedSent, 0);
}

TEST_F(PlayFrameTest, CountdownFramesBobAndGo) {
    m_stage->LevelStart(nullptr, "ride");
    // Each row advances the clock, runs one frame and gives the state after it. The advances from
    // 3000 on add up to 4000. The fade takes 0.0025 off the alpha for each millisecond below 850
    // left: 800 left gives 1 - 50 * 0.0025 = 0.875, and 501 left gives 0.1275.
    struct Step {
        uint32_t advance;
        bool running;
        const char* text;
        float alpha;
    };
    const Step steps[] = {
        {16, false, "Ready", 1},
        {16, false, "Ready", 1},
        {16, false, "Ready", 1},
        {16, false, "Ready", 1},         // the fourth frame starts the 4000 ms
        {3000, false, "Ready", 1},       // 1000 left
        {200, false, "Ready", 0.875f},   // 800 left: fading
        {299, false, "Ready", 0.1275f},  // 501 left
        {1, false, "Ready", 1},          // 500 left: neither fading nor "GO!"
        {1, false, "Go", 1},             // 499 left
        {498, false, "Go", 1},           // 1 left
        {1, true, "", 1},                // 0 left: running
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        Frame(s.advance);
        EXPECT_EQ(m_stage->IsRunning(), s.running);
        EXPECT_EQ(m_stage->IsCountingDown(), !s.running);
        EXPECT_EQ(Centre(), s.text);
        // The last row hides the label, so its alpha is left out.
        if (!s.running) {
            EXPECT_NEAR(CentreAlpha(), s.alpha, 1e-4);
        }
    }
    EXPECT_FALSE(m_stage->GetHud().m_centreLabel->IsVisible());
}

TEST_F(PlayFrameTest, CountdownBobsTheCameraAtThePathStart) {
    m_stage->LevelStart(nullptr, "ride");
    // b - 5 with t = ((now + 500) mod 1600) / 100 and b = t up to 8, then 16 - t: a bob
    // between -5 and +3 over 1600 ms. The level started at 5000.
    const struct {
        uint32_t advance;
        float up;
    } steps[] = {{0, 2}, {100, 3}, {400, -1}, {500, -4}, {100, -3}, {300, 0}};
    for (const auto& s : steps) {
        Frame(s.advance);
        EXPECT_NEAR(Camera().GetPositionVector()->y, s.up, 1e-3) << m_stage->GetNow();
    }
}

// TogglePause returns whether the game is now paused. With 1000 ms left at the pause, the 60000 ms
// spent in it must not count: after resuming, 999 ms leave 1 and one more ends the countdown.
TEST_F(PlayFrameTest, ThePauseStopsTheCountdown) {
    m_stage->LevelStart(nullptr, "ride");
    for (int i = 0; i < 4; ++i) {
        Frame(1);
    }
    Frame(3000);
    EXPECT_TRUE(m_stage->TogglePause());
    Frame(60000);
    EXPECT_TRUE(m_stage->IsCountingDown());
    EXPECT_FALSE(m_stage->TogglePause());
    Frame(999);
    EXPECT_TRUE(m_stage->IsCountingDown());
    Frame(1);
    EXPECT_TRUE(m_stage->IsRunning());
}

TEST_F(PlayFrameTest, RideEasesToTheTargetSpeedAndEndsWonAtThePathEnd) {
    StartRunning();
    EXPECT_FLOAT_EQ(m_stage->m_pathPosition, 0);
    // From standstill the speed eases in: 42 ms give a tenth of 2.
    Frame(42);
    EXPECT_NEAR(m_stage->m_pathSpeed, 0.2f, 1e-5);
    // The position moves by time * speed * 0.02, using the speed already eased in this frame: 42 *
    // 0.2 * 0.02 = 0.168. With the speed from before the frame, which was 0, it would not have
    // moved.
    EXPECT_NEAR(m_stage->m_pathPosition, 42 * 0.2f * 0.02f, 1e-5);
    EXPECT_FALSE(m_stage->GetHud().m_hintLabel->IsVisible()) << "not before the ride moved";
    Frame(1);
    EXPECT_TRUE(m_stage->GetHud().m_hintLabel->IsVisible()) << "within the first hundredth";
    // The long frame carries the ride about 16.8 further, past 2, which is a hundredth of the
    // path. The hint is looked at only after one more frame.
    Frame(420);
    EXPECT_FLOAT_EQ(m_stage->m_pathSpeed, 2);
    Frame(16);
    EXPECT_FALSE(m_stage->GetHud().m_hintLabel->IsVisible());
    EXPECT_NEAR(Camera().GetPositionVector()->z, m_stage->m_pathPosition, 0.5f);
    // At full speed a frame of 500 ms covers 500 * 2 * 0.02 = 20, so about ten frames reach the
    // end. The last one would overshoot; the position is held at the path's length.
    while (m_stage->IsRunning()) {
        Frame(500);
    }
    EXPECT_TRUE(m_stage->m_pathFinished);
    EXPECT_FLOAT_EQ(m_stage->m_pathPosition, kPathLength);
    // The end text stands 2500 ms, with its sound once; then the level waits for a key.
    m_stage->m_sounds.clear();
    Frame(16);
    EXPECT_EQ(Centre(), "Done");
    // 200 frames of 16 ms are 3200 ms, enough for the 2500 ms of the end text, and the bound keeps
    // a level that does not end from hanging the test.
    for (int i = 0; i < 200 && !m_stage->IsLevelEnded(); ++i) {
        Frame(16);
    }
    EXPECT_EQ(m_stage->m_sounds, std::vector<std::string>{"ing03"});
    EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kWaitingForKey);
    EXPECT_TRUE(m_stage->IsLevelEnded() && m_stage->m_paused);
    EXPECT_FALSE(m_stage->GetHud().m_centreLabel->IsVisible());
    EXPECT_FLOAT_EQ(m_stage->m_statistics.GetPathReached(), kPathLength);
}

// With a path length of 0 the position has reached the end from the start, so a bare comparison of
// the two would win the level at once. Twenty seconds of frames show that it goes on.
TEST_F(PlayFrameTest, ALevelWithoutAPathOrSpeedIsNotWonOnItsFirstFrames) {
    StartRunning("stand");
    for (int i = 0; i < 20; ++i) {
        Frame(1000);
    }
    EXPECT_TRUE(m_stage->IsRunning());
    EXPECT_FALSE(m_stage->m_pathFinished);
    EXPECT_FLOAT_EQ(m_stage->m_statistics.GetPathLength(), 0);

    // A path speed of 0 stands the ride still, without a number that is not one.
    StartRunning();
    // Set after the level start and picked up by the next frame: the speed does not leave 0.
    m_stage->GetPathHolder().pathSpeed = 0;
    for (int i = 0; i < 20; ++i) {
        Frame(100);
    }
    EXPECT_EQ(m_stage->m_pathSpeed, 0);
    EXPECT_EQ(m_stage->m_pathPosition, 0);
    EXPECT_TRUE(m_stage->IsRunning());
}

TEST_F(PlayFrameTest, DodgesMoveTheCameraSidewaysForFifteenHundredMilliseconds) {
    // Both steps divide 1500 evenly, so the dodge has to last exactly the same time in 150 frames
    // as in 30.
    for (uint32_t step : {10u, 50u}) {
        SCOPED_TRACE(step);
        StartRunning();
        m_stage->GetPathHolder().pathSpeed = 0;
        // One frame after the countdown puts the camera at its resting place on the path. With the
        // ride standing, whatever moves it from here on is the dodge.
        Frame(16);
        const CGfxVector standing = *Camera().GetPositionVector();
        m_stage->m_dodgingLeft = true;
        Frame(step);
        CGfxVector moved = *Camera().GetPositionVector();
        EXPECT_NEAR((moved - standing).Length(), DodgeOffset(float(step)), 1e-3);
        // The phase carries the direction in its sign: a dodge to the left counts down from 0, and
        // its size is the time dodged so far.
        EXPECT_FLOAT_EQ(m_stage->m_dodgePhase, -float(step));
        // The other way during a dodge does nothing.
        m_stage->m_dodgingRight = true;
        Frame(step);
        EXPECT_FALSE(m_stage->m_dodgingRight);
        EXPECT_FLOAT_EQ(m_stage->m_dodgePhase, -2.0f * float(step));
        // Two frames have passed already. The loop also counts the frame that clears the flag, so
        // the sum is the full length of the dodge.
        uint32_t lasted = 2 * step;
        while (m_stage->m_dodgingLeft) {
            Frame(step);
            lasted += step;
        }
        EXPECT_EQ(lasted, 1500u);
        EXPECT_EQ(m_stage->m_dodgePhase, 0);
        moved = *Camera().GetPositionVector();
        EXPECT_NEAR((moved - standing).Length(), 0, 1e-3);
    }
}

TEST_F(PlayFrameTest, HurtShakesForItsStrengthAndFlashesTheSameTimeAtAnyRate) {
    for (uint32_t step : {10u, 25u}) {
        SCOPED_TRACE(step);
        StartRunning();
        m_stage->m_energy = 100;
        m_stage->m_sounds.clear();
        m_stage->ChangeEnergy(-10);
        // A hurt of 10 gives 5000, which is 500 for each point of energy, and the shake loses 10
        // for each millisecond, so it lasts 500 ms. The hurt of 1 below would give 500, less than
        // the 4900 or 4750 still left by then, and the larger amount stays.
        EXPECT_FLOAT_EQ(m_stage->m_shakeAmount, 5000);
        EXPECT_EQ(m_stage->m_sounds, std::vector<std::string>{"pl01"});
        // A weaker hurt during the shake does not lengthen it.
        Frame(step);
        m_stage->ChangeEnergy(-1);
        EXPECT_FLOAT_EQ(m_stage->m_shakeAmount, 5000 - 10.0f * float(step));
        // The shake's count includes the frame before the second hurt and the flash's count does
        // not, yet both come to 500 - step. The flash therefore ends one frame after the shake: at
        // 10 ms a frame, the shake is over at 500 ms and the flash at 510.
        uint32_t shook = step;
        uint32_t flashed = 0;
        while (m_stage->m_shaking || m_stage->m_hurtFlashStrength > 0) {
            Frame(step);
            shook += m_stage->m_shaking ? step : 0;
            flashed += m_stage->m_hurtFlashStrength > 0 ? step : 0;
        }
        EXPECT_EQ(shook, 500u - step);
        EXPECT_EQ(flashed, 500u - step);
        // Both hurts cost energy, 10 and 1, even though the second left the shake alone.
        EXPECT_FLOAT_EQ(m_stage->m_energy, 89);
    }
}

TEST_F(PlayFrameTest, TheLevelEndsOnceWhenLostOrWhenThePartnerIsGone) {
    struct Case {
        const char* name;
        bool connected;
        bool lost;
        bool connectionLost;
        bool duringCountdown;
        const char* text;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"lost", false, true, false, false, "Over", {"pl01", "pl02", "ing02"}},
        {"cooperative lost", true, true, false, false, "Over", {"pl01", "pl02", "ing02"}},
        {"lost with the connection gone",
         true,
         true,
         true,
         false,
         "Over",
         {"pl01", "pl02", "ing02"}},
        {"connection lost", true, false, true, false, "Lost", {}},
        {"connection lost in the countdown", true, false, true, true, "Lost", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One stage serves all the cases, so the connection of the case before has to go first.
        m_stage->CloseConnection();
        if (c.connected) {
            Connect(false, true);
        }
        m_stage->LevelStart(nullptr, "ride");
        if (c.connected) {
            // The joining side waits for its partner's readiness; without this call the countdown
            // would not begin. In the case that stays in the countdown no frame has run yet, so
            // the level is still counting.
            m_stage->SendGamePrepared();
        }
        // Eight frames are enough: three after the signal, one that starts the count and four for
        // its 4000 ms.
        for (int i = 0; i < 10 && !c.duringCountdown && !m_stage->IsRunning(); ++i) {
            Frame(1000);
        }
        EXPECT_EQ(m_stage->IsRunning(), !c.duringCountdown);
        m_stage->m_energy = 100;
        m_stage->m_sounds.clear();
        if (c.lost) {
            // Set before the hurt, so that in the cooperative cases neither player has energy
            // left. The loss takes effect inside ChangeEnergy; no frame is needed to end the ride.
            m_stage->m_partnerEnergy = 0;
            m_stage->ChangeEnergy(-200);
            EXPECT_TRUE(m_stage->m_playerLost);
            EXPECT_FALSE(m_stage->IsRunning());
        }
        // In the case with both, the loss comes first and its text and sounds stay: "Over" is
        // expected, not "Lost".
        if (c.connectionLost) {
            m_stage->m_connectionLost = true;
            m_stage->EndRide();
            m_stage->m_levelEndTime = 0;
        }
        Frame(16);
        EXPECT_EQ(Centre(), c.text);
        EXPECT_FALSE(m_stage->IsCountingDown());
        // The frame after the connection is lost also closes it on this side.
        EXPECT_EQ(m_stage->IsConnected(), c.connected && !c.connectionLost);
        int endings = 0;
        // 400 frames are 6400 ms, far beyond the end text. The phase set in the loop stays over,
        // so a second ending in the remaining frames would show up in the count.
        for (int i = 0; i < 400; ++i) {
            Frame(16);
            if (m_stage->IsLevelEnded()) {
                ++endings;
                // The game object shows the statistics and, after a key, goes on.
                m_stage->SetLevelPhase(LevelPhase::kOver);
            }
        }
        EXPECT_EQ(endings, 1);
        EXPECT_EQ(m_stage->m_sounds, c.sounds);
    }
}

TEST_F(PlayFrameTest, PauseInANetworkGameOnlyHidesTheCursorUntilResumed) {
    StartRunning();
    EXPECT_TRUE(m_stage->TogglePause());
    EXPECT_FALSE(m_stage->IsVisible());
    EXPECT_FALSE(m_stage->TogglePause());
    EXPECT_TRUE(m_stage->IsVisible());

    Connect(true);
    // The network game does not pause, so TogglePause returns false both times and only the cursor
    // tells the two calls apart. The second round shows that the switch comes back to where it
    // began.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(m_stage->TogglePause());
        EXPECT_FALSE(m_stage->IsVisible());
        Frame(100);
        EXPECT_TRUE(m_stage->IsRunning()) << "the network game goes on";
        EXPECT_FALSE(m_stage->TogglePause());
        EXPECT_TRUE(m_stage->IsVisible()) << "the aiming cursor comes back";
    }
}

TEST_F(PlayFrameTest, ReadinessHandshake) {
    // The host sends its readiness once it has the partner's; the joining side sends its own at
    // the start. The last field is the total after the partner's message, not an addition, so the
    // joining side's 1 means that it does not send again.
    struct Case {
        const char* name;
        bool host;
        bool peerReadyBeforeStart;
        int sentAtStart;
        bool waitsAtStart;
        int sentWhenPeerReady;
    };
    const Case cases[] = {
        {"host, partner ready first", true, true, 1, false, 1},
        {"host, partner ready later", true, false, 0, true, 1},
        {"joining side", false, false, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage->CloseConnection();
        Connect(c.host);
        m_stage->m_preparedSent = 0;
        m_stage->m_peerReadyDuringLoad = c.peerReadyBeforeStart;
        m_stage->LevelStart(nullptr, "ride");
        m_stage->m_peerReadyDuringLoad = false;
        EXPECT_EQ(m_stage->m_preparedSent, c.sentAtStart);
        EXPECT_TRUE(m_stage->GetHud().m_remoteCursor->IsVisible());
        // Ten seconds in ten frames would finish a countdown that had begun, so one still counting
        // afterwards is really waiting.
        for (int i = 0; i < 10; ++i) {
            Frame(1000);
        }
        EXPECT_EQ(m_stage->IsCountingDown(), c.waitsAtStart);
        if (c.waitsAtStart) {
            m_stage->SendGamePrepared();
            EXPECT_EQ(m_stage->m_preparedSent, c.sentWhenPeerReady);
            for (int i = 0; i < 4; ++i) {
                Frame(1);
            }
            // The time spent waiting counts for nothing: the full 4000 ms run from the fourth
            // frame after the message.
            Frame(3999);
            EXPECT_TRUE(m_stage->IsCountingDown());
            Frame(1);
        }
        EXPECT_TRUE(m_stage->IsRunning());
    }
}

TEST_F(PlayFrameTest, ACompetitiveDeathCostsHalfTheScoreAndFiveSeconds) {
    Connect(true, false);
    // The host would otherwise wait in the countdown and StartRunning would fail.
    m_stage->m_peerReadyDuringLoad = true;
    StartRunning();
    m_stage->GetPathHolder().pathSpeed = 0;
    m_stage->m_score = 121;
    m_stage->m_sounds.clear();
    m_stage->ChangeEnergy(-150);
    EXPECT_TRUE(m_stage->m_waitingToRespawn);
    EXPECT_FALSE(m_stage->m_playerLost);
    EXPECT_TRUE(m_stage->IsRunning());
    // Half of 121 is 60 in whole numbers, which is taken off and leaves 61.
    EXPECT_EQ(m_stage->m_score, 61);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 100);
    EXPECT_EQ(Centre(), "Ready");
    EXPECT_FALSE(m_stage->IsVisible());
    EXPECT_EQ(m_stage->m_sounds, (std::vector<std::string>{"pl01", "pl02"}));
    // No hurt while waiting.
    m_stage->ChangeEnergy(-50);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 100);
    // The wait ends only when more than 5000 ms have passed: at exactly 5000 the player still
    // waits, and one millisecond later is back.
    Frame(5000);
    EXPECT_TRUE(m_stage->m_waitingToRespawn);
    Frame(1);
    EXPECT_FALSE(m_stage->m_waitingToRespawn);
    EXPECT_TRUE(m_stage->IsVisible());
    EXPECT_FALSE(m_stage->GetHud().m_centreLabel->IsVisible());
}

// The same leftovers are set twice, because the two ways out differ: a level start leads into the
// countdown, a new game back to the flythrough, which is not a level.
TEST_F(PlayFrameTest, ALevelStartAndANewGameForgetTheLastLevelsEnd) {
    StartRunning();
    m_stage->m_connectionLost = true;
    m_stage->SetLevelPhase(LevelPhase::kWaitingForKey);
    m_stage->LevelStart(nullptr, "ride");
    EXPECT_FALSE(m_stage->m_connectionLost);
    EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kCountdown);
    m_stage->m_connectionLost = true;
    m_stage->SetLevelPhase(LevelPhase::kWaitingForKey);
    m_stage->NewGame();
    EXPECT_FALSE(m_stage->m_connectionLost);
    EXPECT_EQ(m_stage->GetLevelPhase(), LevelPhase::kFlythrough);
    EXPECT_FALSE(m_stage->IsInLevel());
}

TEST_F(PlayFrameTest, HudAnimatesThePopupEnergyBarAndChatLine) {
    StartRunning();
    m_stage->GetPathHolder().pathSpeed = 0;
    m_stage->AddScore(10, nullptr);
    CGfx2DText& popup = *m_stage->GetHud().m_popupLabel;
    Frame(500);
    float x, y, r, g, b, a, sx, sy;
    popup.GetPos(x, y);
    popup.GetColor(r, g, b, a);
    popup.GetScale(sx, sy);
    // The popup rises by 0.0005 and loses 0.001 of its alpha for each millisecond. After 500 ms it
    // has gone from 0.5 to 0.25 and is half clear; at 1000 ms nothing would be left to see and it
    // is hidden.
    EXPECT_FLOAT_EQ(y, 0.5f - 500 * 0.0005f);
    EXPECT_NEAR(a, 0.5f, 1e-5);
    EXPECT_NEAR(sx, 1000.0f / 1500, 1e-5);
    Frame(500);
    EXPECT_FALSE(popup.IsVisible());

    m_stage->m_energy = 10;
    CGfx2DSprite& bar = *m_stage->GetHud().m_energyBar;
    Frame(16);
    float w, h, uL, vT, uR, vB;
    bar.GetSize(w, h);
    bar.GetUV(uL, vT, uR, vB);
    const uint32_t now = m_stage->GetNow();
    // The bar's picture has five rows, stepped through from the last to the first, 100 ms each.
    // With the clock at 10020 here, 100 mod 5 is 0, the row is 4 and the top edge 4 * 0.195 =
    // 0.78. The alpha starts over each second: 1 - 0.020 = 0.98.
    const float frame = float(4 - (now / 100) % 5);
    EXPECT_FLOAT_EQ(w, 10 * 0.0013f);
    EXPECT_FLOAT_EQ(vT, frame * 0.195f);
    EXPECT_FLOAT_EQ(uR, 10 * 0.005f);
    bar.GetColor(r, g, b, a);
    EXPECT_FLOAT_EQ(a, 1 - float(now % 1000) * 0.001f);

    m_stage->ShowChatLine("hi");
    // Half clear at 5500 ms and hidden at 6001: the line fades during its sixth second.
    Frame(5500);
    m_stage->GetHud().m_chatLineLabel->GetColor(r, g, b, a);
    EXPECT_NEAR(a, 0.5f, 1e-5);
    Frame(501);
    EXPECT_FALSE(m_stage->GetHud().m_chatLineLabel->IsVisible());
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, AShieldCountsItsSecondsDownAndEnds) {
    StartRunning();
    m_stage->GetPathHolder().pathSpeed = 0;
    m_stage->GetSpellTable().SetShield(0, 0, 3, 0.5f, 0.5f);
    m_stage->m_inventory[7] = 2;
    m_stage->SelectSpell(7);
    CGfx2DText& message = *m_stage->GetHud().m_spellMessageLabel;
    CGfx2DText& seconds = *m_stage->GetHud().m_shieldSecondsLabel;
    std::vector<std::string> shown;
    // 40 frames are four seconds, one more than the shield lasts. The frame that ends the shield
    // is checked too, so both labels must keep their last text when they are hidden, and "0" is
    // not shown.
    for (int i = 0; i < 40 && m_stage->m_messageCode != 0; ++i) {
        Frame(100);
        EXPECT_STREQ(message.GetText(), "fireshield");
        // Only changes are written down, so ten frames showing the same second make one entry.
        if (shown.empty() || shown.back() != seconds.GetText()) {
            shown.emplace_back(seconds.GetText());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(message.IsVisible());
    EXPECT_FALSE(seconds.IsVisible());
    EXPECT_FLOAT_EQ(m_stage->m_defendByHitFactor, 1);
}

}  // namespace
