// Two games on one machine, each under an X server of its own, play over 127.0.0.1 on a port the
// test chose. The host makes a profile and waits; a plain client connects and closes first, and
// the host waits again. The joiner types the address and connects; the host leaves, and the
// joiner's list says so; both come back, the host chooses a cooperative game and its first level,
// which starts on the joiner too (its server list closes and writes the address it typed). The
// joiner stops drawing frames for longer than any idle time, and the level goes on. Then the
// joiner ends: the host loses the connection, returns to the menus over the moving background
// ride and plays a second level alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/posix/clock.h"
#include "tests/net/net_loopback_support.h"
#include "tests/support/child_process.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_program.h"

namespace {

class Player {
public:
    Player(const std::string& port)
        : m_program(Program::Environment{{"DISPLAY", m_server.Display().c_str()},
                                         {"FARROWDALE_GAME_PORT", port.c_str()}}) {}

    bool Start() {
        if (m_server.Display().empty() || !m_program.Started()) {
            return false;
        }
        m_window = FindGameWindow(m_server.Display());
        return !m_window.empty() &&
               MenuStands(m_server.Display(), m_window, m_program.Directory().Path());
    }
    void Keys(const std::string& keys) { PressKeys(m_server.Display(), m_window, keys); }
    void Type(const std::string& text) {
        Xdotool(m_server.Display(), "windowfocus " + m_window + " type --delay 150 " + text);
    }
    std::optional<platform::Image> Shot() {
        return ScreenshotAfter(m_server.Display(), m_window, m_program.Directory().Path(), "");
    }
    // The file once it holds something, or empty after the time.
    std::string WaitForFile(const std::string& name, uint32_t milliseconds) {
        std::string bytes;
        for (uint32_t waited = 0; waited < milliseconds && bytes.empty(); waited += 100) {
            Sleep(100);
            bytes = ReadWholeFile(m_program.Directory().File(name));
        }
        return bytes;
    }
    void RemoveFile(const std::string& name) {
        std::remove(m_program.Directory().File(name).c_str());
    }
    Program& GetProgram() { return m_program; }

private:
    XServer m_server{"800x600x24"};
    Program m_program;
    std::string m_window;
};

// The states the system lists for the TCP sockets of this machine whose own port is the given
// one: "0A" listening, "01" connected.
std::vector<std::string> SocketStates(uint32_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ":%04X", port);
    std::vector<std::string> states;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local.size() > 5 && local.compare(local.size() - 5, 5, suffix) == 0) {
            states.push_back(state);
        }
    }
    return states;
}

bool HasSocketIn(uint32_t port, const std::string& state) {
    const std::vector<std::string> states = SocketStates(port);
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Whether the condition came true within the time.
bool WaitFor(const std::function<bool()>& done, uint32_t milliseconds) {
    for (uint32_t waited = 0; !done(); waited += 100) {
        if (waited >= milliseconds) {
            return false;
        }
        Sleep(100);
    }
    return true;
}

constexpr const char* kListening = "0A";
constexpr const char* kConnected = "01";

TEST(MultiplayerEndToEnd, HostAndJoinerStartTheSameLevel) {
    uint32_t port = 0;
    {
        nettest::Host probe;
        port = probe.port;
    }
    Player host(std::to_string(port));
    Player joiner(std::to_string(port));
    host.RemoveFile("localhighscore.data");
    ASSERT_TRUE(host.Start()) << "no host window";
    ASSERT_TRUE(joiner.Start()) << "no joiner window";

    // The host: a profile "Ann" (the world choice needs one), back to the main menu, then
    // multiplayer and create arena.
    host.Keys("Return Return");
    host.Type("Ann");
    host.Keys("Down Return Escape");
    host.Keys("Down Return Return");
    ASSERT_TRUE(WaitFor([&] { return HasSocketIn(port, kListening); }, 10000)) << "not waiting";

    // A plain client connects and closes: the host took it, and waits on its port again.
    {
        nettest::RawPeer plain(port);
        ASSERT_TRUE(plain.connected);
        plain.FinishWriting();
        EXPECT_TRUE(WaitFor([&] { return plain.IsClosedByHost(); }, 10000));
    }
    ASSERT_TRUE(WaitFor([&] { return HasSocketIn(port, kListening); }, 10000))
        << "the host did not wait again after a plain client";

    // The joiner: multiplayer, join arena, the address, Enter.
    joiner.Keys("Down Return Down Return");
    joiner.Type("127.0.0.1");
    joiner.Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return HasSocketIn(port, kConnected); }, 10000)) << "not joined";
    Sleep(1000);

    // The host leaves the game type for the main menu: the joiner's list no longer stands on
    // "connected", so a key shows its items and Escape leaves it, which writes its address cache.
    host.Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return !HasSocketIn(port, kConnected); }, 10000));
    Sleep(1000);
    joiner.Keys("x Escape");
    EXPECT_EQ(joiner.WaitForFile("ipcache.data", 10000).size(), 14u)
        << "the joiner stayed on \"connected\" after the host left";
    joiner.RemoveFile("ipcache.data");

    // Both come back: the host waits again, the joiner types the address again.
    host.Keys("Down Return Return");
    ASSERT_TRUE(WaitFor([&] { return HasSocketIn(port, kListening); }, 10000));
    joiner.Keys("Down Return");
    joiner.Type("127.0.0.1");
    joiner.Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return HasSocketIn(port, kConnected); }, 10000)) << "not joined";
    Sleep(1000);
    // The host has accepted and shows the game type: cooperative, easy, the first world and its
    // first level.
    host.Keys("Down Return");
    host.Keys("Return Return Return");

    const std::string cache = joiner.WaitForFile("ipcache.data", 60000);
    EXPECT_EQ(cache, std::string("\x09"
                                 "127.0.0.1\0\0\0\0",
                                 14))
        << "the joiner's server list did not close for the host's level";

    // Once the level runs the joiner draws no frame for longer than any idle timeout; the
    // connection, and with it the level, goes on.
    Sleep(6000);
    joiner.GetProgram().Signal(SIGSTOP);
    Sleep(8000);
    joiner.GetProgram().Signal(SIGCONT);
    Sleep(2000);
    EXPECT_TRUE(HasSocketIn(port, kConnected)) << "the level ended while the joiner was stopped";

    // The joiner goes away in the level: the host's level ends with the lost connection; a key
    // closes its statistics and the main menu follows over the moving background ride. A second
    // level then plays alone and ends from the in-game menu, which writes the local highscores.
    int status = 0;
    ASSERT_TRUE(joiner.GetProgram().Terminate(status));
    Sleep(8000);
    host.Keys("Return");
    Sleep(2000);
    const std::optional<platform::Image> first = host.Shot();
    Sleep(1500);
    const std::optional<platform::Image> second = host.Shot();
    ASSERT_TRUE(first && second) << "no screenshots of the main menu";
    EXPECT_GT(DifferingPixels(*first, *second), 1000u) << "the menu's background stands still";
    host.Keys("Return Down Down Down Return Return Return Return");
    Sleep(3000);
    host.Keys("Escape Up Return");
    EXPECT_EQ(host.WaitForFile("localhighscore.data", 20000).size(), 270u)
        << "the second level did not end from the in-game menu";

    ExpectCleanEnd(host.GetProgram());
    ExpectNoSanitizerReport(joiner.GetProgram().Errors());
}

}  // namespace
