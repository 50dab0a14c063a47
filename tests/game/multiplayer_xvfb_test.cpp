// Two games on one machine, each under an X server of its own, play over 127.0.0.1 on a port the
// test chose: the host makes a profile and waits, the joiner types the address and connects, the
// host chooses a cooperative game and its first level, which starts on the joiner too (its
// server list closes and writes the address it typed). Then the joiner ends: the host loses the
// connection, returns to the menus and plays a second level alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/posix/clock.h"
#include "tests/net/net_loopback_support.h"
#include "tests/support/child_process.h"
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
    // The file once it holds something, or empty after the time.
    std::string WaitForFile(const std::string& name, uint32_t milliseconds) {
        std::string bytes;
        for (uint32_t waited = 0; waited < milliseconds && bytes.empty(); waited += 100) {
            Sleep(100);
            bytes = ReadWholeFile(m_program.Directory().File(name));
        }
        return bytes;
    }
    Program& GetProgram() { return m_program; }

private:
    XServer m_server{"800x600x24"};
    Program m_program;
    std::string m_window;
};

TEST(MultiplayerEndToEnd, HostAndJoinerStartTheSameLevel) {
    uint32_t port = 0;
    {
        nettest::Host probe;
        port = probe.port;
    }
    Player host(std::to_string(port));
    Player joiner(std::to_string(port));
    std::remove(host.GetProgram().Directory().File("localhighscore.data").c_str());
    ASSERT_TRUE(host.Start()) << "no host window";
    ASSERT_TRUE(joiner.Start()) << "no joiner window";

    // The host: a profile "Ann" (the world choice needs one), back to the main menu, then
    // multiplayer and create arena.
    host.Keys("Return Return");
    host.Type("Ann");
    host.Keys("Down Return Escape");
    host.Keys("Down Return Return");
    // The joiner: multiplayer, join arena, the address, Enter.
    joiner.Keys("Down Return Down Return");
    joiner.Type("127.0.0.1");
    joiner.Keys("Return");
    Sleep(2000);
    // The host has accepted and shows the game type: cooperative, easy, the first world and its
    // first level.
    host.Keys("Down Return");
    host.Keys("Return Return Return");

    const std::string cache = joiner.WaitForFile("ipcache.data", 60000);
    EXPECT_EQ(cache, std::string("\x09"
                                 "127.0.0.1\0\0\0\0",
                                 14))
        << "the joiner's server list did not close for the host's level";

    // The joiner goes away in the level: the host's level ends with the lost connection; a key
    // closes its statistics and the main menu follows. A second level then plays alone and ends
    // from the in-game menu, which writes the local highscores.
    Sleep(3000);
    int status = 0;
    ASSERT_TRUE(joiner.GetProgram().Terminate(status));
    Sleep(8000);
    host.Keys("Return");
    Sleep(2000);
    host.Keys("Return Down Down Down Return Return Return Return");
    Sleep(3000);
    host.Keys("Escape Up Return");
    EXPECT_EQ(host.WaitForFile("localhighscore.data", 20000).size(), 270u)
        << "the second level did not end from the in-game menu";

    ExpectCleanEnd(host.GetProgram());
    ExpectNoSanitizerReport(joiner.GetProgram().Errors());
}

}  // namespace
