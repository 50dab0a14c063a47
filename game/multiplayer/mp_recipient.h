#pragma once

#include <cstdint>

#include "foundation/gfx_string.h"
#include "foundation/gfx_vector.h"

class CGfxNode;
class CMPLevelStartLimit;
class CMPShotLimit;
class CNetSocket;

// The game as the partner's messages see it: what they read while they are decoded and carried
// out, and all they may do to it. The play class is the recipient; a message finds it as the
// listener of its own socket, since the player state listens to the connection it holds. A
// socket whose listener is no recipient delivers its messages to nobody.
class CMPRecipient {
public:
    virtual ~CMPRecipient() = default;

    // What the peer's numbers are checked against while they are decoded: the levels and the
    // attack spells of the game's tables.
    virtual int32_t GetLevelCount() const = 0;
    virtual int32_t GetAttackCount() const = 0;

    // The recipient's role and where its level stands.
    virtual bool IsHost() const = 0;
    virtual bool IsCooperative() const = 0;
    virtual int32_t GetLevelNumber() const = 0;
    // From a level's countdown until a new game returns to the menu ride.
    virtual bool IsInLevel() const = 0;
    // The level's end text has stood and the game object has not yet taken its end.
    virtual bool IsLevelEnded() const = 0;
    // Counting down, running or showing the level's end text.
    virtual bool IsLevelPlaying() const = 0;
    virtual bool IsCountingDown() const = 0;
    // The socket is the connection the recipient plays over now, not one it has let go of.
    virtual bool HoldsConnection(const CNetSocket& socket) const = 0;

    // What the partner's shots and level starts may make here.
    virtual CMPShotLimit& GetRemoteShots() = 0;
    virtual CMPLevelStartLimit& GetPartnerLevelStarts() = 0;

    // The host's level start: its game type, the next level start as a new game, the level.
    virtual void SetCooperative(bool cooperative) = 0;
    virtual void MarkNewGame() = 0;
    virtual void StartLevel(int32_t level) = 0;
    // The partner's level is loaded and counting down.
    virtual void SendGamePrepared() = 0;
    virtual void SetRemoteCursorPoint(const CGfxVector& point) = 0;
    // The partner's shot flying here, homing on nothing; its node, or null when it could not be
    // placed in a scene.
    virtual const CGfxNode* LaunchRemoteShot(const CGfxVector& origin, const CGfxVector& direction,
                                             int32_t spell) = 0;
    virtual void OnRemoteState(int32_t score, float mana, float energy) = 0;
    virtual void ShowChatLine(const CGfxString& text) = 0;
    virtual void GiveSpell(int32_t spell) = 0;
    virtual void OnConnectionLost() = 0;
};

// The recipient of the socket's messages: its listener when that is one, otherwise null.
CMPRecipient* RecipientOf(const CNetSocket* socket);
