/*
 * Shows a fixed text in a message box, then returns 1.
 */
#include "game/app/about_dlg.h"

#include "platform/classlib/message_box.h"

int CAboutDlg::DoModal() {
    AfxMessageBox("FarrowDale\nKestrel game engine");
    return 1;
}
