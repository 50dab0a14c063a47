#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/session/level_statistics.h"
#include "game/stage/stage.h"
#include "net/net_socket.h"

class CGfxNode;
class CNetArchiveSocket;
class CPlayer;

// Everything about the player that a level changes: score, energy, mana, lives, the spell
// inventory, the difficulty factors, the ride along the camera path, and in a two-player game
// the connection and the partner's values. The play class and so the game object derive from
// it, and hand it to the enemies, shots and powerups as their combat host's player state. In a
// connected game every change of score, energy or mana is sent to the partner at once.
class CPlayerState : public CNetSocketListener, public virtual CStage {
public:
    // Indexed by spell number; 0 belongs to no spell.
    static constexpr int kInventorySize = 11;
    static constexpr float kFullEnergy = 100.0f;
    static constexpr float kFullMana = 100.0f;
    static constexpr int32_t kStartLives = 3;

    // Sends (score, mana, energy) to the partner over the connection as a state update; the
    // multiplayer messages install it. Without one nothing is sent.
    using StateSender =
        std::function<void(CNetArchiveSocket& connection, int32_t score, float mana, float energy)>;
    static void SetStateSender(StateSender sender);

    CPlayerState();
    ~CPlayerState() override;

    void OnConnect(CNetSocket* socket, int errorCode) override;
    void OnAccept(CNetSocket* socket, int errorCode) override;
    void OnClose(CNetSocket* socket, int errorCode) override;

    // Saturates at the ends of the score's range.
    virtual void AddScore(int32_t points, CGfxNode* source);
    virtual void StartLevel(CPlayer* profile, const CString& levelName);
    // The player's own energy moves by delta; it is set to 0 or 100 when GetEnergy leaves 0..100,
    // so in a cooperative game the mean of both players is held there, not the own value.
    virtual void ChangeEnergy(float delta);
    // The same with GetMana, the sum of both players' mana in a cooperative game; running dry
    // drops the current attack spell, and spending never raises the own mana.
    virtual void ChangeMana(float delta);
    virtual void AddLives(int32_t n);
    // With a connection in a cooperative game: the sum of both scores.
    virtual int32_t GetScore() const;
    // With a connection in a cooperative game: the mean of both players' energy.
    virtual float GetEnergy() const;
    // With a connection in a cooperative game: the sum of both players' mana.
    virtual float GetMana() const;
    // The three factors of the current difficulty from the configuration.
    virtual void LoadDifficulty();
    // Nothing here; the game object ends the level.
    virtual void OnConnectionLost();
    // Statistics and clock; with full also score, energy, mana and lives. Always the partner's
    // values and the ride.
    virtual void Reset(bool full);
    virtual void NewGame();

    bool IsConnected() const { return m_connection != nullptr; }
    CNetArchiveSocket* GetConnection() const { return m_connection.get(); }
    // The player state owns the connection until the network game ends or it is lost, and
    // listens to it, so a close reaches OnConnectionLost. A connection held before is closed
    // first.
    void SetConnection(std::unique_ptr<CNetArchiveSocket> connection);
    void CloseConnection();

    CLevelStatistics m_statistics;
    int32_t m_score = 0;
    float m_energy = kFullEnergy;
    float m_mana = kFullMana;
    int32_t m_partnerScore = 0;
    float m_partnerEnergy = 0;
    float m_partnerMana = 0;
    int32_t m_lives = kStartLives;
    int32_t m_levelNumber = 0;
    int32_t m_firstLevel = 0;
    bool m_newGame = true;
    int32_t m_inventory[kInventorySize] = {};
    float m_attackFactor = 1.0f;
    float m_defendBySpellFactor = 1.0f;
    float m_defendByHitFactor = 1.0f;
    float m_pathSpeed = 0;
    float m_pathPosition = 0;
    float m_dodgePhase = 0;
    float m_shakeAmount = 0;
    int32_t m_messageTimer = 0;
    int32_t m_currentAttackSpell = 1;
    int32_t m_selectedShield = 0;
    int32_t m_messageCode = 0;
    bool m_messagePending = false;
    // The profile given to the last StartLevel; not owned.
    CPlayer* m_levelProfile = nullptr;
    bool m_host = false;
    bool m_cooperative = false;
    bool m_peerPrepared = false;
    // The peer of the last connection answered a level start's handshake: it is a partner, not
    // just anyone who connected. A new connection starts without.
    bool m_partnerEstablished = false;

protected:
    void SendState();

private:
    bool IsCooperativeGame() const { return IsConnected() && m_cooperative; }
    void ResetRide();

    // Released at a safe point: the connection may be dropped from inside its own callback.
    SocketPtr<CNetArchiveSocket> m_connection;
};
