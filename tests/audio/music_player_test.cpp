/*
 * Tests the music player with real files and a real sound manager on a loopback output. The
 * fixture writes two encoded tracks, mounts them and makes the manager; the tests then compare the
 * player's copy of the track with the source bytes and count the sounds in the library. Stop
 * blocks while a stream fades, so several tests set a low volume first to stay quick.
 */
#include "audio/music_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/posix/clock.h"
#include "tests/audio/sound_test_fixture.h"

namespace {

// The tracks are encoded at the same rate the loopback output is opened with.
constexpr uint32_t kRate = 44100;

// A file that cannot be opened reads as empty, so comparing it with a track fails rather than
// throws.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

// The player against a loopback output that nobody mixes: the streams stand still, and their
// monitor threads run at their own pace.
class MusicPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        track = EncodeMp3(SynthesizeMusic(0.3f, kRate), kRate);
        tree.Write("music00.mp3", track);
        tree.Write("music01.mp3", EncodeMp3(SynthesizeMusic(0.2f, kRate), kRate));
        tree.Mount();
        // A failed ASSERT inside MakeManager only returns from MakeManager; this wrapper makes
        // SetUp stop too.
        ASSERT_NO_FATAL_FAILURE(MakeManager());
    }
    void MakeManager() {
        manager = std::make_unique<CSoundManager>();
        auto loopback = platform::OpenAlOutput::OpenLoopback(kRate);
        ASSERT_NE(loopback, nullptr);
        manager->GetDevice().Attach(std::move(loopback), &manager->GetListener());
    }
    // Players are locals of the test bodies, so they are gone before the manager is.
    void TearDown() override { manager.reset(); }

    // The copy base carries no extension, so the tests add it.
    static std::string CopyPath() { return CMusicPlayer::GetTrackCopyBase() + ".mp3"; }

    LdrTree tree;
    std::vector<uint8_t> track;
    std::unique_ptr<CSoundManager> manager;
};

TEST_F(MusicPlayerTest, TheCopyLivesInAPrivateDirectory) {
    const std::string base = CMusicPlayer::GetTrackCopyBase();
    ASSERT_FALSE(base.empty());
    const std::filesystem::path directory = std::filesystem::path(base).parent_path();
    EXPECT_EQ(std::filesystem::path(base).filename(), "fdmusic");
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link to a directory would fail the next check.
    ASSERT_EQ(lstat(directory.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST_F(MusicPlayerTest, PlayCopiesTheTrackAndLoopsItAtTheVolume) {
    CMusicPlayer player;
    player.SetVolume(60);
    player.Play("music00");
    EXPECT_EQ(ReadAll(CopyPath()), track);
    ASSERT_EQ(manager->GetLibrary().GetSoundCount(), 1u);
    // Lowered just before Stop, which waits for the fade from this volume.
    player.SetVolume(8);  // a short fade
    player.Stop();
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 0u);
}

TEST_F(MusicPlayerTest, TheSameTrackIsNotCopiedAgainButOpenedAnew) {
    CMusicPlayer player;
    player.SetVolume(4);  // a short fade
    player.Play("music00");
    const std::vector<uint8_t> marker = {'k', 'e', 'p', 't'};
    // Overwrites the copy with a marker. A second Play of the same track must leave it there,
    // while another track must replace it.
    ASSERT_TRUE(WriteFileAtomically(CopyPath(), marker));
    player.Play("music00");
    EXPECT_EQ(ReadAll(CopyPath()), marker);
    // Still one sound: the second Play replaced the stream and did not add another.
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 1u);
    player.Play("music01");
    EXPECT_NE(ReadAll(CopyPath()), marker);
}

TEST_F(MusicPlayerTest, AMissingTrackKeepsThePreviousCopy) {
    CMusicPlayer player;
    player.SetVolume(4);
    player.Play("music00");
    // Cleared so that the comparison sees only the message of the next Play.
    CapturedMessages::Clear();
    player.Play("nothere");
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: nothere.mp3"});
    EXPECT_EQ(ReadAll(CopyPath()), track);
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 1u);
}

TEST_F(MusicPlayerTest, StopWaitsForTheFade) {
    CMusicPlayer player;
    player.SetVolume(12);
    player.Play("music00");
    const uint32_t start = timeGetTime();
    player.Stop();
    // Three or four monitor passes of 100 ms.
    EXPECT_GE(timeGetTime() - start, 200u);
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 0u);
    player.Stop();  // nothing left to stop
}

TEST_F(MusicPlayerTest, AStuckFadeTimesOut) {
    // Declared before the player, so it outlives it.
    auto gate = std::make_unique<MonitorGate>();
    CMusicPlayer player;
    player.Play("music00");
    gate->Settle();
    // The monitor never steps the fade; it is let go only after the player has given up.
    std::thread release([&gate] {
        Sleep(CMusicPlayer::kFadeTimeoutMilliseconds + 300);
        gate->Open();
    });
    const uint32_t start = timeGetTime();
    player.Stop();
    const uint32_t waited = timeGetTime() - start;
    // The wait is measured before this join, so the extra 300 ms of the helper thread do not
    // count. The thread uses the gate and must be joined before either goes out of scope.
    release.join();
    EXPECT_GE(waited, CMusicPlayer::kFadeTimeoutMilliseconds);
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 0u);
}

TEST_F(MusicPlayerTest, WithoutAManagerTheTrackIsCopiedAndPlaysOnceAManagerIsThere) {
    manager.reset();
    // The path is the same for every test, so a leftover copy could hide a Play that wrote
    // nothing. Removing a file that is not there is no error.
    std::filesystem::remove(CopyPath());
    CMusicPlayer player;
    player.SetVolume(4);  // a short fade
    player.Play("music00");
    EXPECT_EQ(ReadAll(CopyPath()), track);
    player.Stop();  // no stream to fade

    ASSERT_NO_FATAL_FAILURE(MakeManager());
    // The track is already copied, yet this Play must still open a stream now that a manager
    // exists.
    player.Play("music00");
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 1u);
    player.Stop();
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 0u);
}
