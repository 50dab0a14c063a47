#pragma once

// The whole program under an X server in a copy of the demo data, for the end-to-end tests: an X
// server of its own, the program with its environment, and its window's place through xdotool.
// The test program defines FARROWDALE_BINARY.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gfx/image/image_decoder.h"
#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

// An X server of its own, for a screen size the shared one does not have or for the picture on
// its screen: with a framebuffer directory it keeps its screen there as the file "Xvfb_screen0"
// (XWD, see ReadScreen), which shows the picture as the window system has it.
class XServer {
public:
    explicit XServer(const std::string& screen, const std::string& framebufferDirectory = "") {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            if (framebufferDirectory.empty()) {
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                       "-nolisten", "tcp", static_cast<char*>(nullptr));
            } else {
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                       "-fbdir", framebufferDirectory.c_str(), "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(fds[1]);
        // The number may come in pieces; it is whole at its newline.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char piece[16] = {};
        while (m_pid > 0 && number.find('\n') == std::string::npos && poll(&ready, 1, 20000) == 1) {
            const ssize_t got = read(fds[0], piece, sizeof(piece));
            if (got <= 0) {
                break;
            }
            number.append(piece, static_cast<size_t>(got));
        }
        const size_t end = number.find('\n');
        if (end != std::string::npos && end > 0) {
            m_display = ":" + number.substr(0, end);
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

    // Prepare may change the copy of the data before the program starts.
    explicit Program(const Environment& environment,
                     const std::function<void(const TempDir&)>& prepare = nullptr)
        : m_errors(m_directory.File("game.err")) {
        const std::string copy = "cp -R '" FARROWDALE_DATA_DIR "/.' '" + m_directory.Path() + "'";
        if (std::system(copy.c_str()) != 0) {
            return;
        }
        if (prepare) {
            prepare(m_directory);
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

    // Sends the program a signal (stopping and continuing it, for one).
    void Signal(int signal) { kill(m_child, signal); }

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

// The screen of an X server started with a framebuffer directory, from its file "Xvfb_screen0"
// (XWD, 32 bits a pixel), and the part a rectangle of it covers; nothing when the file is not
// such a picture or the rectangle is not inside it.
inline std::optional<platform::Image> ReadScreen(const std::string& framebuffer, const Rect& part) {
    const std::string xwd = ReadWholeFile(framebuffer);
    if (xwd.size() < 100) {
        return std::nullopt;
    }
    const auto word = [&xwd](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(xwd[at])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(xwd[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(xwd[at + 2])) << 8 |
               static_cast<uint8_t>(xwd[at + 3]);
    };
    const uint32_t width = word(16);
    const uint32_t height = word(20);
    const bool mostFirst = word(28) != 0;
    const uint32_t bytesPerLine = word(48);
    const uint32_t masks[3] = {word(56), word(60), word(64)};
    const size_t pixels = size_t{word(0)} + size_t{word(76)} * 12;
    if (word(44) != 32 || part.x < 0 || part.y < 0 || part.width <= 0 || part.height <= 0 ||
        uint32_t(part.x + part.width) > width || uint32_t(part.y + part.height) > height ||
        bytesPerLine < width * 4 || xwd.size() < pixels + size_t{bytesPerLine} * height) {
        return std::nullopt;
    }
    platform::Image image(static_cast<uint32_t>(part.width), static_cast<uint32_t>(part.height));
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const size_t at = pixels + size_t(part.y + y) * bytesPerLine + size_t(part.x + x) * 4;
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i) {
                const uint32_t byte = static_cast<uint8_t>(xwd[at + (mostFirst ? i : 3 - i)]);
                value = value << 8 | byte;
            }
            uint8_t* out = image.At(x, y);
            for (size_t c = 0; c < 3; ++c) {
                uint32_t mask = masks[c];
                uint32_t channel = value & mask;
                for (; mask != 0 && (mask & 1) == 0; mask >>= 1) {
                    channel >>= 1;
                }
                out[c] = static_cast<uint8_t>(channel);
            }
            out[3] = 255;
        }
    }
    return image;
}

// Runs xdotool on the given display, or on the test's own when it is empty.
inline std::string Xdotool(const std::string& display, const std::string& arguments) {
    const std::string prefix = display.empty() ? "" : "DISPLAY=" + display + " ";
    return CommandOutput(prefix + "timeout 60 xdotool " + arguments);
}

inline std::string FindGameWindow(const std::string& display = "") {
    const std::string windows = Xdotool(display, "search --sync --name '^FarrowDale$'");
    return windows.substr(0, windows.find('\n'));
}

inline Rect ScreenRect(const std::string& display = "") {
    Rect screen;
    std::sscanf(Xdotool(display, "getdisplaygeometry").c_str(), "%d %d", &screen.width,
                &screen.height);
    return screen;
}

inline Rect WindowRect(const std::string& window, const std::string& display = "") {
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
inline Rect WaitForWindowRect(const std::string& window, const Rect& expected,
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

// Sends keys to the window and gives the program time to act on them.
inline void PressKeys(const std::string& display, const std::string& window,
                      const std::string& keys) {
    Xdotool(display, "windowfocus " + window + " key --delay 150 " + keys);
    Sleep(600);
}

// The keys, then F7: the screenshot the program writes into the directory, or nothing when none
// was written in time. Older screenshots are removed first.
inline std::optional<platform::Image> ScreenshotAfter(const std::string& display,
                                                      const std::string& window,
                                                      const std::string& directory,
                                                      const std::string& keys) {
    for (const std::string& old : Screenshots(directory)) {
        std::remove(old.c_str());
    }
    Xdotool(display, "windowfocus " + window + " key --delay 150 " + keys + " F7");
    for (int i = 0; i < 50; ++i) {
        Sleep(100);
        const auto shots = Screenshots(directory);
        if (shots.empty()) {
            continue;
        }
        Sleep(200);
        const std::string bytes = ReadWholeFile(shots[0]);
        return platform::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    return std::nullopt;
}

// Waits until a screenshot can be taken, so the menu stands over the loaded scene.
inline bool MenuStands(const std::string& display, const std::string& window,
                       const std::string& directory) {
    for (int attempt = 0; attempt < 60; ++attempt) {
        PressKeys(display, window, "F7");
        if (!Screenshots(directory).empty()) {
            Sleep(1000);
            return true;
        }
    }
    return false;
}

// The program's standard error holds no sanitizer report.
inline void ExpectNoSanitizerReport(const std::string& errors) {
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

// Ends the program as a session ending would (SIGTERM) and expects a clean exit: status 0 and no
// sanitizer report.
inline void ExpectCleanEnd(Program& program) {
    int status = 0;
    ASSERT_TRUE(program.Terminate(status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectNoSanitizerReport(program.Errors());
}
