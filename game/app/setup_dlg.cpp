/*
 * Turns two command ids into the quality flag; others leave it unchanged.
 */
#include "game/app/setup_dlg.h"

void CSetupDlg::OnCommand(int id) {
    if (id == kStartLowVersion) {
        m_quality = false;
    } else if (id == kStartHighVersion) {
        m_quality = true;
    }
}
