#pragma once

#include <string>

#include "tools/editor/editor_dialog.h"

class CStage;

// "Load Level": asks for a level name; OK lets the stage load it without building its path.
// It is modal: while it is open the other dialogs do not take the mouse.
class CLevelSelectorDlg : public CEditorDialog {
public:
    static constexpr size_t kMaxName = 256;

    explicit CLevelSelectorDlg(CStage& stage);

    void Draw() override;

    void OnOK();
    void OnCancel() { EndDialog(); }

    std::string name;

private:
    CStage& m_stage;
    char m_edit[kMaxName] = {};
    bool m_popupOpened = false;
};
