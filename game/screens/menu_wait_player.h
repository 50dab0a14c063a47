#pragma once

#include "gfx/gui/gui_layout_screen.h"
#include "net/net_archive_socket.h"

class CMenuHost;

// The host waits for a player: it listens on the game's port from construction to destruction
// and hands the first accepted connection to the player state, then opens the game type.
class CMenuWaitPlayer : public CGuiLayoutScreen, public CNetSocketListener {
public:
    CMenuWaitPlayer(CScreen* owner, CMenuHost& host);
    ~CMenuWaitPlayer() override;

    void OnCommand(int32_t id) override;
    void OnAccept(CNetSocket* socket, int errorCode) override;

    bool IsListening() const { return m_listening && m_listening->IsOpen(); }

private:
    SocketPtr<CNetSocket> m_listening;
    // Null once handed to the player state.
    SocketPtr<CNetArchiveSocket> m_connection;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
