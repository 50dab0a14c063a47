#include "game/multiplayer/mp_command.h"

#include <algorithm>
#include <cmath>

#include "game/combat/combat_host.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/screens/main_stage.h"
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

void Read(CArchive& archive, CGfxVector& vector) {
    archive >> vector.x >> vector.y >> vector.z;
}

float ClampCoordinate(float value) {
    return std::clamp(value, -CMPCursorUpdate::kCoordinateLimit, CMPCursorUpdate::kCoordinateLimit);
}

// Marks the archive failed unless the check holds; reads after a failure give zeros anyway.
void Require(CArchive& archive, bool check) {
    if (!check) {
        archive.Fail();
    }
}

// The player state of the play class that hosts the engine's scene, or null.
CPlayerState* HostPlayerState() {
    CCombatHost* host = CCombatHost::OfScene();
    return host ? &host->GetPlayerState() : nullptr;
}

bool InRunningLevel(const CMainStage& game) {
    return game.IsInLevel() && !game.IsLevelEnded();
}

}  // namespace

CNetArchiveSocket* PartnerConnection(CPlayerState& state) {
    CNetArchiveSocket* connection = state.GetConnection();
    return connection && !connection->IsConnectionLost() && !connection->IsDeleting() ? connection
                                                                                      : nullptr;
}

void SendStateUpdate(CNetArchiveSocket& connection, int32_t score, float mana, float energy) {
    if (!connection.IsConnectionLost() && !connection.IsDeleting()) {
        connection.QueueSend(new CMPStateUpdate(score, mana, energy));
    }
}

const CRuntimeClass* CMPCommand::GetRuntimeClass() const {
    return &classCMPCommand;
}

void CMPCommand::Execute(CMainStage& /*game*/, CPlayerState& /*state*/) {}

void CMPCommand::OnReceiveComplete() {
    // Only the game object plays a network game; it is the player state the messages act on.
    if (auto* game = dynamic_cast<CMainStage*>(HostPlayerState())) {
        Execute(*game, *game);
    }
    CNetSocket* socket = GetSocket();
    if (socket && !socket->IsDeleting()) {
        socket->QueueReceive(new CNetObject);
    }
    delete this;
}

void CMPCommand::OnError(int errorCode) {
    // A message of a connection the game has already let go of tells nothing about the current one.
    CPlayerState* state = HostPlayerState();
    if (state && state->GetConnection() == GetSocket()) {
        state->OnConnectionLost();
    }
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
    const CPlayerState* state = HostPlayerState();
    const int32_t levelCount = state ? state->GetSpellTable().GetLevelCount() : 0;
    Require(archive, m_level >= 0 && m_level <= kLastLevel && m_level < levelCount);
    Require(archive, m_difficulty >= 0 && m_difficulty <= kLastDifficulty);
    Require(archive, m_cooperative <= 1);
}

void CMPLoadLevel::Execute(CMainStage& game, CPlayerState& state) {
    // Only the host starts levels; a second host is ignored.
    if (state.m_host || !game.m_partnerLevelStarts.Admit(timeGetTime())) {
        return;
    }
    state.m_cooperative = m_cooperative != 0;
    SetCurrentDifficulty(static_cast<int16_t>(m_difficulty));
    // The host restarts a level as a new game; the same level again while one runs here is that
    // restart, and starts a new game here too.
    if (game.IsInLevel() && m_level == state.m_levelNumber) {
        state.m_newGame = true;
    }
    game.StartLevel(m_level);
}

const CRuntimeClass* CMPGamePrepared::GetRuntimeClass() const {
    return &classCMPGamePrepared;
}

void CMPGamePrepared::Execute(CMainStage& game, CPlayerState& /*state*/) {
    // Readiness means something only while this side's countdown waits.
    if (game.IsCountingDown()) {
        game.SendGamePrepared();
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
    Require(archive, IsFinite(m_point));
    m_point.Set(ClampCoordinate(m_point.x), ClampCoordinate(m_point.y), ClampCoordinate(m_point.z));
}

void CMPCursorUpdate::Execute(CMainStage& game, CPlayerState& /*state*/) {
    game.m_cursorExchange.SetRemotePoint(m_point);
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
    Require(archive, IsFinite(m_origin) && Direction(m_direction, unit));
    Require(archive, CShotSpell::IsKnown(m_spell));
}

void CMPShot::Execute(CMainStage& game, CPlayerState& /*state*/) {
    if (!InRunningLevel(game) || !game.m_remoteShots.Admit(timeGetTime())) {
        return;
    }
    auto* shot = new CShot(m_origin, &m_direction, nullptr, CShot::kRemotePlayer, m_spell);
    // Without a scene the shot was given no node, and nobody else would free it.
    if (!shot->GetOwner()) {
        delete shot;
        return;
    }
    game.m_remoteShots.Track(shot->GetOwner());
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
    Require(archive, std::isfinite(m_mana) && std::isfinite(m_energy));
    m_mana = std::clamp(m_mana, 0.0f, CPlayerState::kFullMana);
    m_energy = std::clamp(m_energy, 0.0f, CPlayerState::kFullEnergy);
}

void CMPStateUpdate::Execute(CMainStage& game, CPlayerState& /*state*/) {
    if (!game.IsInLevel()) {
        return;
    }
    game.OnRemoteState(m_score, m_mana, m_energy);
}

const CRuntimeClass* CMPRemoveEnemy::GetRuntimeClass() const {
    return &classCMPRemoveEnemy;
}

void CMPRemoveEnemy::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        WriteObject(m_enemy);
        return;
    }
    // An enemy that died here first, or an object of another kind, is none.
    m_enemy = ReadObject<CEnemy>();
}

void CMPRemoveEnemy::Execute(CMainStage& game, CPlayerState& /*state*/) {
    if (m_enemy && InRunningLevel(game) && !m_enemy->IsDying()) {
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

void CMPRemovePowerup::Execute(CMainStage& game, CPlayerState& /*state*/) {
    if (m_powerup && InRunningLevel(game)) {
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

void CMPChatMessage::Execute(CMainStage& game, CPlayerState& /*state*/) {
    // Once the level has shown its end the HUD is gone, and the line would stand over the
    // statistics and the menus.
    if (game.IsLevelPlaying()) {
        game.ShowChatLine(m_text);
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
    Require(archive, m_spell >= kFirstSpell && m_spell <= kLastSpell);
}

void CMPGiveSpell::Execute(CMainStage& game, CPlayerState& state) {
    if (InRunningLevel(game) && state.m_cooperative) {
        game.GiveSpell(m_spell);
    }
}
