#pragma once

// The start-up choice between the low and the high version. The application makes it during
// start-up without ever showing it, so the choice stays low.
class CSetupDlg {
public:
    static constexpr int kStartLowVersion = 1002;
    static constexpr int kStartHighVersion = 1003;

    CSetupDlg() = default;

    // The command of one of the two buttons; both end the dialog with OK.
    void OnCommand(int id);
    bool GetQuality() const { return m_quality; }

private:
    bool m_quality = false;
};
