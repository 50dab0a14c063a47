/*
 * Runs outgoing connection attempts from a list of address items. A command picks an address,
 * Connect hides the items and starts the socket, and the socket's connect event either hands the
 * connection to the host object or puts an error on the status line. Two flags steer the input
 * meanwhile: m_errorShown makes the next key bring the items back, and m_connectStarted makes
 * Escape cancel instead of leave. ShowError and Cancel both replace the socket, so the list is
 * ready for another try.
 */
#include "game/screens/menu_server_list.h"

#include "foundation/local_text.h"
#include "game/multiplayer/game_port.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"
#include "gfx/gui/gui_edit_field.h"
#include "net/net_object.h"

namespace {

constexpr int32_t kEditLayout = 1;

CGuiListedPtr<CGfx2DText> NewLabel(float y) {
    CGuiListedPtr<CGfx2DText> label(new CGfx2DText(CGuiWidget::GetDefaultFont()));
    label->SetType(CGfx2DText::kCentre);
    label->SetPos(0.5f, y);
    AddTo2DList(label.get());
    return label;
}

}  // namespace

CMenuServerList::CMenuServerList(CScreen* owner, CMenuHost& host)
    : CGuiLayoutScreen(owner, 0.5f, 0.35f), m_host(host) {
    m_cache.Read();
    // The id carries the slot, not the position on screen: an empty slot adds no item but shifts
    // no id, so slot 3 stays id 13 and OnCommand finds it again by subtraction.
    for (size_t i = 0; i < CAddressCache::kEntryCount; ++i) {
        if (!m_cache.GetEntry(i).empty()) {
            AddWidget(MenuLiteral(m_cache.GetEntry(i), kFirstCacheEntry + int32_t(i)));
        }
    }
    AddWidget(std::make_unique<CGuiEditField>(
        CGfxLocalText::Lookup("newserver") + ":", &m_typedAddress, kConnectTyped,
        int32_t(CAddressCache::kMaxAddressLength), CGuiEditField::kNoMask, kEditLayout));
    AddWidget(MenuItem("back", kBack));

    m_status = NewLabel(0.5f);
    m_status->SetText("");
    m_status->SetColor(1, 1, 1, 1);
    m_backLabel = NewLabel(0.6f);
    m_backLabel->SetText(CGfxLocalText::Lookup("back"));
    m_backLabel->SetScale(0.55f, 0.7f);
    m_backLabel->SetColor(0.9f, 1.0f, 0.6f, 1.0f);
    m_backLabel->Hide();
    NewConnection();
}

CMenuServerList::~CMenuServerList() {
    m_cache.Write();
}

void CMenuServerList::NewConnection() {
    m_connection.reset(new CNetArchiveSocket(this, CNetArchiveSocket::kObjectTableSize,
                                             CNetArchiveSocket::kClassTableSize));
    // Port 0 leaves the local port to the system; the game's port is used only as the remote one
    // in Connect.
    m_connection->Create(0, SOCK_STREAM, CAsyncSocket::kFdAllEvents, nullptr);
}

void CMenuServerList::OnCommand(int32_t id) {
    if (id == kConnectTyped) {
        // Pushed before the outcome is known, so an address whose attempt fails goes into the
        // cache too.
        m_cache.Push(m_typedAddress);
        Connect(m_typedAddress);
        return;
    }
    if (id >= kFirstCacheEntry && id < kFirstCacheEntry + int32_t(CAddressCache::kEntryCount)) {
        Connect(m_cache.GetEntry(size_t(id - kFirstCacheEntry)));
        return;
    }
    // Must come before the test below, which would take the same -1 as leaving the screen.
    if (id == -1 && m_connectStarted) {
        Cancel();
        return;
    }
    if (id == kBack || id == -1) {
        PassToOwner(CMenuHost::kScreenArena);
    }
}

void CMenuServerList::Connect(const CString& address) {
    Hide();
    m_status->SetText(CGfxLocalText::Lookup("connecting"));
    m_backLabel->Show();
    if (!m_connection) {
        ShowError();
        return;
    }
    // The socket does not block, so "would block" means the attempt is under way and OnConnect
    // will bring its result. Other errors end the attempt here.
    if (m_connection->Connect(address.c_str(), GetGamePort()) ||
        WSAGetLastError() == WSAEWOULDBLOCK) {
        m_connectStarted = true;
        return;
    }
    ShowError();
}

void CMenuServerList::ShowError(const char* key) {
    m_status->SetText(CGfxLocalText::Lookup(key));
    m_errorShown = true;
    NewConnection();
}

void CMenuServerList::ShowItems() {
    m_status->SetText("");
    m_backLabel->Hide();
    Show();
}

void CMenuServerList::Cancel() {
    NewConnection();
    m_connectStarted = false;
    ShowItems();
}

void CMenuServerList::OnConnect(CNetSocket* /*socket*/, int errorCode) {
    CEventScope scope(*this);
    if (errorCode != 0 || !m_connection) {
        ShowError();
        return;
    }
    m_status->SetText(CGfxLocalText::Lookup("connected"));
    // The player state listens before the first byte can arrive, so no loss goes unheard.
    CNetArchiveSocket* connection = m_connection.get();
    // The raw pointer was taken first because release empties m_connection, and the receive must
    // be queued on that same socket.
    m_host.TakeConnection(std::unique_ptr<CNetArchiveSocket>(m_connection.release()), false);
    connection->QueueReceive(new CNetObject);
}

void CMenuServerList::ShowConnectionLost() {
    // The attempt is over with its connection: Escape after the notice leaves the list.
    m_connectStarted = false;
    Hide();
    m_backLabel->Show();
    ShowError("connectionlost");
}

void CMenuServerList::OnKeyDown(uint32_t code, uint32_t character) {
    CEventScope scope(*this);
    // Tested first because the back label is visible during an error as well. The key that ends
    // the notice does nothing else; without an error, a visible label lets only Enter through, as
    // Escape's -1.
    if (m_errorShown) {
        m_errorShown = false;
        ShowItems();
        return;
    }
    if (m_backLabel->IsVisible()) {
        if (code == kKeyEnter) {
            Command(-1);
        }
        return;
    }
    CGuiLayoutScreen::OnKeyDown(code, character);
}
