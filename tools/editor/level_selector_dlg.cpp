/*
 * Asks for a level name in a modal popup and hands it to the stage. Draw opens the popup once,
 * copies the edit field into name, and ends in OnOK or OnCancel.
 */
#include "tools/editor/level_selector_dlg.h"

#include <imgui.h>

#include "game/stage/stage.h"

CLevelSelectorDlg::CLevelSelectorDlg(CStage& stage) : m_stage(stage) {
    SetCaption("Load Level");
}

void CLevelSelectorDlg::OnOK() {
    // Ended before the load, so the dialog is already closed while the stage changes.
    EndDialog();
    m_stage.LoadLevel(name, true);
}

void CLevelSelectorDlg::Draw() {
    const std::string title = WindowTitle();
    // Requesting the popup again on later frames would reopen it after it was closed.
    if (!m_popupOpened) {
        ImGui::OpenPopup(title.c_str());
        m_popupOpened = true;
    }
    bool open = true;
    // False means the popup is not open, and then EndPopup must not be called.
    if (!ImGui::BeginPopupModal(title.c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        OnCancel();
        return;
    }
    if (ImGui::IsWindowAppearing()) {
        ImGui::SetKeyboardFocusHere();
    }
    const bool entered =
        ImGui::InputText("##name", m_edit, sizeof m_edit, ImGuiInputTextFlags_EnterReturnsTrue);
    name = m_edit;
    if (ImGui::Button("OK") || entered) {
        ImGui::CloseCurrentPopup();
        // The popup is finished before OnOK, so the level loads outside its Begin and End pair.
        ImGui::EndPopup();
        OnOK();
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel") || !open) {
        ImGui::CloseCurrentPopup();
        OnCancel();
    }
    ImGui::EndPopup();
}
