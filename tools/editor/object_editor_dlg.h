#pragma once

#include <string>
#include <vector>

#include "tools/editor/editor_dialog.h"

class CStageObjects;

// "Object editor": chooses the object script that the P key places.
class CObjectEditorDlg : public CEditorDialog {
public:
    explicit CObjectEditorDlg(CStageObjects& owner);

    void Draw() override;

    // The combo box's selection changed: its text becomes the owner's selected script.
    void OnSelChange(int index);
    // "Close": the same, then the dialog ends.
    void OnCloseButton();

    const std::vector<std::string>& GetScripts() const { return m_scripts; }
    int GetSelection() const { return m_selection; }

private:
    std::string SelectedText() const;

    CStageObjects& m_owner;
    std::vector<std::string> m_scripts;
    int m_selection = -1;
};
