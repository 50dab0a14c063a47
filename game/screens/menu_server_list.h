#pragma once

#include "game/files/address_cache.h"
#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_layout_screen.h"
#include "net/net_archive_socket.h"

class CMenuHost;

// The joiner connects to a host: a typed address, or one of the five addresses typed last, which
// the screen keeps in "ipcache.data". While an attempt runs or once it has connected the items
// hide behind a status line and a back label; a failure shows "connecterror" until the next key.
// A made connection goes to the player state, and the screen stays on "connected" until the
// host's level start closes it, or until the connection is lost.
class CMenuServerList : public CGuiLayoutScreen, public CNetSocketListener {
public:
    static constexpr int32_t kConnectTyped = 1;
    static constexpr int32_t kBack = 2;
    static constexpr int32_t kFirstCacheEntry = 10;
    static constexpr uint32_t kKeyEnter = 13;

    CMenuServerList(CScreen* owner, CMenuHost& host);
    // Writes the address cache, whatever closed the screen.
    ~CMenuServerList() override;

    void OnCommand(int32_t id) override;
    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnConnect(CNetSocket* socket, int errorCode) override;
    // The host went away before its level started: the status line says so until the next key,
    // as after a failed attempt.
    void ShowConnectionLost();

    const CAddressCache& GetCache() const { return m_cache; }
    CGfx2DText* GetStatusLine() const { return m_status.get(); }
    CGfx2DText* GetBackLabel() const { return m_backLabel.get(); }
    bool IsErrorShown() const { return m_errorShown; }
    bool IsConnectStarted() const { return m_connectStarted; }
    CNetArchiveSocket* GetConnection() const { return m_connection.get(); }

private:
    void Connect(const CString& address);
    void Cancel();
    // A fresh connection socket for the next attempt; a socket that failed cannot connect again.
    void NewConnection();
    // The status line shows the localized text of the key until the next key.
    void ShowError(const char* key = "connecterror");
    void ShowItems();

    CString m_typedAddress;
    // Null once handed to the player state.
    SocketPtr<CNetArchiveSocket> m_connection;
    CGuiListedPtr<CGfx2DText> m_status;
    CGuiListedPtr<CGfx2DText> m_backLabel;
    CAddressCache m_cache;
    bool m_errorShown = false;
    // Set once an attempt is under way; a failure reported by the connect event leaves it set, so
    // Escape after the error cancels the attempt and stays on the list.
    bool m_connectStarted = false;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
