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

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

// An X server of its own, for a screen size the shared one does not have.
class XServer {
public:
    explicit XServer(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (m_pid > 0 && poll(&ready, 1, 20000) == 1 && read(fds[0], number, 15) > 0) {
            m_display = ":" + std::string(number, std::string(number).find('\n'));
        }
        close(fds[0]);
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The program in a copy of the demo data, its standard error kept in a file. It chooses its
// window system itself unless the environment given names one; nullptr unsets a variable.
class Program {
public:
    using Environment = std::vector<std::pair<std::string, const char*>>;

    explicit Program(const Environment& environment) : m_errors(m_directory.File("game.err")) {
        const std::string copy = "cp -R '" FARROWDALE_DATA_DIR "/.' '" + m_directory.Path() + "'";
        if (std::system(copy.c_str()) != 0) {
            return;
        }
        m_child = fork();
        if (m_child != 0) {
            return;
        }
        if (chdir(m_directory.Path().c_str()) != 0 ||
            !std::freopen(m_errors.c_str(), "w", stderr)) {
            _exit(127);
        }
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_NO_SIGNAL_HANDLERS");  // the window system's quit request arrives as SIGTERM
        for (const auto& [name, value] : environment) {
            if (value) {
                setenv(name.c_str(), value, 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        execl(FARROWDALE_BINARY, FARROWDALE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    ~Program() {
        if (m_child > 0 && !m_ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_child > 0; }
    const TempDir& Directory() const { return m_directory; }
    std::string Errors() const { return ReadWholeFile(m_errors); }

    // True with the exit status when the program ended within the time.
    bool Ended(int& status, uint32_t milliseconds) {
        m_ended = m_ended || WaitForChild(m_child, status, milliseconds);
        return m_ended;
    }

    // Asks the program to end as the window system would; true with its status when it did.
    bool Terminate(int& status) {
        kill(m_child, SIGTERM);
        return Ended(status, 60000);
    }

private:
    TempDir m_directory;
    std::string m_errors;
    pid_t m_child = -1;
    bool m_ended = false;
};

// Runs xdotool on the given display, or on the test's own when it is empty.
std::string Xdotool(const std::string& display, const std::string& arguments) {
    const std::string prefix = display.empty() ? "" : "DISPLAY=" + display + " ";
    return CommandOutput(prefix + "timeout 60 xdotool " + arguments);
}

std::string FindGameWindow(const std::string& display = "") {
    const std::string windows = Xdotool(display, "search --sync --name '^FarrowDale$'");
    return windows.substr(0, windows.find('\n'));
}

Rect ScreenRect(const std::string& display = "") {
    Rect screen;
    std::sscanf(Xdotool(display, "getdisplaygeometry").c_str(), "%d %d", &screen.width,
                &screen.height);
    return screen;
}

Rect WindowRect(const std::string& window, const std::string& display = "") {
    Rect rect;
    const std::string shell = Xdotool(display, "getwindowgeometry --shell " + window);
    for (const auto& [name, field] : {std::pair{"X=", &rect.x},
                                      {"Y=", &rect.y},
                                      {"WIDTH=", &rect.width},
                                      {"HEIGHT=", &rect.height}}) {
        const size_t at = shell.find(std::string("\n") + name);
        if (at != std::string::npos) {
            *field = std::atoi(shell.c_str() + at + 1 + std::string(name).size());
        }
    }
    return rect;
}

// The window's place once it has settled on the expected one, or the last place seen.
Rect WaitForWindowRect(const std::string& window, const Rect& expected,
                       const std::string& display = "") {
    Rect rect;
    for (int i = 0; i < 50; ++i) {
        rect = WindowRect(window, display);
        if (rect == expected) {
            break;
        }
        Sleep(100);
    }
    return rect;
}

Rect Centred(const Rect& screen, int width, int height) {
    return {(screen.width - width) / 2, (screen.height - height) / 2, width, height};
}

void ExpectNoSanitizerReport(const std::string& errors) {
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

void ExpectCleanEnd(Program& program) {
    int status = 0;
    ASSERT_TRUE(program.Terminate(status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectNoSanitizerReport(program.Errors());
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

TEST(FarrowdaleEndToEnd, WithoutASoundDeviceItSaysSoOnceAndRunsSilent) {
    Program program(Program::Environment{{"ALSOFT_DRIVERS", "no-such-driver"}});
    ASSERT_TRUE(program.Started());
    ASSERT_FALSE(FindGameWindow().empty()) << "no window";
    Sleep(1000);
    int status = 0;
    ASSERT_FALSE(program.Ended(status, 100)) << "the program ended early";
    EXPECT_EQ(Count(program.Errors(), "no sound device: running silent\n"), 1u) << program.Errors();
    ExpectCleanEnd(program);
}

}  // namespace
