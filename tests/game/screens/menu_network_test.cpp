#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/generators/net_stream.h"
#include "game/files/address_cache.h"
#include "game/multiplayer/game_port.h"
#include "game/multiplayer/mp_command.h"
#include "game/screens/menu_arena.h"
#include "game/screens/menu_game_type.h"
#include "game/screens/menu_level_end.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_server_list.h"
#include "game/screens/menu_wait_player.h"
#include "gfx/gui/gui_edit_field.h"
#include "tests/game/screens/network_game_fixture.h"
#include "tests/net/net_loopback_support.h"
#include "tests/support/fake_clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kDown = 40;

Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Entry(const std::string& text) {
    Bytes bytes{uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Cache(const std::vector<std::string>& entries) {
    Bytes bytes;
    for (const std::string& entry : entries) {
        const Bytes one = Entry(entry);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// The multiplayer screens on the headless game object; the game's port is one the test chose.
class NetworkMenuTest : public mptest::GameFixture {
public:
    void SetUp() override {
        mptest::GameFixture::SetUp();
        m_host = std::make_unique<nettest::Host>();
        ASSERT_TRUE(m_host->listening_ok);
        SetPort(m_host->port);
    }
    void TearDown() override {
        m_host.reset();
        unsetenv(kGamePortVariable);
        mptest::GameFixture::TearDown();
    }
    static void SetPort(uint32_t port) {
        setenv(kGamePortVariable, std::to_string(port).c_str(), 1);
    }

    void Key(uint32_t code, uint32_t character = 0) { m_game->OnKeyDown(code, character); }
    void Type(const std::string& text) {
        for (char c : text) {
            Key(uint32_t(uint8_t(c)), uint32_t(uint8_t(c)));
        }
    }
    template <class T>
    T* ScreenAs() const {
        return dynamic_cast<T*>(m_game->GetScreen());
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        auto* screen = dynamic_cast<CGuiScreen*>(m_game->GetScreen());
        for (int32_t i = 0; screen && i < screen->GetWidgetCount(); ++i) {
            items.push_back(static_cast<CGuiButton*>(screen->GetWidget(i))->GetLabel()->GetText());
        }
        return items;
    }
    std::string CacheFile() const { return m_dir.Path() + "/" + CAddressCache::kFileName; }
    // Opens the server list and focuses the edit field after the cached entries.
    CMenuServerList* OpenServerList() {
        m_game->ShowScreen(CMainStage::kScreenServerList);
        auto* list = ScreenAs<CMenuServerList>();
        if (list) {
            list->SetFocus(list->GetWidgetCount() - 2);
        }
        return list;
    }

    // A port nobody listens on, made the game's.
    uint32_t FreePort() {
        m_host.reset();
        uint32_t port = 0;
        {
            nettest::Host probe;
            port = probe.port;
        }
        SetPort(port);
        return port;
    }
    // Pump passes and the game's frames until the condition holds; false after ten seconds.
    bool RunUntil(const std::function<bool()>& done) {
        return nettest::PumpUntil([&] {
            m_game->OnFrame();
            return done();
        });
    }
    // The game as the joining side in its level, whose partner has answered the level start, on
    // a connection whose sends are written down.
    nettest::CaptureSocket& PlayWithPartner(bool host) {
        auto* connection = new nettest::CaptureSocket();
        m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
        m_game->m_host = host;
        m_game->StartLevel(0);
        m_game->SendGamePrepared();
        EXPECT_TRUE(m_game->m_partnerEstablished);
        m_game->SetLevelPhase(LevelPhase::kRunning);
        return *connection;
    }
    // The level's end text has stood: the statistics, then a key.
    void EndTheLevel() {
        m_game->m_pathFinished = true;
        m_game->SetLevelPhase(LevelPhase::kEnding);
        m_game->m_levelEndTime = 3000;
        m_game->OnFrame();
        m_game->OnFrame();
        ASSERT_EQ(m_game->GetLevelPhase(), LevelPhase::kWaitingForKey);
        Key('x', 'x');
        m_game->OnFrame();
    }

    std::unique_ptr<nettest::Host> m_host;
};

}  // namespace

TEST_F(NetworkMenuTest, ArenaLeadsToHostingJoiningOrBack) {
    struct Case {
        int32_t command;
        std::function<bool(NetworkMenuTest&)> opened;
    };
    const Case cases[] = {
        {0x201, [](NetworkMenuTest& t) { return t.ScreenAs<CMenuWaitPlayer>() != nullptr; }},
        {0x202, [](NetworkMenuTest& t) { return t.ScreenAs<CMenuServerList>() != nullptr; }},
        {0, [](NetworkMenuTest& t) { return t.ScreenAs<CMenuMain>() != nullptr; }},
        {-1, [](NetworkMenuTest& t) { return t.ScreenAs<CMenuMain>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_game->ShowScreen(CMainStage::kScreenArena);
        ASSERT_NE(ScreenAs<CMenuArena>(), nullptr);
        EXPECT_EQ(Items(), (std::vector<std::string>{"createarena", "joinarena", "back"}));
        m_game->GetScreen()->Command(c.command);
        EXPECT_TRUE(c.opened(*this));
    }
}

TEST_F(NetworkMenuTest, GameTypeSetsTheFlagAndEscapeEndsTheNetworkGame) {
    for (int32_t id : {0, 1}) {
        m_game->ShowScreen(CMainStage::kScreenGameType);
        auto* type = ScreenAs<CMenuGameType>();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetOwner(), nullptr);
        type->Command(id);
        EXPECT_EQ(m_game->m_cooperative, id == 1);
    }
    m_game->SetConnection(std::make_unique<CNetArchiveSocket>(
        nullptr, CNetArchiveSocket::kObjectTableSize, CNetArchiveSocket::kClassTableSize));
    m_game->ShowScreen(CMainStage::kScreenGameType);
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_FALSE(m_game->IsConnected());
}

// The host listens on the chosen port, hands the accepted connection to the player state and
// opens the game type; the joiner's first message arrives.
TEST_F(NetworkMenuTest, WaitScreenAcceptsAPlayer) {
    m_host.reset();
    uint32_t port = 0;
    {
        nettest::Host probe;
        port = probe.port;
    }
    SetPort(port);
    m_game->ShowScreen(CMainStage::kScreenArena);
    m_game->GetScreen()->Command(0x201);
    auto* wait = ScreenAs<CMenuWaitPlayer>();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsListening());
    EXPECT_EQ(Items(), (std::vector<std::string>{"waitingforplayer", "back"}));

    nettest::Joiner joiner(port);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsConnected(); }));
    EXPECT_TRUE(m_game->m_host);
    EXPECT_NE(ScreenAs<CMenuGameType>(), nullptr);
    EXPECT_EQ(m_game->GetConnection()->GetListener(), m_game.get());

    m_game->StartLevel(2);
    m_game->m_cooperative = true;
    joiner.socket->QueueSend(new CMPGiveSpell(4));
    ASSERT_TRUE(nettest::PumpUntil(
        [&] { return !m_game->log.empty() && m_game->log.back() == "give spell 4"; }));

    // The joiner goes away: the host learns it as a lost connection.
    joiner.socket.reset();
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->m_connectionLost; }));
}

TEST_F(NetworkMenuTest, WaitScreenBackAndEscapeReturnToTheArenaAndStopListening) {
    for (uint32_t key : {kEnter, kEscape}) {
        m_game->ShowScreen(CMainStage::kScreenWaitPlayer);
        if (key == kEnter) {
            Key(kDown);
        }
        Key(key);
        EXPECT_NE(ScreenAs<CMenuArena>(), nullptr) << key;
    }
}

// The joiner connects to the host on the chosen port, keeps "connected" on screen, and the
// host's level start begins the same level, which closes the list and writes the cache.
TEST_F(NetworkMenuTest, ServerListConnectsAndTheHostStartsTheLevel) {
    CMenuServerList* list = OpenServerList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(), (std::vector<std::string>{"newserver:", "back"}));
    Type("127.0.0.1");
    Key(kEnter);
    EXPECT_TRUE(list->IsConnectStarted());
    EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "connecting");
    EXPECT_TRUE(list->GetBackLabel()->IsVisible());
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsConnected() && m_host->Connected(); }));
    EXPECT_FALSE(m_game->m_host);
    EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "connected");
    EXPECT_EQ(list->GetConnection(), nullptr);
    // Other keys do nothing while connected.
    Key(kDown);
    Key('a', 'a');
    EXPECT_EQ(ScreenAs<CMenuServerList>(), list);

    m_host->connection->QueueSend(new CMPLoadLevel(5, 2, true));
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsInLevel(); }));
    EXPECT_EQ(m_game->m_levelNumber, 5);
    EXPECT_TRUE(m_game->m_cooperative);
    EXPECT_EQ(m_game->GetScreen(), nullptr);
    EXPECT_EQ(ReadFile(CacheFile()), Cache({"127.0.0.1", "", "", "", ""}));
}

// The partner of an earlier connection went away while the list showed "connected"; a new
// connection made from the same list still carries the next level.
TEST_F(NetworkMenuTest, AnEarlierLossDoesNotEndTheNextConnection) {
    CMenuServerList* list = OpenServerList();
    Type("127.0.0.1");
    Key(kEnter);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsConnected() && m_host->Connected(); }));
    m_host = std::make_unique<nettest::Host>();
    SetPort(m_host->port);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->m_connectionLost; }));
    Key(kEscape);
    list->SetFocus(0);
    Key(kEnter);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_host->Connected(); }));
    ASSERT_TRUE(nettest::PumpUntil([&] { return !m_game->m_connectionLost; }));
    m_host->connection->QueueSend(new CMPLoadLevel(1, 0, false));
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsInLevel(); }));
    EXPECT_TRUE(m_game->IsConnected());
    EXPECT_FALSE(m_game->GetConnection()->IsConnectionLost());
}

// An address that does not resolve (the empty one) fails at once; a refused connection fails in the
// connect event, which leaves the attempt started, so the first Escape after it only cancels.
TEST_F(NetworkMenuTest, ServerListReportsAFailureUntilTheNextKey) {
    struct Case {
        const char* name;
        std::string typed;
        bool started;
    };
    m_host.reset();
    uint32_t closedPort = 0;
    {
        nettest::Host probe;
        closedPort = probe.port;
    }
    SetPort(closedPort);
    const Case cases[] = {{"empty address", "", false}, {"nobody listening", "127.0.0.1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuServerList* list = OpenServerList();
        Type(c.typed);
        Key(kEnter);
        ASSERT_TRUE(nettest::PumpUntil([&] { return list->IsErrorShown(); }));
        EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "connecterror");
        EXPECT_EQ(list->IsConnectStarted(), c.started);
        // The failed socket was replaced by a fresh one for the next attempt.
        ASSERT_NE(list->GetConnection(), nullptr);
        EXPECT_FALSE(list->GetConnection()->IsConnectionLost());
        Key('x', 'x');
        EXPECT_FALSE(list->IsErrorShown());
        EXPECT_FALSE(list->GetBackLabel()->IsVisible());
        Key(kEscape);
        if (c.started) {
            EXPECT_EQ(ScreenAs<CMenuServerList>(), list) << "the first Escape cancels";
            EXPECT_FALSE(list->IsConnectStarted());
            Key(kEscape);
        }
        EXPECT_NE(ScreenAs<CMenuArena>(), nullptr);
    }
    EXPECT_FALSE(m_game->IsConnected());

    // A second attempt after the failures connects like the first.
    m_host = std::make_unique<nettest::Host>();
    SetPort(m_host->port);
    CMenuServerList* list = OpenServerList();
    list->SetFocus(0);
    Key(kEnter);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_game->IsConnected(); }));
}

TEST_F(NetworkMenuTest, CancellingAnAttemptShowsTheItemsAgain) {
    CMenuServerList* list = OpenServerList();
    Type("127.0.0.1");
    Key(kEnter);
    ASSERT_TRUE(list->IsConnectStarted());
    Key(kEscape);
    EXPECT_EQ(ScreenAs<CMenuServerList>(), list);
    EXPECT_FALSE(list->IsConnectStarted());
    EXPECT_FALSE(list->GetBackLabel()->IsVisible());
    EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "");
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuArena>(), nullptr);
}

// The cache file: what the list offers, and what it holds after typing or choosing.
TEST_F(NetworkMenuTest, AddressCacheVectors) {
    struct Case {
        const char* name;
        // Null: no file.
        const Bytes* before;
        std::vector<std::string> items;
        std::function<void(NetworkMenuTest&)> action;
        Bytes after;
    };
    const Bytes full = Cache({"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"});
    const Bytes truncated(full.begin(), full.end() - 3);
    const Bytes withGaps = Cache({"first", "", "third", "", ""});
    // An entry of 300 characters takes the archive's longer length prefix.
    Bytes overlong = {0xFF, 0x2C, 0x01};
    overlong.insert(overlong.end(), 300, 'h');
    const Bytes rest = Cache({"x", "", "", ""});
    overlong.insert(overlong.end(), rest.begin(), rest.end());
    const auto typeAndEnter = [](const std::string& text) {
        return [text](NetworkMenuTest& t) {
            t.Type(text);
            t.Key(kEnter);
        };
    };
    const auto choose = [](int32_t index) {
        return [index](NetworkMenuTest& t) {
            auto* list = t.ScreenAs<CMenuServerList>();
            list->SetFocus(index);
            t.Key(kEnter);
        };
    };
    const std::vector<Case> cases = {
        {"missing file",
         nullptr,
         {"newserver:", "back"},
         typeAndEnter("127.0.0.7"),
         Cache({"127.0.0.7", "", "", "", ""})},
        {"truncated file",
         &truncated,
         {"newserver:", "back"},
         [](NetworkMenuTest&) {},
         Cache({"", "", "", "", ""})},
        {"typing shifts the entries down",
         &full,
         {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "newserver:", "back"},
         typeAndEnter("127.0.0.8"),
         Cache({"127.0.0.8", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})},
        {"a typed copy of an entry keeps both",
         &full,
         {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "newserver:", "back"},
         typeAndEnter("127.0.0.4"),
         Cache({"127.0.0.4", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})},
        {"choosing an entry keeps the order",
         &full,
         {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "newserver:", "back"},
         choose(3),
         full},
        {"empty entries show no button",
         &withGaps,
         {"first", "third", "newserver:", "back"},
         typeAndEnter(""),
         Cache({"", "first", "", "third", ""})},
        {"an entry longer than a typed address is written back whole",
         &overlong,
         {std::string(300, 'h'), "x", "newserver:", "back"},
         [](NetworkMenuTest&) {},
         overlong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(CacheFile());
        if (c.before) {
            WriteFile(CacheFile(), *c.before);
        }
        ASSERT_NE(OpenServerList(), nullptr);
        EXPECT_EQ(Items(), c.items);
        c.action(*this);
        m_game->ShowScreen(CMainStage::kScreenMain);
        EXPECT_EQ(ReadFile(CacheFile()), c.after);
    }
    // Only the cache itself is left in the folder, and the truncated file it replaced kept beside
    // it: the writes went through renamed files.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        files += entry.path().filename().string().find("ipcache") != std::string::npos;
    }
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(ReadFile(CacheFile() + ".damaged"), truncated);
}

TEST(GamePort, TheEnvironmentMovesItOnlyToAPortNumber) {
    const std::pair<const char*, uint32_t> cases[] = {
        {nullptr, 8735}, {"", 8735},   {"4000", 4000}, {"65535", 65535}, {"0", 8735},
        {"65536", 8735}, {"-1", 8735}, {"12ab", 8735}, {" 80", 8735},    {"999999999999", 8735},
    };
    for (const auto& [value, port] : cases) {
        if (value) {
            setenv(kGamePortVariable, value, 1);
        } else {
            unsetenv(kGamePortVariable);
        }
        EXPECT_EQ(GetGamePort(), port) << (value ? value : "unset");
    }
    unsetenv(kGamePortVariable);
}

// A peer that the host accepted but that goes, fails or says what the wire format refuses before
// it has answered a level start was no partner: the host waits on its port again, and a real
// joiner then gets the seat.
TEST_F(NetworkMenuTest, APeerThatGoesBeforeTheLevelStartsLeavesTheHostWaiting) {
    struct Case {
        const char* name;
        bool levelStarted;
        std::function<void(std::unique_ptr<nettest::RawPeer>&)> leave;
    };
    const Case cases[] = {
        {"closes in the game type", false,
         [](std::unique_ptr<nettest::RawPeer>& peer) { peer.reset(); }},
        {"resets in the game type", false,
         [](std::unique_ptr<nettest::RawPeer>& peer) { peer->Reset(); }},
        {"sends garbage in the game type", false,
         [](std::unique_ptr<nettest::RawPeer>& peer) {
             peer->Write(nettest::Frame(datagen::NetBodyByName("NoSuchClass", {})));
         }},
        {"sends an endless length in the game type", false,
         [](std::unique_ptr<nettest::RawPeer>& peer) {
             peer->Write({0xFF, 0xFF, 0xFF, 0x7F});
         }},
        {"closes while the level start waits for it", true,
         [](std::unique_ptr<nettest::RawPeer>& peer) { peer.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t port = FreePort();
        m_game->ShowScreen(CMainStage::kScreenWaitPlayer);
        auto peer = std::make_unique<nettest::RawPeer>(port);
        ASSERT_TRUE(peer->connected);
        ASSERT_TRUE(RunUntil([&] { return ScreenAs<CMenuGameType>() != nullptr; }));
        if (c.levelStarted) {
            m_game->StartLevel(0);
            ASSERT_TRUE(m_game->IsCountingDown());
        }
        c.leave(peer);
        ASSERT_TRUE(RunUntil([&] { return ScreenAs<CMenuWaitPlayer>() != nullptr; }));
        EXPECT_TRUE(ScreenAs<CMenuWaitPlayer>()->IsListening());
        EXPECT_FALSE(m_game->IsConnected());
        EXPECT_FALSE(m_game->IsInLevel());
        EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
        EXPECT_TRUE(m_game->GetBorder()->IsVisible());

        nettest::Joiner joiner(port);
        ASSERT_TRUE(RunUntil([&] { return ScreenAs<CMenuGameType>() != nullptr; }));
        ASSERT_TRUE(m_game->IsConnected());
        EXPECT_FALSE(m_game->m_connectionLost);
        m_game->StartLevel(1);
        joiner.socket->QueueSend(new CMPGamePrepared);
        ASSERT_TRUE(RunUntil([&] { return m_game->m_partnerEstablished; }));
        EXPECT_TRUE(m_game->IsInLevel());
        m_game->ShowScreen(CMainStage::kScreenEndGame);
    }
}

// A peer that never answers the level start is let go once the answer is long overdue; a partner
// that has answered is never timed out for silence.
TEST_F(NetworkMenuTest, OnlyAnUnansweredLevelStartTimesOut) {
    const uint32_t port = FreePort();
    m_game->ShowScreen(CMainStage::kScreenWaitPlayer);
    nettest::RawPeer silent(port);
    ASSERT_TRUE(RunUntil([&] { return ScreenAs<CMenuGameType>() != nullptr; }));
    FakeClock clock(1000);
    m_game->StartLevel(0);
    const auto passSeconds = [&](uint32_t seconds) {
        for (uint32_t i = 0; i < seconds; ++i) {
            clock.Advance(1000);
            nettest::PumpPasses(1);
            m_game->OnFrame();
        }
    };
    passSeconds(CMainStage::kAnswerTimeoutMs / 1000 - 1);
    EXPECT_TRUE(m_game->IsConnected());
    passSeconds(2);
    EXPECT_NE(ScreenAs<CMenuWaitPlayer>(), nullptr);
    EXPECT_FALSE(m_game->IsConnected());

    nettest::Joiner joiner(port);
    ASSERT_TRUE(RunUntil([&] { return ScreenAs<CMenuGameType>() != nullptr; }));
    m_game->StartLevel(0);
    joiner.socket->QueueSend(new CMPGamePrepared);
    ASSERT_TRUE(RunUntil([&] { return m_game->m_partnerEstablished; }));
    passSeconds(CMainStage::kAnswerTimeoutMs / 1000 * 2);
    EXPECT_TRUE(m_game->IsConnected());
    EXPECT_FALSE(m_game->m_connectionLost);
    m_game->ShowScreen(CMainStage::kScreenEndGame);
}

// The joiner waiting on "connected" learns that the host went, or that its level start could not
// be taken: the status line says the connection was lost until the next key.
TEST_F(NetworkMenuTest, TheJoinerLeavesConnectedWhenTheHostGoes) {
    struct Case {
        const char* name;
        std::function<void(nettest::Host&)> leave;
    };
    const Case cases[] = {
        {"the host goes", [](nettest::Host& host) { host.connection.reset(); }},
        {"a level start out of range",
         [](nettest::Host& host) { host.connection->QueueSend(new CMPLoadLevel(99, 0, false)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host = std::make_unique<nettest::Host>();
        SetPort(m_host->port);
        CMenuServerList* list = OpenServerList();
        list->SetFocus(0);
        Type("127.0.0.1");
        Key(kEnter);
        ASSERT_TRUE(RunUntil([&] { return m_game->IsConnected() && m_host->Connected(); }));
        c.leave(*m_host);
        ASSERT_TRUE(RunUntil([&] { return list->IsErrorShown(); }));
        EXPECT_EQ(ScreenAs<CMenuServerList>(), list);
        EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "connectionlost");
        EXPECT_FALSE(m_game->IsConnected());
        EXPECT_FALSE(m_game->m_connectionLost);
        Key('x', 'x');
        EXPECT_FALSE(list->IsErrorShown());
        EXPECT_EQ(std::string(list->GetStatusLine()->GetText()), "");
        EXPECT_FALSE(list->GetBackLabel()->IsVisible());
        Key(kEscape);
        EXPECT_NE(ScreenAs<CMenuArena>(), nullptr);
    }
}

// After a played level either side waits on the level-end screen; a lost connection there leads
// to the multiplayer screen over the menu's background ride.
TEST_F(NetworkMenuTest, ALossAtTheLevelEndLeadsToTheMultiplayerScreen) {
    struct Case {
        const char* name;
        bool host;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"the joiner waits for the host", false, {"waitingforserver"}},
        {"the host", true, {"endgame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nettest::CaptureSocket& connection = PlayWithPartner(c.host);
        ASSERT_NO_FATAL_FAILURE(EndTheLevel());
        ASSERT_NE(ScreenAs<CMenuLevelEnd>(), nullptr);
        EXPECT_EQ(Items(), c.items);
        connection.OnError(WSAECONNRESET);
        m_game->OnFrame();
        EXPECT_NE(ScreenAs<CMenuArena>(), nullptr);
        EXPECT_FALSE(m_game->IsConnected());
        EXPECT_FALSE(m_game->IsInLevel());
        EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
        EXPECT_FALSE(m_game->m_connectionLost);
    }
}

// A connection lost in the level ends it with its text and the statistics; then the main menu
// opens over the background ride, as after End game. The chat line closed at the loss.
TEST_F(NetworkMenuTest, AfterALossInTheLevelTheMenuRideRunsAgain) {
    nettest::CaptureSocket& connection = PlayWithPartner(false);
    m_game->GetSettings().m_keyChat = 'T';
    Key('T', 't');
    ASSERT_TRUE(m_game->m_chatTyping);
    connection.OnError(WSAECONNRESET);
    EXPECT_FALSE(m_game->m_chatTyping);
    EXPECT_FALSE(m_game->GetHud().m_chatInputLabel->IsVisible());
    m_game->m_levelEndTime = 3000;
    m_game->OnFrame();
    m_game->OnFrame();
    ASSERT_EQ(m_game->GetLevelPhase(), LevelPhase::kWaitingForKey);
    Key('x', 'x');
    m_game->OnFrame();
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_FALSE(m_game->IsConnected());
    EXPECT_FALSE(m_game->IsInLevel());
    EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
}
