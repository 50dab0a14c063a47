/*
 * Holds the player's options from the moment they are read until the destructor writes them back.
 * The constructor loads the file, or takes the defaults of the chosen quality, and then sets up
 * the display from the result. Loading, defaulting, range checking and saving all go through one
 * list of member pointers, so a value's position in that list is also its place in the file, in
 * the defaults and in the range table. The rest names key codes for the screens, tests for double
 * bindings and copies bindings to and from a player profile.
 */
#include "game/files/game_settings.h"

#include <cstdio>
#include <vector>

#include "foundation/local_text.h"
#include "foundation/log.h"
#include "game/core/engine_parts.h"
#include "game/core/input_codes.h"
#include "game/files/data_file.h"
#include "game/files/player.h"
#include "gfx/device/display.h"
#include "gfx/device/gamma_ramp.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"

namespace {

using Values = std::array<uint32_t, CGameSettings::kValueCount>;

// The digit keys in the order of the number row: 1 to 9, then 0.
constexpr uint32_t kSpellKeyDefaults[] = {0x31, 0x32, 0x33, 0x34, 0x35,
                                          0x36, 0x37, 0x38, 0x39, 0x30};

// The defaults of one quality; only the graphics values differ.
Values Defaults(bool quality) {
    // The indexes are the positions in ValuesOf: 0 to 4 the single keys, 5 to 14 the spell keys,
    // 15 to 21 the graphics values, 22 and 23 the volumes. Moving a value there means moving it
    // here and in kRanges too.
    Values values{};
    values[0] = 'A';
    values[1] = 'D';
    values[2] = 'C';
    values[3] = kCodeMouseLeft;
    values[4] = kCodeMouseRight;
    for (uint32_t i = 0; i < CGameSettings::kSpellKeyCount; ++i) {
        values[5 + i] = kSpellKeyDefaults[i];
    }
    values[15] = 30;
    values[16] = quality ? 2 : 1;
    values[17] = quality ? 1 : 0;
    values[18] = 5;
    values[19] = quality ? 30 : 10;
    values[20] = quality ? 70 : 50;
    values[21] = quality ? 1 : 0;
    values[22] = 85;
    values[23] = 70;
    return values;
}

// The largest value the display and the sound take, by file index; the others are not checked.
struct Range {
    // The values are unsigned, so a maximum alone bounds them.
    uint32_t index;
    uint32_t maximum;
    const char* name;
};
constexpr Range kRanges[] = {
    {15, 100, "gamma"},        {16, 2, "resolution"},      {17, 1, "colour depth"},
    {18, 5, "texture detail"}, {20, 100, "view distance"}, {22, 100, "effect volume"},
    {23, 100, "music volume"},
};

struct Resolution {
    uint32_t width;
    uint32_t height;
};
constexpr Resolution kResolutions[] = {{640, 480}, {800, 600}, {1024, 768}};

struct NamedKey {
    uint32_t code;
    const char* textKey;
};
constexpr NamedKey kNamedKeys[] = {
    {0x08, "backspace"},
    {0x09, "tab"},
    {0x0D, "enter"},
    {0x10, "shift"},
    {0x11, "ctrl"},
    {0x12, "alt"},
    {0x20, "space"},
    {0x21, "pgup"},
    {0x22, "pgdn"},
    {0x23, "end"},
    {0x24, "home"},
    {0x25, "left"},
    {0x26, "up"},
    {0x27, "right"},
    {0x28, "down"},
    {0x2D, "ins"},
    {0x2E, "del"},
    {0xA0, "leftshift"},
    {0xA1, "rightshift"},
    {0xA2, "leftctrl"},
    {0xA3, "rightctrl"},
    {0xA4, "leftalt"},
    {0xA5, "rightalt"},
    {kCodeMouseLeft, "leftmousebutton"},
    {kCodeMouseRight, "rightmousebutton"},
    {kCodeMouseMiddle, "middlemousebutton"},
};
constexpr uint32_t kNamedJoystickButtons = 8;

CString Format(const char* format, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

CString LocalText(const char* key) {
    return CGfxLocalText::Lookup(key).ToCString();
}

// True when the display is not ready, or when its size or colour depth differs from the one asked
// for; otherwise the open device can stay.
bool NeedsNewDevice(const CGfxDisplay& display, uint32_t width, uint32_t height,
                    uint32_t colorDepth) {
    uint32_t openWidth = 0;
    uint32_t openHeight = 0;
    display.GetSize(openWidth, openHeight);
    return !display.IsReady() || width != openWidth || height != openHeight ||
           colorDepth != display.GetColorDepth();
}

}  // namespace

// Being a template on the settings type, it gives writable pointers for a plain object, as Load
// needs, and pointers to const for the const Save. The deduced return type requires this
// definition to stand above every use.
template <class Settings>
auto CGameSettings::ValuesOf(Settings& s) {
    using Pointer = decltype(&s.m_keyLeft);
    // This order is the file format: swapping two entries would make existing files load into the
    // wrong members.
    return std::array<Pointer, kValueCount>{
        &s.m_keyLeft,      &s.m_keyRight,     &s.m_keyChat,       &s.m_keyFire,
        &s.m_keyDefence,   &s.m_spellKeys[0], &s.m_spellKeys[1],  &s.m_spellKeys[2],
        &s.m_spellKeys[3], &s.m_spellKeys[4], &s.m_spellKeys[5],  &s.m_spellKeys[6],
        &s.m_spellKeys[7], &s.m_spellKeys[8], &s.m_spellKeys[9],  &s.m_gamma,
        &s.m_resolution,   &s.m_colorDepth,   &s.m_textureDetail, &s.m_animationRate,
        &s.m_viewDistance, &s.m_textureDepth, &s.m_effectVolume,  &s.m_musicVolume,
    };
}

// The suffix and the quality are set before Load runs, because the file name and the defaults come
// from them. The display is touched only after the values have passed their range checks.
CGameSettings::CGameSettings(bool quality) : m_suffix(quality ? "Hi" : "Lo"), m_quality(quality) {
    Load();
    ApplyToDisplay();
}

CGameSettings::~CGameSettings() {
    Save();
}

CString CGameSettings::GetFileName() const {
    return "control" + m_suffix + ".data";
}

void CGameSettings::SetDefaults() {
    const Values defaults = Defaults(m_quality);
    const auto values = ValuesOf(*this);
    for (uint32_t i = 0; i < kValueCount; ++i) {
        *values[i] = defaults[i];
    }
}

// A file that is missing or shorter than the 24 values gives every default: partial contents
// are not kept.
void CGameSettings::Load() {
    std::vector<uint8_t> bytes;
    // The result can be ignored: a file that does not open leaves the buffer empty, so the archive
    // fails below and the defaults apply. Bytes past the 24 values are never read.
    ReadDataFile(GetFileName(), bytes, kFileSize);
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    for (uint32_t* value : ValuesOf(*this)) {
        archive >> *value;
    }
    // A file of 95 bytes holds 23 whole values, yet the last read fails and all 24 become
    // defaults.
    if (archive.IsFailed()) {
        SetDefaults();
        return;
    }
    CheckRanges();
}

// A value the display or the sound cannot take is damage, not a choice: it gets its default.
void CGameSettings::CheckRanges() {
    const Values defaults = Defaults(m_quality);
    const auto values = ValuesOf(*this);
    for (const Range& range : kRanges) {
        // Only the bad value is replaced: a stored gamma of 101 becomes 30 and its neighbours keep
        // what the player chose.
        if (*values[range.index] > range.maximum) {
            LogPrint("Setting %s out of range: %u.\n", range.name, *values[range.index]);
            *values[range.index] = defaults[range.index];
        }
    }
}

// The application has just opened the display when the settings are read, so a new device is
// made only for a size or colour depth other than the open one's: closing and opening again costs
// a GL context and every texture and buffer, and shows nothing different. Texture values that do
// not change keep the loaded textures.
void CGameSettings::ApplyToDisplay() const {
    CGfxDisplay* display = engine_parts::Display();
    if (!display) {
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    display->GetSize(width, height);
    // An index past the table leaves the size the display reported above.
    if (m_resolution < std::size(kResolutions)) {
        width = kResolutions[m_resolution].width;
        height = kResolutions[m_resolution].height;
    }
    if (m_textureDetail != display->GetTextureDetail()) {
        display->SetTextureDetail(m_textureDetail);
    }
    display->SetAnimationRate(m_animationRate);
    if (m_textureDepth != display->GetTextureDepthHigh()) {
        display->SetTextureDepthHigh(m_textureDepth);
    }
    // A value other than 0 or 1 falls back to the depth in use, so on its own it never causes a
    // new device.
    const uint32_t colorDepth = m_colorDepth <= 1 ? m_colorDepth : display->GetColorDepth();
    if (NeedsNewDevice(*display, width, height, colorDepth)) {
        display->SetColorDepth(colorDepth);
        display->Close();
        display->SetResolution(width, height);
    }
    // Every device creation starts a new ramp at gamma 1.0, so the gamma goes on last.
    if (CGfxGammaRamp* ramp = display->GetGammaRamp()) {
        // The default 30 gives 0.5 + 0.6 = 1.1; the range 0 to 100 covers 0.5 to 2.5, and 25 is
        // the neutral 1.0.
        ramp->SetGamma(0.5f + static_cast<float>(m_gamma) * 0.02f);
    }
}

bool CGameSettings::Save() const {
    // The file is read in whole values; one too short for them all gives the defaults.
    const auto readable = [](const std::vector<uint8_t>& bytes) {
        // Only the length counts. A full-length file with a value out of range is still readable,
        // since Load repairs that value, and so it is replaced without a damaged copy being kept.
        return bytes.size() >= kFileSize;
    };
    return WriteDataFile(
        GetFileName(),
        [this](CArchive& archive) {
            for (const uint32_t* value : ValuesOf(*this)) {
                archive << *value;
            }
        },
        readable, kFileSize);
}

CString CGameSettings::GetKeyName(uint32_t code) const {
    // For digits and capital letters the key code equals the character code, so 0x41 is shown as
    // "A".
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A)) {
        return CString(1, static_cast<char>(code));
    }
    if (code >= 0x60 && code <= 0x69) {
        return Format("NUM_%d", code - 0x60);
    }
    switch (code) {
        case 0x6A:
            return "NUM_*";
        case 0x6B:
            return "NUM_+";
        case 0x6C:
            return "NUM_SEPARATOR";
        case 0x6D:
            return "NUM_-";
        case 0x6F:
            return "NUM_/";
        default:
            break;
    }
    if (code >= 0x70 && code <= 0x87) {
        // 0x70 gives F1 and 0x87 gives F24.
        return Format("F%d", code - 0x6F);
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == code) {
            return LocalText(key.textKey);
        }
    }
    // Controller codes lie 0x1000000 apart. Button 2 has the code 0x8FFFFFF; less the first code
    // that is 0x2000000, and the division gives 2 again. The lower bound is tested first because
    // the unsigned subtraction would wrap for smaller codes, and the remainder rejects codes
    // between two buttons.
    constexpr uint32_t kButtonStep = JoystickButtonCode(1) - JoystickButtonCode(0);
    if (code >= kCodeJoystickButton0 && (code - kCodeJoystickButton0) % kButtonStep == 0) {
        const uint32_t button = (code - kCodeJoystickButton0) / kButtonStep;
        // Buttons from 8 up have no name and end in the empty string below.
        if (button < kNamedJoystickButtons) {
            return LocalText("joybutton") + Format(" %d", button);
        }
    }
    return CString();
}

bool CGameSettings::IsKeyBound(uint32_t code, uint32_t current) const {
    // Pressing the key a binding already has is no conflict, so this test comes before the
    // comparisons, which would find that very binding.
    if (code == current) {
        return false;
    }
    if (code == m_keyLeft || code == m_keyRight || code == m_keyFire) {
        return true;
    }
    for (uint32_t key : m_spellKeys) {
        if (code == key) {
            return true;
        }
    }
    return false;
}

void CGameSettings::CopyBindingsTo(CPlayer& profile) const {
    profile.m_keyLeft = m_keyLeft;
    profile.m_keyRight = m_keyRight;
    profile.m_keyFire = m_keyFire;
    profile.m_keyDefence = m_keyDefence;
    for (uint32_t i = 0; i < kSpellKeyCount; ++i) {
        profile.m_spellKeys[i] = m_spellKeys[i];
    }
}

// The chat key keeps its present value, as a profile does not supply one. The bindings taken over
// here are also what the destructor later writes to the settings file.
void CGameSettings::CopyBindingsFrom(const CPlayer& profile) {
    m_keyLeft = profile.m_keyLeft;
    m_keyRight = profile.m_keyRight;
    m_keyFire = profile.m_keyFire;
    m_keyDefence = profile.m_keyDefence;
    for (uint32_t i = 0; i < kSpellKeyCount; ++i) {
        m_spellKeys[i] = profile.m_spellKeys[i];
    }
}
