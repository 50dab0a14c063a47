// The play class and its network partner: the partner's state, the start handshake, what the
// partner's messages do here and the messages that tell the partner what happened here.

#include "game/combat/shot.h"
#include "game/multiplayer/mp_command.h"
#include "game/play/play_stage.h"
#include "net/net_archive_socket.h"

void CPlayStage::OnRemoteState(int32_t score, float mana, float energy) {
    m_partnerScore = score;
    m_hud.m_scoreLabel->SetText(ScoreText());
    if (mana != m_partnerMana) {
        m_partnerMana = mana;
        ShowManaOrb();
    }
    m_partnerEnergy = energy;
    if (GetEnergy() <= 0) {
        OnPlayerDied();
    }
}

void CPlayStage::StartLevel(int32_t /*level*/) {}

void CPlayStage::OnConnectionLost() {
    CPlayerState::OnConnectionLost();
}

bool CPlayStage::HoldsConnection(const CNetSocket& socket) const {
    return GetConnection() == &socket;
}

const CGfxNode* CPlayStage::LaunchRemoteShot(const CGfxVector& origin, const CGfxVector& direction,
                                             int32_t spell) {
    auto* shot = new CShot(origin, &direction, nullptr, CShot::kRemotePlayer, spell);
    // Without a scene the shot was given no node, and nobody else would free it.
    if (!shot->GetOwner()) {
        delete shot;
        return nullptr;
    }
    return shot->GetOwner();
}

void CPlayStage::SendGamePrepared() {
    if (!m_host) {
        m_partnerEstablished = true;
        m_countdown.Signal();
        return;
    }
    if (m_phase == LevelPhase::kCountdown) {
        m_partnerEstablished = true;
        m_countdown.Signal();
        QueueGamePrepared();
    }
    m_peerPrepared = true;
}

void CPlayStage::QueueGamePrepared() {
    SendToPartner<CMPGamePrepared>(*this);
}

void CPlayStage::SendShot(const CGfxVector& origin, const CGfxVector& direction, int32_t spell) {
    SendToPartner<CMPShot>(*this, origin, direction, spell);
}

void CPlayStage::SendRemoveEnemy(CEnemy& enemy) {
    SendToPartner<CMPRemoveEnemy>(*this, &enemy);
}

void CPlayStage::SendRemovePowerup(CPowerup& powerup) {
    SendToPartner<CMPRemovePowerup>(*this, &powerup);
}

void CPlayStage::SendGiveSpell(int32_t spell) {
    SendToPartner<CMPGiveSpell>(*this, spell);
}
