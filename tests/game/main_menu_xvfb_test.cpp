// The program under an X server on the demo data: it opens on the main menu, a profile is made
// by typing its name, the quit screen plays the outro, whose end quits the program, which then
// has written the profiles and the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx/image/image_decoder.h"
#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace {

class Program {
public:
    explicit Program(const std::string& directory) : m_errors(directory + "/game.err") {
        m_child = fork();
        if (m_child != 0) {
            return;
        }
        if (chdir(directory.c_str()) != 0 || !std::freopen(m_errors.c_str(), "w", stderr)) {
            _exit(127);
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_NO_SIGNAL_HANDLERS");
        execl(FARROWDALE_BINARY, FARROWDALE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    ~Program() {
        if (m_child > 0 && !m_ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &m_status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_child > 0; }
    // True once the program has ended within the time.
    bool Ended(uint32_t milliseconds) {
        m_ended = m_ended || WaitForChild(m_child, m_status, milliseconds);
        return m_ended;
    }
    int Status() const { return m_status; }
    std::string Errors() const { return ReadWholeFile(m_errors); }

private:
    std::string m_errors;
    pid_t m_child = -1;
    int m_status = 0;
    bool m_ended = false;
};

// The strip at the bottom of the screen: the border with the menu's title over it. The scene
// behind the menu moves, the strip does not.
constexpr uint32_t kStripTop = 556;
constexpr const char* kGolden = "main_menu_title.png";
constexpr size_t kMaxDiffering = 300;

platform::Image BottomStrip(const platform::Image& frame) {
    platform::Image strip(frame.width, frame.height - kStripTop);
    for (uint32_t y = 0; y < strip.height; ++y) {
        for (uint32_t x = 0; x < strip.width; ++x) {
            std::copy_n(frame.At(x, y + kStripTop), 4, strip.At(x, y));
        }
    }
    return strip;
}

void Keys(const std::string& window, const std::string& keys);

// Screenshots with F7 until one shows the menu's strip (the level still loads at first); that
// one is compared with the golden strip.
bool ShowsTheMainMenu(const std::string& window, const std::string& directory) {
    const std::string goldenBytes =
        ReadWholeFile(FARROWDALE_SOURCE_DIR "/tests/gfx/golden/" + std::string(kGolden));
    const auto golden = platform::DecodeImage(reinterpret_cast<const uint8_t*>(goldenBytes.data()),
                                              goldenBytes.size());
    std::optional<platform::Image> strip;
    for (int attempt = 0; attempt < 40; ++attempt) {
        for (const std::string& old : Screenshots(directory)) {
            std::filesystem::remove(old);
        }
        Keys(window, "F7");
        std::vector<std::string> shots;
        for (int i = 0; i < 50 && shots.empty(); ++i) {
            Sleep(100);
            shots = Screenshots(directory);
        }
        if (shots.empty()) {
            continue;
        }
        Sleep(200);
        const std::string bytes = ReadWholeFile(shots[0]);
        const auto shot =
            platform::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!shot || shot->height <= kStripTop) {
            continue;
        }
        strip = BottomStrip(*shot);
        // Without a golden strip (when it is being made) the menu has surely stood by now.
        if (golden ? DifferingPixels(*strip, *golden) <= kMaxDiffering : attempt >= 10) {
            break;
        }
    }
    if (!strip) {
        return false;
    }
    ExpectMatchesGolden(*strip, kGolden, 3, kMaxDiffering);
    return true;
}

void Keys(const std::string& window, const std::string& keys) {
    ASSERT_EQ(std::system(("xdotool windowfocus " + window + " key --delay 150 " + keys).c_str()),
              0);
    Sleep(400);
}

TEST(MainMenuEndToEnd, ProfileAndOutroThenExit) {
    TempDir directory;
    const std::string copy = "cp -R '" FARROWDALE_DATA_DIR "/.' '" + directory.Path() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    std::filesystem::remove(directory.File("players.data"));
    std::filesystem::remove(directory.File("controlLo.data"));

    Program program(directory.Path());
    ASSERT_TRUE(program.Started());
    const std::string found =
        CommandOutput("timeout 60 xdotool search --sync --name '^FarrowDale$'");
    ASSERT_FALSE(found.empty()) << "no window";
    const std::string window = found.substr(0, found.find('\n'));
    Sleep(1500);

    ASSERT_TRUE(ShowsTheMainMenu(window, directory.Path()));
    // Single player, new character, "Ann", create; back to the main menu; quit, yes.
    Keys(window, "Return Return");
    ASSERT_EQ(std::system(("xdotool windowfocus " + window + " type --delay 150 Ann").c_str()), 0);
    Keys(window, "Down Return Escape Escape Return");

    ASSERT_TRUE(program.Ended(60000)) << "the outro did not end the program";
    EXPECT_TRUE(WIFEXITED(program.Status()));
    EXPECT_EQ(WEXITSTATUS(program.Status()), 0);
    EXPECT_NE(ReadWholeFile(directory.File("players.data")).find("Ann"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(directory.File("controlLo.data")).size(), 96u);
    const std::string report = program.Errors();
    EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
    EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
}

}  // namespace
