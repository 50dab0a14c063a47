// The play class's input: the keys of a running level, the cursor, and the chat line typed to
// the partner and received from it.

#include "foundation/local_text.h"
#include "game/multiplayer/mp_command.h"
#include "game/play/play_stage.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_edit_field.h"
#include "platform/posix/clock.h"

namespace {

// The chat labels keep the same margin on the right as on the left.
constexpr float kChatMargin = 0.05f;

// The share of the screen's width the character takes in the label; 0 with a font that places
// no glyphs, whose text shows nothing.
float CharacterShare(CGfx2DText& label, uint8_t character) {
    const CGfxFont* font = label.GetFont();
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    if (font) {
        font->GetTextureSize(textureWidth, textureHeight);
    }
    if (textureWidth == 0) {
        return 0;
    }
    float scaleX = 0;
    float scaleY = 0;
    label.GetScale(scaleX, scaleY);
    return float(font->GetCharWidth(character)) * scaleX / float(textureWidth);
}

float TextShare(CGfx2DText& label, const CString& text) {
    float share = 0;
    for (char character : text) {
        share += CharacterShare(label, uint8_t(character));
    }
    return share;
}

// The screen's width from the label's left edge to the margin on the right.
float RoomRightOf(CGfx2DText& label) {
    float x = 0;
    float y = 0;
    label.GetPos(x, y);
    return 1.0f - kChatMargin - x;
}

// The printable characters of the text from its start, as many as take at most the room.
CString FittingStart(CGfx2DText& label, const CString& text, float room) {
    CString shown;
    float used = 0;
    for (char character : text) {
        const auto code = uint8_t(character);
        if (!CGuiEditField::IsPrintable(code)) {
            continue;
        }
        used += CharacterShare(label, code);
        if (used > room || shown.size() >= CGfx2DText::kMaxCharacters) {
            break;
        }
        shown += character;
    }
    return shown;
}

// The end of the text, as many characters as take at most the room.
CString FittingEnd(CGfx2DText& label, const CString& text, float room) {
    size_t begin = text.size();
    float used = 0;
    while (begin > 0 && text.size() - begin < CGfx2DText::kMaxCharacters) {
        used += CharacterShare(label, uint8_t(text[begin - 1]));
        if (used > room) {
            break;
        }
        --begin;
    }
    return text.substr(begin);
}

}  // namespace

void CPlayStage::OnKeyDown(uint32_t code, uint32_t character) {
    if (m_phase == LevelPhase::kWaitingForKey) {
        m_phase = LevelPhase::kEnded;
        m_statistics.HideScreen();
        return;
    }
    if (m_chatTyping && TypeChat(code, uint8_t(character))) {
        return;
    }
    if (!IsRunning() || m_paused) {
        return;
    }
    // A key may be bound to several functions; it does each of them.
    if (code == m_settings.m_keyLeft) {
        m_dodgingLeft = true;
    }
    if (code == m_settings.m_keyRight) {
        m_dodgingRight = true;
    }
    if (code == m_settings.m_keyChat && IsConnected()) {
        m_hud.m_chatInputLabel->Show();
        m_chatInput.clear();
        RefreshChatInput();
        m_chatTyping = true;
    }
    for (int32_t key = 0; key < kSpellKeyCount; ++key) {
        if (code == m_settings.m_spellKeys[key]) {
            OnSpellKey(key);
        }
    }
    if (code == m_settings.m_keyFire) {
        FireShot();
    }
    if (code == m_settings.m_keyDefence) {
        ActivateSelectedShield();
    }
    if (code == kCodeWheelUp) {
        SelectPreviousAttackSpell();
    }
    if (code == kCodeWheelDown) {
        SelectNextAttackSpell();
    }
}

bool CPlayStage::TypeChat(uint32_t code, uint8_t character) {
    CGfx2DText& label = *m_hud.m_chatInputLabel;
    switch (code) {
        case kKeyEscape:
            label.Hide();
            m_chatTyping = false;
            return true;
        case kKeyEnter:
            label.Hide();
            m_chatTyping = false;
            SendToPartner<CMPChatMessage>(*this, m_chatInput);
            return true;
        case kKeyBackspace:
            if (!m_chatInput.empty()) {
                m_chatInput.pop_back();
                RefreshChatInput();
            }
            return true;
        default:
            break;
    }
    if (character == 0) {
        return false;
    }
    // The line goes to the partner whole; it stops growing only where one message could not
    // carry it.
    if (CGuiEditField::IsPrintable(character) && m_chatInput.size() < CMPChatMessage::kMaxLength) {
        m_chatInput += char(character);
        RefreshChatInput();
    }
    return true;
}

void CPlayStage::RefreshChatInput() {
    CGfx2DText& label = *m_hud.m_chatInputLabel;
    const CString prefix = CGfxLocalText::Lookup("say: ").ToCString();
    const float room = RoomRightOf(label) - TextShare(label, prefix + "_");
    label.SetText((prefix + FittingEnd(label, m_chatInput, room) + "_").c_str());
}

void CPlayStage::CloseChat() {
    m_chatTyping = false;
    m_hud.m_chatInputLabel->Hide();
}

void CPlayStage::OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) {}

void CPlayStage::OnCursor(float x, float y, float wheel, uint32_t buttons) {
    if (m_paused || m_waitingToRespawn || !IsRunning()) {
        return;
    }
    CGuiCursor::MoveTo(x, y, wheel, buttons);
}

void CPlayStage::MoveTo(float x, float y, float wheel, uint32_t buttons) {
    OnCursor(x, y, wheel, buttons);
}

void CPlayStage::ShowChatLine(const CGfxString& text) {
    CGfx2DText& label = *m_hud.m_chatLineLabel;
    label.SetText(FittingStart(label, text.ToCString(), RoomRightOf(label)).c_str());
    label.Show();
    m_chatLineTime = timeGetTime();
    m_chatLineShown = true;
}
