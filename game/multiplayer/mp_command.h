#pragma once

#include <cstdint>
#include <utility>

#include "foundation/gfx_vector.h"
#include "net/net_archive_socket.h"
#include "net/net_object.h"
#include "platform/classlib/cstring.h"

class CEnemy;
class CMPRecipient;
class CPlayerState;
class CPowerup;

// The base of the multiplayer messages. A received message runs Execute with the recipient of its
// socket (the game, see mp_recipient.h), arms the connection with the next receiver and goes. A
// message that fails to travel tells the recipient that the connection is lost.
//
// The peer is outside input: each message checks every field while it is decoded, and a value
// the game cannot use fails the decoding, which closes the connection like any other protocol
// error; a level or spell number is checked against the recipient's tables. Execute then ignores
// a message that makes no sense in the recipient's state or role.
class CMPCommand : public CNetObject {
public:
    static const CRuntimeClass classCMPCommand;
    const CRuntimeClass* GetRuntimeClass() const override;

    virtual void Execute(CMPRecipient& recipient);

    void OnReceiveComplete() override;
    void OnError(int errorCode) override;
};

// The host's level start: the joining side starts the same level at the same difficulty and
// game type.
class CMPLoadLevel : public CMPCommand {
public:
    static const CRuntimeClass classCMPLoadLevel;
    // Levels 0..16, difficulties 0..2.
    static constexpr int32_t kLastLevel = 16;
    static constexpr int32_t kLastDifficulty = 2;

    CMPLoadLevel() = default;
    CMPLoadLevel(int32_t level, int32_t difficulty, bool cooperative)
        : m_level(level), m_difficulty(difficulty), m_cooperative(cooperative ? 1 : 0) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    int32_t m_level = 0;
    int32_t m_difficulty = 0;
    uint32_t m_cooperative = 0;
};

// The sender's level is loaded and counting down.
class CMPGamePrepared : public CMPCommand {
public:
    static const CRuntimeClass classCMPGamePrepared;
    const CRuntimeClass* GetRuntimeClass() const override;
    void Execute(CMPRecipient& recipient) override;
};

// The sender's cursor point in the world.
class CMPCursorUpdate : public CMPCommand {
public:
    static const CRuntimeClass classCMPCursorUpdate;
    // Far beyond any level; keeps the projection of a hostile point in range.
    static constexpr float kCoordinateLimit = 1.0e6f;

    CMPCursorUpdate() = default;
    explicit CMPCursorUpdate(const CGfxVector& point) : m_point(point) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    CGfxVector m_point;
};

// A shot the sender fired; the receiver flies the same one as the remote player's.
class CMPShot : public CMPCommand {
public:
    static const CRuntimeClass classCMPShot;

    CMPShot() = default;
    CMPShot(const CGfxVector& origin, const CGfxVector& direction, int32_t spell)
        : m_origin(origin), m_direction(direction), m_spell(spell) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    CGfxVector m_origin;
    CGfxVector m_direction;
    int32_t m_spell = 0;
};

// The sender's score, mana and energy.
class CMPStateUpdate : public CMPCommand {
public:
    static const CRuntimeClass classCMPStateUpdate;

    CMPStateUpdate() = default;
    CMPStateUpdate(int32_t score, float mana, float energy)
        : m_score(score), m_mana(mana), m_energy(energy) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    int32_t m_score = 0;
    float m_mana = 0;
    float m_energy = 0;
};

// An enemy the sender killed; the receiver lets it die without points.
class CMPRemoveEnemy : public CMPCommand {
public:
    static const CRuntimeClass classCMPRemoveEnemy;

    CMPRemoveEnemy() = default;
    explicit CMPRemoveEnemy(CEnemy* enemy) : m_enemy(enemy) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    // Null when the enemy no longer exists on the receiver.
    CEnemy* m_enemy = nullptr;
};

// A powerup the sender took; the receiver removes it without reward.
class CMPRemovePowerup : public CMPCommand {
public:
    static const CRuntimeClass classCMPRemovePowerup;

    CMPRemovePowerup() = default;
    explicit CMPRemovePowerup(CPowerup* powerup) : m_powerup(powerup) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    // Null when the powerup no longer exists on the receiver.
    CPowerup* m_powerup = nullptr;
};

// A typed chat line, the text alone, whole: the line has no limit of its own, and the receiver
// takes any text one message can carry. What the screen cannot show is cut there.
class CMPChatMessage : public CMPCommand {
public:
    static const CRuntimeClass classCMPChatMessage;
    // The longest text that still fits one message body with its class tag and length prefix.
    static constexpr size_t kMaxLength = CNetDynPacket::kMaxBodySize - 64;

    CMPChatMessage() = default;
    // Only a text beyond what one message carries is cut, so the partner never refuses it.
    explicit CMPChatMessage(CString text) : m_text(std::move(text)) {
        if (m_text.size() > kMaxLength) {
            m_text.resize(kMaxLength);
        }
    }
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    CString m_text;
};

// A spell the sender picked up in a cooperative game; the receiver gets a charge too.
class CMPGiveSpell : public CMPCommand {
public:
    static const CRuntimeClass classCMPGiveSpell;
    static constexpr int32_t kFirstSpell = 1;
    static constexpr int32_t kLastSpell = 10;

    CMPGiveSpell() = default;
    explicit CMPGiveSpell(int32_t spell) : m_spell(spell) {}
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    void Execute(CMPRecipient& recipient) override;

    int32_t m_spell = 0;
};

// Queues a new message on the player state's connection; without a working connection no message
// is made.
template <class Message, class... Args>
void SendToPartner(CPlayerState& state, Args&&... args);

// The connection of the player state, or null when there is none or it is lost.
CNetArchiveSocket* PartnerConnection(CPlayerState& state);

// The player state's sender of its score, mana and energy.
void SendStateUpdate(CNetArchiveSocket& connection, int32_t score, float mana, float energy);

template <class Message, class... Args>
void SendToPartner(CPlayerState& state, Args&&... args) {
    if (CNetArchiveSocket* connection = PartnerConnection(state)) {
        connection->QueueSend(new Message(std::forward<Args>(args)...));
    }
}
