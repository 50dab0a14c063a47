/*
 * Holds what the developer dialogs share: slider arithmetic, window set-up with a unique id, and
 * the list and combo box of object scripts. A derived dialog calls BeginWindow from its Draw,
 * draws its controls if it is shown and still open, and then calls ImGui::End.
 */
#include "tools/editor/editor_dialog.h"

#include <imgui.h>

#include <algorithm>

#include "foundation/gfx_file_iterator.h"

namespace {

constexpr const char* kScriptExtension = ".scriptt";
// Must equal the length of kScriptExtension without its terminator.
constexpr size_t kScriptExtensionLength = 8;

int g_nextDialogId = 0;

}  // namespace

float CSliderControl::Fraction() const {
    // Avoids a division by zero. Otherwise position 25 in 0 to 100 gives 0.25.
    if (maximum == minimum) {
        return 0;
    }
    return static_cast<float>(position - minimum) / static_cast<float>(maximum - minimum);
}

void CSliderControl::SetFraction(float fraction) {
    // Clamped before the conversion, which has no value for a float beyond int or not a number.
    const float within = fraction > 0 ? std::min(fraction, 1.0f) : 0.0f;
    // The cast truncates: 0.999 of a 0 to 100 range gives 99.
    SetPosition(minimum + static_cast<int>(static_cast<float>(maximum - minimum) * within));
}

void CSliderControl::SetPosition(int value) {
    // std::clamp requires minimum not to exceed maximum.
    position = std::clamp(value, minimum, maximum);
}

CEditorDialog::CEditorDialog() : m_id(++g_nextDialogId) {}

std::string CEditorDialog::WindowTitle() const {
    // ImGui takes only the part from "###" on as the window's identity, so the caption can change
    // while the window stays the same.
    return m_caption + "###dialog" + std::to_string(m_id);
}

bool CEditorDialog::BeginWindow(float x, float y) {
    // Each new dialog opens a little further down, so two of a kind do not hide each other.
    const float offset = static_cast<float>(m_id % 8) * 24.0f;
    // Set only when the window appears, so the user can drag it afterwards. The offset repeats
    // after eight ids: dialog 9 is shifted by 24, like dialog 1.
    ImGui::SetNextWindowPos(ImVec2(x + offset, y + offset), ImGuiCond_Appearing);
    bool open = true;
    const bool shown =
        ImGui::Begin(WindowTitle().c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize);
    // OnClose runs while the window is still begun, so the caller must check IsOpen and still call
    // ImGui::End.
    if (!open) {
        OnClose();
    }
    return shown;
}

std::vector<std::string> ListObjectScripts() {
    std::vector<std::string> names;
    CGfxFileIterator files;
    while (files.Next()) {
        const std::string& name = files.GetRecord()->name;
        // The length test comes first because the unsigned subtraction would wrap for a shorter
        // name. "tree.scriptt" is listed as "tree".
        if (name.size() >= kScriptExtensionLength &&
            name.compare(name.size() - kScriptExtensionLength, kScriptExtensionLength,
                         kScriptExtension) == 0) {
            names.push_back(name.substr(0, name.size() - kScriptExtensionLength));
        }
    }
    return names;
}

bool DrawScriptCombo(const char* label, const std::vector<std::string>& names, int& selected) {
    // An index outside the list, such as the initial -1, shows an empty preview.
    const bool valid = selected >= 0 && selected < static_cast<int>(names.size());
    bool changed = false;
    if (ImGui::BeginCombo(label, valid ? names[selected].c_str() : "")) {
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            if (ImGui::Selectable(names[i].c_str(), i == selected)) {
                // Compared before selected is overwritten, so picking the current entry again
                // reports no change.
                changed = i != selected;
                selected = i;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}
