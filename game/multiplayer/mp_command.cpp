/*
 * Encodes, checks and runs the messages that two players exchange. On the receiving side Serialize
 * decodes the fields and fails the archive on a value the game cannot use; OnReceiveComplete then
 * hands the recipient to Execute, queues the next receive and deletes the message. When storing,
 * the fields are written unchecked, so the limits are enforced by the reader alone. Execute
 * decides by the recipient's state whether the message still has an effect.
 */
#include "game/multiplayer/mp_command.h"

#include <algorithm>
#include <cmath>

#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/multiplayer/mp_limits.h"
#include "game/multiplayer/mp_recipient.h"
#include "game/session/player_state.h"
#include "game/stage/difficulty.h"
#include "platform/posix/clock.h"

const CRuntimeClass CMPCommand::classCMPCommand{"CMPCommand", 0, &CreateObjectOf<CMPCommand>,
                                                &CNetObject::classCNetObject};
const CRuntimeClass CMPLoadLevel::classCMPLoadLevel{
    "CMPLoadLevel", 0, &CreateObjectOf<CMPLoadLevel>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPGamePrepared::classCMPGamePrepared{
    "CMPGamePrepared", 0, &CreateObjectOf<CMPGamePrepared>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPCursorUpdate::classCMPCursorUpdate{
    "CMPCursorUpdate", 0, &CreateObjectOf<CMPCursorUpdate>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPShot::classCMPShot{"CMPShot", 0, &CreateObjectOf<CMPShot>,
                                          &CMPCommand::classCMPCommand};
const CRuntimeClass CMPStateUpdate::classCMPStateUpdate{
    "CMPStateUpdate", 0, &CreateObjectOf<CMPStateUpdate>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPRemoveEnemy::classCMPRemoveEnemy{
    "CMPRemoveEnemy", 0, &CreateObjectOf<CMPRemoveEnemy>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPRemovePowerup::classCMPRemovePowerup{
    "CMPRemovePowerup", 0, &CreateObjectOf<CMPRemovePowerup>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPChatMessage::classCMPChatMessage{
    "CMPChatMessage", 0, &CreateObjectOf<CMPChatMessage>, &CMPCommand::classCMPCommand};
const CRuntimeClass CMPGiveSpell::classCMPGiveSpell{
    "CMPGiveSpell", 0, &CreateObjectOf<CMPGiveSpell>, &CMPCommand::classCMPCommand};

namespace {

void Write(CArchive& archive, const CGfxVector& vector) {
    archive << vector.x << vector.y << vector.z;
}

// Must keep the component order of Write.
void Read(CArchive& archive, CGfxVector& vector) {
    archive >> vector.x >> vector.y >> vector.z;
}

// std::clamp returns a NaN unchanged, so the caller has to check for finite values separately.
float ClampCoordinate(float value) {
    return std::clamp(value, -CMPCursorUpdate::kCoordinateLimit, CMPCursorUpdate::kCoordinateLimit);
}

// Marks the archive failed unless the check holds; reads after a failure give zeros anyway.
void Require(CArchive& archive, bool check) {
    if (!check) {
        archive.Fail();
    }
}

// Stricter than being in a level: once the level has ended, shots, removals and spells from the
// partner no longer count.
bool InRunningLevel(const CMPRecipient& recipient) {
    return recipient.IsInLevel() && !recipient.IsLevelEnded();
}

// A level or spell number names an entry of the recipient's tables. A message that reaches no
// recipient does nothing, so there only the number's own range counts.
bool IsKnownLevel(const CNetObject& message, int32_t level) {
    const CMPRecipient* recipient = RecipientOf(message.GetSocket());
    // If the recipient has 10 levels, number 12 passes the fixed range but is refused here.
    return level >= 0 && level <= CMPLoadLevel::kLastLevel &&
           (!recipient || level < recipient->GetLevelCount());
}

bool IsKnownAttack(const CNetObject& message, int32_t spell) {
    const CMPRecipient* recipient = RecipientOf(message.GetSocket());
    // Without a recipient there is no upper bound, only the test for negative numbers.
    return spell >= 0 && (!recipient || spell < recipient->GetAttackCount());
}

}  // namespace

CNetArchiveSocket* PartnerConnection(CPlayerState& state) {
    CNetArchiveSocket* connection = state.GetConnection();
    // A connection being deleted counts as none, just like a lost one, so callers need a single
    // null test.
    return connection && !connection->IsConnectionLost() && !connection->IsDeleting() ? connection
                                                                                      : nullptr;
}

void SendStateUpdate(CNetArchiveSocket& connection, int32_t score, float mana, float energy) {
    // The caller hands over the connection directly, so the test of PartnerConnection is repeated
    // here.
    if (!connection.IsConnectionLost() && !connection.IsDeleting()) {
        connection.QueueSend(new CMPStateUpdate(score, mana, energy));
    }
}

const CRuntimeClass* CMPCommand::GetRuntimeClass() const {
    return &classCMPCommand;
}

// A message class without an Execute of its own is received and dropped.
void CMPCommand::Execute(CMPRecipient& /*recipient*/) {}

// The order matters. Execute runs while the message is still whole, the next receive is queued
// afterwards, and the deletion comes last, so nothing may touch a member after it. The message
// must therefore have been made with new.
void CMPCommand::OnReceiveComplete() {
    CNetSocket* socket = GetSocket();
    if (CMPRecipient* recipient = RecipientOf(socket)) {
        Execute(*recipient);
    }
    // Tested after Execute, which may have led to the connection being deleted. The next receive
    // is queued even without a recipient, so the connection goes on reading.
    if (socket && !socket->IsDeleting()) {
        socket->QueueReceive(new CNetObject);
    }
    delete this;
}

void CMPCommand::OnError(int errorCode) {
    // A message of a connection the game has already let go of tells nothing about the current one.
    CNetSocket* socket = GetSocket();
    CMPRecipient* recipient = RecipientOf(socket);
    if (recipient && recipient->HoldsConnection(*socket)) {
        recipient->OnConnectionLost();
    }
    // The base handler runs in every case, also when the recipient no longer holds this
    // connection.
    CNetObject::OnError(errorCode);
}

const CRuntimeClass* CMPLoadLevel::GetRuntimeClass() const {
    return &classCMPLoadLevel;
}

void CMPLoadLevel::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_level << m_difficulty << m_cooperative;
        return;
    }
    archive >> m_level >> m_difficulty >> m_cooperative;
    // Require does not leave the function, so the later checks still run after a failed one; the
    // failure stays recorded in the archive.
    Require(archive, IsKnownLevel(*this, m_level));
    Require(archive, m_difficulty >= 0 && m_difficulty <= kLastDifficulty);
    // The flag travels as a 32-bit number, of which only 0 and 1 are accepted.
    Require(archive, m_cooperative <= 1);
}

// The role is tested first, so a message that reaches a host does not use up one of the admitted
// level starts.
void CMPLoadLevel::Execute(CMPRecipient& recipient) {
    // Only the host starts levels; a second host is ignored.
    if (recipient.IsHost() || !recipient.GetPartnerLevelStarts().Admit(timeGetTime())) {
        return;
    }
    // Game type and difficulty are set before StartLevel, so the level begins under the host's
    // choice.
    recipient.SetCooperative(m_cooperative != 0);
    SetCurrentDifficulty(static_cast<int16_t>(m_difficulty));
    // The host restarts a level as a new game; the same level again while one runs here is that
    // restart, and starts a new game here too.
    if (recipient.IsInLevel() && m_level == recipient.GetLevelNumber()) {
        recipient.MarkNewGame();
    }
    // Reached for a restart as well as for another level; the restart differs only in the new game
    // mark.
    recipient.StartLevel(m_level);
}

const CRuntimeClass* CMPGamePrepared::GetRuntimeClass() const {
    return &classCMPGamePrepared;
}

void CMPGamePrepared::Execute(CMPRecipient& recipient) {
    // Readiness means something only while this side's countdown waits.
    if (recipient.IsCountingDown()) {
        recipient.SendGamePrepared();
    }
}

const CRuntimeClass* CMPCursorUpdate::GetRuntimeClass() const {
    return &classCMPCursorUpdate;
}

void CMPCursorUpdate::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        Write(archive, m_point);
        return;
    }
    Read(archive, m_point);
    // Has to look at the raw point: clamping would turn an infinite coordinate into the limit and
    // hide it. A finite coordinate that is too large is no error; 2.0e6 simply becomes 1.0e6.
    Require(archive, IsFinite(m_point));
    m_point.Set(ClampCoordinate(m_point.x), ClampCoordinate(m_point.y), ClampCoordinate(m_point.z));
}

void CMPCursorUpdate::Execute(CMPRecipient& recipient) {
    recipient.SetRemoteCursorPoint(m_point);
}

const CRuntimeClass* CMPShot::GetRuntimeClass() const {
    return &classCMPShot;
}

void CMPShot::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        Write(archive, m_origin);
        Write(archive, m_direction);
        archive << m_spell;
        return;
    }
    Read(archive, m_origin);
    Read(archive, m_direction);
    archive >> m_spell;
    CGfxVector unit;
    // The unit vector is scratch space. Only the answer of Direction counts, and the shot is
    // launched with m_direction, not with this result.
    Require(archive, IsFinite(m_origin) && Direction(m_direction, unit));
    Require(archive, IsKnownAttack(*this, m_spell));
}

void CMPShot::Execute(CMPRecipient& recipient) {
    CMPShotLimit& limit = recipient.GetRemoteShots();
    // The level is tested first, so a shot that arrives outside a running level is not counted by
    // the limit.
    if (!InRunningLevel(recipient) || !limit.Admit(timeGetTime())) {
        return;
    }
    // Only a shot that was really launched has a node to track; null leaves the limit's tracking
    // untouched.
    if (const CGfxNode* node = recipient.LaunchRemoteShot(m_origin, m_direction, m_spell)) {
        limit.Track(node);
    }
}

const CRuntimeClass* CMPStateUpdate::GetRuntimeClass() const {
    return &classCMPStateUpdate;
}

void CMPStateUpdate::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_score << m_mana << m_energy;
        return;
    }
    archive >> m_score >> m_mana >> m_energy;
    // A value that is not finite fails the message, while one out of range is only pulled back:
    // mana -5 becomes 0. The score is taken as it comes.
    Require(archive, std::isfinite(m_mana) && std::isfinite(m_energy));
    m_mana = std::clamp(m_mana, 0.0f, CPlayerState::kFullMana);
    m_energy = std::clamp(m_energy, 0.0f, CPlayerState::kFullEnergy);
}

void CMPStateUpdate::Execute(CMPRecipient& recipient) {
    // Asks only for a level, not a running one, so the partner's score still gets through after
    // the level has ended.
    if (!recipient.IsInLevel()) {
        return;
    }
    recipient.OnRemoteState(m_score, m_mana, m_energy);
}

const CRuntimeClass* CMPRemoveEnemy::GetRuntimeClass() const {
    return &classCMPRemoveEnemy;
}

void CMPRemoveEnemy::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The enemy travels as an object reference, not as a copy of its fields.
        WriteObject(m_enemy);
        return;
    }
    // An enemy that died here first, or an object of another kind, is none.
    m_enemy = ReadObject<CEnemy>();
}

void CMPRemoveEnemy::Execute(CMPRecipient& recipient) {
    // An enemy killed on both sides at nearly the same time is already dying here and must not die
    // a second time.
    if (m_enemy && InRunningLevel(recipient) && !m_enemy->IsDying()) {
        m_enemy->Die();
    }
}

const CRuntimeClass* CMPRemovePowerup::GetRuntimeClass() const {
    return &classCMPRemovePowerup;
}

void CMPRemovePowerup::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        WriteObject(m_powerup);
        return;
    }
    m_powerup = ReadObject<CPowerup>();
}

void CMPRemovePowerup::Execute(CMPRecipient& recipient) {
    // A powerup that is already gone here arrives as null, and the message then has no effect.
    if (m_powerup && InRunningLevel(recipient)) {
        m_powerup->Remove();
    }
}

const CRuntimeClass* CMPChatMessage::GetRuntimeClass() const {
    return &classCMPChatMessage;
}

void CMPChatMessage::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_text;
        return;
    }
    archive >> m_text;
}

void CMPChatMessage::Execute(CMPRecipient& recipient) {
    // Once the level has shown its end the HUD is gone, and the line would stand over the
    // statistics and the menus.
    if (recipient.IsLevelPlaying()) {
        // A line that comes at another time is dropped with its message, not kept for later.
        recipient.ShowChatLine(m_text);
    }
}

const CRuntimeClass* CMPGiveSpell::GetRuntimeClass() const {
    return &classCMPGiveSpell;
}

void CMPGiveSpell::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_spell;
        return;
    }
    archive >> m_spell;
    // The range is fixed and does not depend on the recipient's tables, unlike the spell of a
    // shot. The default 0 lies outside it, so a message sent without a spell is refused.
    Require(archive, m_spell >= kFirstSpell && m_spell <= kLastSpell);
}

void CMPGiveSpell::Execute(CMPRecipient& recipient) {
    // Outside a cooperative game the message is ignored, not treated as a protocol error.
    if (InRunningLevel(recipient) && recipient.IsCooperative()) {
        recipient.GiveSpell(m_spell);
    }
}
