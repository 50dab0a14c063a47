/*
 * Shows a combo box of object scripts and hands the chosen name to the owner, which uses it when
 * placing. Drawing reports a new choice to the change handler, which stores the index before the
 * name is looked up through it.
 */
#include "tools/editor/object_editor_dlg.h"

#include <imgui.h>

#include "tools/editor/stage_objects.h"

CObjectEditorDlg::CObjectEditorDlg(CStageObjects& owner)
    : m_owner(owner), m_scripts(ListObjectScripts()) {
    SetCaption("Object editor");
}

std::string CObjectEditorDlg::SelectedText() const {
    // The index is -1 until a choice is made, so closing before then gives the owner an empty
    // name.
    if (m_selection < 0 || m_selection >= static_cast<int>(m_scripts.size())) {
        return {};
    }
    return m_scripts[m_selection];
}

void CObjectEditorDlg::OnSelChange(int index) {
    m_selection = index;
    m_owner.SetSelectedScript(SelectedText());
}

void CObjectEditorDlg::OnCloseButton() {
    m_owner.SetSelectedScript(SelectedText());
    EndDialog();
}

void CObjectEditorDlg::Draw() {
    const bool shown = BeginWindow(40, 40);
    if (shown && IsOpen()) {
        int selection = m_selection;
        if (DrawScriptCombo("##scripts", m_scripts, selection)) {
            OnSelChange(selection);
        }
        // Placing is the P key's; the button is there as in the dialog's layout.
        ImGui::Button("Place");
        ImGui::SameLine();
        if (ImGui::Button("Close")) {
            OnCloseButton();
        }
    }
    ImGui::End();
}
