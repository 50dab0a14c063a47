#include "game/screens/menu_wait_player.h"

#include "game/multiplayer/game_port.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "net/net_object.h"

CMenuWaitPlayer::CMenuWaitPlayer(CScreen* owner, CMenuHost& host)
    : CGuiLayoutScreen(owner, 0.5f, 0.5f),
      m_listening(new CNetSocket(this)),
      m_connection(new CNetArchiveSocket(nullptr, CNetArchiveSocket::kObjectTableSize,
                                         CNetArchiveSocket::kClassTableSize)),
      m_host(host) {
    // A port in use is not reported: the screen waits without result until it is left.
    if (m_listening->Create(GetGamePort(), SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr)) {
        m_listening->Listen(5);
    }
    AddWidget(MenuItem("waitingforplayer", -1));
    AddWidget(MenuItem("back", 0));
}

CMenuWaitPlayer::~CMenuWaitPlayer() = default;

void CMenuWaitPlayer::OnCommand(int32_t id) {
    if (id == 0 || id == -1) {
        PassToOwner(CMenuHost::kScreenArena);
    }
}

void CMenuWaitPlayer::OnAccept(CNetSocket* /*socket*/, int errorCode) {
    CEventScope scope(*this);
    if (errorCode != 0) {
        PassToOwner(CMenuHost::kScreenArena);
        return;
    }
    // A connection that failed on its way in leaves the screen waiting for the next.
    if (!m_connection || !m_listening->Accept(*m_connection)) {
        return;
    }
    // The player state listens before the first byte can arrive, so no loss goes unheard.
    CNetArchiveSocket* connection = m_connection.get();
    m_host.TakeConnection(std::unique_ptr<CNetArchiveSocket>(m_connection.release()), true);
    connection->QueueReceive(new CNetObject);
    PassToOwner(CMenuHost::kScreenGameType);
}
