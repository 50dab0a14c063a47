/*
 * Keeps the player's own values apart from the partner's and mixes the two only in the getters. A
 * change edits the own field, tests the getter's result against the limits where there are any,
 * and then goes out through SendState. StartLevel ties the parts together: it clears what belongs
 * to one level, loads the script, gives a new game its starting values and sends them last.
 * Statistics and clock are reset on the way, and the clock's pause state is shared by the whole
 * program.
 */
#include "game/session/player_state.h"

#include <algorithm>
#include <limits>

#include "game/core/engine_parts.h"
#include "game/stage/difficulty.h"
#include "game/stage/game_clock.h"
#include "gfx/scene/scene.h"
#include "net/net_archive_socket.h"

namespace {

// A local static is built on the first call, so a sender can be installed even while other static
// objects are still being set up.
CPlayerState::StateSender& Sender() {
    static CPlayerState::StateSender sender;
    return sender;
}

// The sum is taken in 64 bits, where two 32-bit values cannot overflow, and then clamped:
// 2147483647 + 10 gives 2147483657 and returns 2147483647.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void CPlayerState::SetStateSender(StateSender sender) {
    Sender() = std::move(sender);
}

CPlayerState::CPlayerState() {
    // Inside a constructor the virtual call reaches this class's Reset, not an override. The
    // CStage base is complete by then.
    Reset(true);
}

CPlayerState::~CPlayerState() = default;

void CPlayerState::OnConnect(CNetSocket* /*socket*/, int /*errorCode*/) {}

void CPlayerState::OnAccept(CNetSocket* /*socket*/, int /*errorCode*/) {}

void CPlayerState::OnClose(CNetSocket* /*socket*/, int /*errorCode*/) {
    // A close with an error and one without are handled alike. m_connection stays set here, so
    // IsConnected remains true until CloseConnection or SetConnection runs.
    OnConnectionLost();
}

void CPlayerState::OnConnectionLost() {}

void CPlayerState::SetConnection(std::unique_ptr<CNetArchiveSocket> connection) {
    CloseConnection();
    // Cleared even for a null connection, which makes SetConnection(nullptr) a close that also
    // forgets the partner.
    m_partnerEstablished = false;
    if (connection) {
        connection->SetListener(this);
    }
    // Ownership moves from the plain unique_ptr to the SocketPtr, which has its own way of
    // releasing the socket.
    m_connection.reset(connection.release());
}

void CPlayerState::CloseConnection() {
    m_connection.reset();
}

void CPlayerState::SendState() {
    if (m_connection && Sender()) {
        // The own values go out, not the getters' combined ones, or the partner would count its
        // own share twice. Mana comes before energy; both are floats, so a swap would still
        // compile.
        Sender()(*m_connection, m_score, m_mana, m_energy);
    }
}

void CPlayerState::AddScore(int32_t points, CGfxNode* /*source*/) {
    m_score = SaturatingAdd(m_score, points);
    SendState();
}

void CPlayerState::ChangeEnergy(float delta) {
    m_energy += delta;
    // The limit applies to the getter's result. With own energy 20, partner 60 and delta -30 in a
    // cooperative game, the own value becomes -10 and stays there, because the mean is 25.
    if (GetEnergy() < 0) {
        m_energy = 0;
    }
    if (GetEnergy() > kFullEnergy) {
        m_energy = kFullEnergy;
    }
    SendState();
}

void CPlayerState::ChangeMana(float delta) {
    m_mana += delta;
    if (GetMana() < 0) {
        m_mana = 0;
        m_currentAttackSpell = 0;
    }
    if (GetMana() > kFullMana) {
        // In a cooperative game the partner's mana alone can fill the sum: spending then must
        // not set the own mana back up to full.
        m_mana = delta < 0 ? std::min(m_mana, kFullMana) : kFullMana;
    }
    SendState();
}

void CPlayerState::AddLives(int32_t n) {
    m_lives = SaturatingAdd(m_lives, n);
}

int32_t CPlayerState::GetScore() const {
    return IsCooperativeGame() ? SaturatingAdd(m_score, m_partnerScore) : m_score;
}

float CPlayerState::GetEnergy() const {
    return IsCooperativeGame() ? (m_energy + m_partnerEnergy) * 0.5f : m_energy;
}

float CPlayerState::GetMana() const {
    return IsCooperativeGame() ? m_mana + m_partnerMana : m_mana;
}

// Also clears the message timer and code. The factors are copies, so a later change of difficulty
// or table needs another call. A difficulty outside 0..2 gives factors of 0.
void CPlayerState::LoadDifficulty() {
    m_messageTimer = 0;
    m_messageCode = 0;
    const int difficulty = GetCurrentDifficulty();
    const CSpellTable& table = GetSpellTable();
    m_attackFactor = table.GetDifficulty(CSpellTable::kAttack, difficulty);
    m_defendBySpellFactor = table.GetDifficulty(CSpellTable::kDefendBySpell, difficulty);
    m_defendByHitFactor = table.GetDifficulty(CSpellTable::kDefendByHit, difficulty);
}

void CPlayerState::ResetRide() {
    m_pathSpeed = 0;
    m_pathPosition = 0;
    m_dodgePhase = 0;
    m_shakeAmount = 0;
}

void CPlayerState::Reset(bool full) {
    m_statistics.Reset();
    CGameClock::Reset();
    if (full) {
        m_score = 0;
        m_energy = kFullEnergy;
        m_mana = kFullMana;
        m_lives = kStartLives;
    }
    // Until the partner's first values arrive, a cooperative GetEnergy averages with 0: own 100
    // reads as 50.
    m_partnerScore = 0;
    m_partnerEnergy = 0;
    m_partnerMana = 0;
    ResetRide();
}

// Unlike Reset(true), this also resets the scene's dynamic objects and leaves the partner's values
// alone. m_newGame and the inventory are not touched; StartLevel deals with those.
void CPlayerState::NewGame() {
    m_statistics.Reset();
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->ResetDynamicObjects();
    }
    CGameClock::Reset();
    m_energy = kFullEnergy;
    m_score = 0;
    m_mana = kFullMana;
    m_lives = kStartLives;
    ResetRide();
}

void CPlayerState::StartLevel(CPlayer* profile, const CString& levelName) {
    m_levelProfile = profile;
    // False keeps score, energy, mana and lives, so they carry over from one level to the next.
    Reset(false);
    LoadLevel(levelName, false);
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->RemoveGameObjects();
    }
    if (m_newGame) {
        // m_levelNumber is not set here, so the caller must have set it before the call.
        m_firstLevel = m_levelNumber;
        m_energy = kFullEnergy;
        m_mana = kFullMana;
        m_newGame = false;
        m_score = 0;
        // A new game starts with one single inventory entry, spell 1, which is also made the
        // current attack spell to match.
        std::fill(std::begin(m_inventory), std::end(m_inventory), 0);
        m_inventory[1] = 1;
        m_currentAttackSpell = 1;
    }
    m_selectedShield = 0;
    if (IsConnected()) {
        if (m_cooperative) {
            // GetMana adds both players' mana, so each brings half: 100 becomes 50 here, and two
            // such halves make 100 again. This must come before SendState, so that the partner
            // receives the halved value.
            m_mana *= 0.5f;
        }
        SendState();
    }
}
