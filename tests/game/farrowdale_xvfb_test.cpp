// The whole program under an X server without a window manager, started in a copy of the demo
// data: its window, screenshot and display swap, its start without a window system or a sound
// device, and full screen on a screen smaller than the mode.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_program.h"

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

Rect Centred(const Rect& screen, int width, int height) {
    return {(screen.width - width) / 2, (screen.height - height) / 2, width, height};
}

TEST(FarrowdaleEndToEnd, WindowScreenshotSwapAndClose) {
    Program program(Program::Environment{});
    ASSERT_TRUE(program.Started());
    const std::string id = FindGameWindow();
    ASSERT_FALSE(id.empty()) << "no window";
    const Rect screen = ScreenRect();
    EXPECT_EQ(WaitForWindowRect(id, screen), screen) << "full screen covers the screen";

    ASSERT_EQ(std::system(("xdotool windowfocus " + id + " key F7").c_str()), 0);
    std::vector<std::string> shots;
    for (int i = 0; i < 100 && shots.empty(); ++i) {
        Sleep(100);
        shots = Screenshots(program.Directory().Path());
    }
    ASSERT_EQ(shots.size(), 1u) << "no screenshot";
    Sleep(200);
    const std::string bytes = ReadWholeFile(shots[0]);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(Le32(bytes, 18), 800u);
    EXPECT_EQ(Le32(bytes, 22), 600u);
    EXPECT_EQ(bytes.size(), 54u + 800u * 600u * 3u);

    // Without a window manager nobody else places the window: it must lie wholly on the screen.
    ASSERT_EQ(std::system(("xdotool windowfocus " + id + " key F8").c_str()), 0);
    const Rect centred = Centred(screen, 800, 600);
    EXPECT_EQ(WaitForWindowRect(id, centred), centred) << "the window is centred";
    ASSERT_EQ(std::system(("xdotool windowfocus " + id + " key F8").c_str()), 0);
    EXPECT_EQ(WaitForWindowRect(id, screen), screen) << "full screen again";
    int status = 0;
    ASSERT_FALSE(program.Ended(status, 100)) << "the program ended early";
    ExpectCleanEnd(program);
}

TEST(FarrowdaleEndToEnd, WithoutAWindowSystemItEndsAtOnceWithItsMessage) {
    // A display number no server answers on.
    std::string display;
    struct stat info {};
    for (int number = 90; number < 200 && display.empty(); ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (stat(socket.c_str(), &info) != 0 && stat(lock.c_str(), &info) != 0) {
            display = ":" + std::to_string(number);
        }
    }
    ASSERT_FALSE(display.empty());
    struct Case {
        const char* name;
        const char* driver;
    };
    const Case cases[] = {
        {"the window system it finds", nullptr},
        {"X11 asked for", "x11"},
    };
    for (const Case& c : cases) {
        Program program({{"DISPLAY", display.c_str()},
                         {"WAYLAND_DISPLAY", nullptr},
                         {"SDL_VIDEODRIVER", c.driver}});
        ASSERT_TRUE(program.Started()) << c.name;
        int status = 0;
        ASSERT_TRUE(program.Ended(status, 10000)) << c.name << ": still running";
        EXPECT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_NE(WEXITSTATUS(status), 0) << c.name;
        const std::string errors = program.Errors();
        EXPECT_NE(errors.find("Cannot open the game's window: no window system found"),
                  std::string::npos)
            << c.name << ": " << errors;
        ExpectNoSanitizerReport(errors);
    }
}

TEST(FarrowdaleEndToEnd, FullScreenLargerThanTheScreenIsShownWhole) {
    const XServer server("640x480x24");
    ASSERT_FALSE(server.Display().empty()) << "no X server of its own";
    Program program(Program::Environment{{"DISPLAY", server.Display().c_str()}});
    ASSERT_TRUE(program.Started());
    const std::string id = FindGameWindow(server.Display());
    ASSERT_FALSE(id.empty()) << "no window";
    const Rect screen{0, 0, 640, 480};
    ASSERT_EQ(ScreenRect(server.Display()), screen);
    EXPECT_EQ(WaitForWindowRect(id, screen, server.Display()), screen);
    ExpectCleanEnd(program);
}

// Without a sound device the game says so in one line, and nothing else reaches standard error:
// neither the sound library nor the ALSA library below it adds its own complaints, whether the
// library is told of no back end or searches its back ends itself (no card, no sound server).
// The tests' setting that keeps frames from waiting for the display is left out, as the driver
// names it on standard error.
TEST(FarrowdaleEndToEnd, WithoutASoundDeviceItSaysSoOnceAndRunsSilent) {
    const Program::Environment environments[] = {
        {{"ALSOFT_DRIVERS", "no-such-driver"}, {"vblank_mode", nullptr}},
        {{"ALSOFT_DRIVERS", nullptr},
         {"ALSOFT_LOGLEVEL", nullptr},
         {"ALSA_CARD", "farrowdale-no-such-card"},
         {"PULSE_SERVER", "unix:/nonexistent/farrowdale"},
         {"vblank_mode", nullptr}},
    };
    for (const Program::Environment& environment : environments) {
        SCOPED_TRACE(environment.front().second ? environment.front().second : "all back ends");
        Program program(environment);
        ASSERT_TRUE(program.Started());
        ASSERT_FALSE(FindGameWindow().empty()) << "no window";
        Sleep(1000);
        int status = 0;
        ASSERT_FALSE(program.Ended(status, 100)) << "the program ended early";
        ExpectCleanEnd(program);
        EXPECT_EQ(program.Errors(), "no sound device: running silent\n");
    }
}

}  // namespace
