#pragma once

// The about box of the window's system menu.
class CAboutDlg {
public:
    // Shows the box and returns when it is closed.
    int DoModal();
};
