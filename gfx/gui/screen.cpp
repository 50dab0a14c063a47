/*
 * Counts the nested events of a screen and holds back a requested deletion until the count returns
 * to zero.
 */
#include "gfx/gui/screen.h"

void CScreen::Command(int32_t id) {
    CEventScope scope(*this);
    OnCommand(id);
}

void CScreen::PassToOwner(int32_t id) {
    if (m_owner != nullptr) {
        m_owner->Command(id);
    }
}

void CScreen::Delete(CScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    if (screen->m_eventDepth > 0) {
        // Further requests during the same event must not hide the screen again.
        if (!screen->m_deletePending) {
            screen->HideUntilDeleted();
        }
        screen->m_deletePending = true;
        return;
    }
    delete screen;
}

CScreen::CEventScope::~CEventScope() {
    --m_screen.m_eventDepth;
    if (m_screen.m_eventDepth == 0 && m_screen.m_deletePending) {
        delete &m_screen;
    }
}
