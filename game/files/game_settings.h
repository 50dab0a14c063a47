#pragma once

#include <array>
#include <cstdint>

#include "platform/classlib/cstring.h"

class CPlayer;

// The player's options: fifteen key bindings, seven graphics values and two volumes, kept in
// "control" + "Lo"/"Hi" + ".data" in the working directory as 24 little-endian u32 values. The
// constructor reads the file and applies the graphics values to the display; the destructor
// writes the values in force back. Key values are input codes (game/core/input_codes.h).
class CGameSettings {
public:
    static constexpr uint32_t kValueCount = 24;
    static constexpr uint32_t kFileSize = kValueCount * 4;
    static constexpr uint32_t kSpellKeyCount = 10;

    explicit CGameSettings(bool quality);
    virtual ~CGameSettings();
    CGameSettings(const CGameSettings&) = delete;
    CGameSettings& operator=(const CGameSettings&) = delete;

    // The name the key-binding screens show for a code; empty for codes without one.
    CString GetKeyName(uint32_t code) const;
    // Whether code is taken by another binding than the one being edited (whose code is
    // current). The chat and defence keys do not count.
    bool IsKeyBound(uint32_t code, uint32_t current) const;
    // The per-profile bindings: every key but the chat key.
    void CopyBindingsTo(CPlayer& profile) const;
    void CopyBindingsFrom(const CPlayer& profile);

    // "control" + suffix + ".data".
    CString GetFileName() const;
    // Writes the file now; false (logged, old file kept) when it cannot be written.
    bool Save() const;

    // The values in file order; the play class and the option screens read and write them.
    uint32_t m_keyLeft;
    uint32_t m_keyRight;
    uint32_t m_keyChat;
    uint32_t m_keyFire;
    uint32_t m_keyDefence;
    uint32_t m_spellKeys[kSpellKeyCount];
    uint32_t m_gamma;          // gamma 0.5 + value * 0.02
    uint32_t m_resolution;     // 0 640x480, 1 800x600, 2 1024x768
    uint32_t m_colorDepth;     // 0 16 bits, 1 32 bits
    uint32_t m_textureDetail;  // 0..5, 5 full size
    uint32_t m_animationRate;  // poses per second
    uint32_t m_viewDistance;   // view-distance factor 0.5 + value * 0.01
    uint32_t m_textureDepth;   // 0 low, 1 high
    uint32_t m_effectVolume;   // percent
    uint32_t m_musicVolume;    // percent

private:
    // Pointers to the values in file order, for reading and writing them in one loop.
    template <class Settings>
    static auto ValuesOf(Settings& settings);
    void SetDefaults();
    void Load();
    void CheckRanges();
    void ApplyToDisplay() const;

    CString m_suffix;
    bool m_quality;
};
