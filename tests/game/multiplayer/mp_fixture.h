#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/multiplayer/mp_limits.h"
#include "game/multiplayer/mp_recipient.h"
#include "game/stage/difficulty.h"
#include "net/net_shared_object.h"
#include "net/net_socket.h"
#include "tests/game/core/game_engine_test.h"
#include "tests/net/net_test_support.h"

namespace mptest {

using nettest::Bytes;

// Where the recipient's level stands, as far as the messages ask: no level, its countdown, the
// ride (its end text included), its end waiting for the game object, and the level the game
// object has taken the end of, still loaded behind the menus.
enum class Phase { kMenus, kCountdown, kRunning, kEnded, kOver };

// A recipient with 17 levels and attack spells 0..8 that writes down what the messages make it
// do. Like the player state it listens to its connection: a close tells it the connection is lost.
class FakeRecipient : public CNetSocketListener, public CMPRecipient {
public:
    static constexpr int32_t kLevelCount = 17;
    static constexpr int32_t kAttackCount = 9;

    void OnClose(CNetSocket* /*socket*/, int /*errorCode*/) override { OnConnectionLost(); }

    int32_t GetLevelCount() const override { return kLevelCount; }
    int32_t GetAttackCount() const override { return kAttackCount; }
    bool IsHost() const override { return host; }
    bool IsCooperative() const override { return cooperative; }
    int32_t GetLevelNumber() const override { return level; }
    bool IsInLevel() const override { return phase != Phase::kMenus; }
    bool IsLevelEnded() const override { return phase == Phase::kEnded; }
    bool IsLevelPlaying() const override {
        return phase == Phase::kCountdown || phase == Phase::kRunning;
    }
    bool IsCountingDown() const override { return phase == Phase::kCountdown; }
    bool HoldsConnection(const CNetSocket& socket) const override { return &socket == connection; }
    CMPShotLimit& GetRemoteShots() override { return remoteShots; }
    CMPLevelStartLimit& GetPartnerLevelStarts() override { return levelStarts; }

    void SetCooperative(bool value) override {
        cooperative = value;
        Write("cooperative", value);
    }
    void MarkNewGame() override { log.push_back("new game"); }
    // The level counts down, as the game's does once it is loaded.
    void StartLevel(int32_t number) override {
        level = number;
        phase = Phase::kCountdown;
        Write("start level", number, "at difficulty", GetCurrentDifficulty());
    }
    void SendGamePrepared() override { log.push_back("prepared"); }
    void SetRemoteCursorPoint(const CGfxVector& point) override {
        Write("cursor", point.x, point.y, point.z);
    }
    // Nothing flies here: no scene.
    const CGfxNode* LaunchRemoteShot(const CGfxVector& origin, const CGfxVector& direction,
                                     int32_t spell) override {
        Write("shot", origin.x, origin.y, origin.z, "along", direction.x, direction.y, direction.z,
              "spell", spell);
        return nullptr;
    }
    void OnRemoteState(int32_t score, float mana, float energy) override {
        Write("state", score, mana, energy);
    }
    void ShowChatLine(const CGfxString& text) override {
        log.push_back(std::string("chat ") + text.GetText());
    }
    void GiveSpell(int32_t spell) override { Write("give spell", spell); }
    void OnConnectionLost() override { log.push_back("connection lost"); }

    bool host = false;
    bool cooperative = false;
    int32_t level = 0;
    Phase phase = Phase::kMenus;
    // The connection it plays over; messages of any other socket it listens to are old news.
    const CNetSocket* connection = nullptr;
    CMPShotLimit remoteShots;
    CMPLevelStartLimit levelStarts;
    std::vector<std::string> log;

private:
    template <class... Parts>
    void Write(const Parts&... parts) {
        std::ostringstream line;
        ((line << parts << ' '), ...);
        std::string text = line.str();
        text.pop_back();
        log.push_back(text);
    }
};

// Two ends of one connection without the operating system; the receiving end belongs to the
// recipient, as a connection handed over by the multiplayer screens does.
class RecipientFixture : public GameEngineTest {
protected:
    void SetUp() override {
        CNetSharedObject::ResetIdCounter();
        m_sender = std::make_unique<nettest::CaptureSocket>();
        NewReceiver();
    }
    void TearDown() override {
        m_sender.reset();
        m_receiver.reset();
    }

    // A fresh connection to the recipient, armed for the first message.
    void NewReceiver() {
        m_receiver = std::make_unique<nettest::CaptureSocket>(&m_recipient);
        m_receiver->QueueReceive(new CNetObject);
    }
    Bytes Send(CNetObject* message) {
        m_sender->QueueSend(message);
        return m_sender->TakeSent();
    }

    FakeRecipient m_recipient;
    std::unique_ptr<nettest::CaptureSocket> m_sender;
    std::unique_ptr<nettest::CaptureSocket> m_receiver;
};

}  // namespace mptest
