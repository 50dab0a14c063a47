/*
 * Tests the settings object through the file it reads when built and writes when destroyed. Most
 * file tests therefore prepare controlLo.data in a fresh working directory, let a CGameSettings
 * live inside an inner block, and inspect the bytes after the block ends. The order in which
 * objects are declared in such a block matters, since it decides which conditions the final write
 * meets. Other tests cover key names, key conflicts and the exchange of bindings with a player
 * profile, and the last one checks what the values do to an open display.
 */
#include "game/files/game_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/files/player.h"
#include "gfx/device/display.h"
#include "gfx/device/gamma_ramp.h"
#include "tests/game/files/game_files_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

// The file is a bare run of 32-bit values, lowest byte first, with no header or count: 24 values
// make 96 bytes.
Bytes ValuesFile(const std::vector<uint32_t>& values) {
    Bytes bytes;
    for (uint32_t value : values) {
        AppendU32(bytes, value);
    }
    return bytes;
}

// In file order: dodge left, dodge right, chat, fire, defence, then the ten spell keys. The tests
// address values by position, so this order must match the file's.
const std::vector<uint32_t> kKeyDefaults = {0x41, 0x44, 0x43, 0x1FFFFFF, 0x2FFFFFF,
                                            0x31, 0x32, 0x33, 0x34,      0x35,
                                            0x36, 0x37, 0x38, 0x39,      0x30};

// The 15 keys come first, so entry i of the graphics list lands at index 15 + i: gamma at 15,
// resolution at 16, music volume at 23.
std::vector<uint32_t> WithKeys(std::vector<uint32_t> graphics) {
    std::vector<uint32_t> values = kKeyDefaults;
    values.insert(values.end(), graphics.begin(), graphics.end());
    return values;
}

// These must stay below kKeyDefaults. Objects at namespace scope in one source file are
// initialised in order of definition, and WithKeys copies that vector while these are being built.
const std::vector<uint32_t> kLowDefaults = WithKeys({30, 1, 0, 5, 10, 50, 0, 85, 70});
const std::vector<uint32_t> kHighDefaults = WithKeys({30, 2, 1, 5, 30, 70, 1, 85, 70});

// Values the player chose, all within range.
const std::vector<uint32_t> kChosen = {0x25, 0x27, 0x54, 0x20, 0x2FFFFFF, 0x60, 0x61, 0x62,
                                       0x63, 0x64, 0x65, 0x66, 0x67,      0x68, 0x69, 100,
                                       0,    1,    0,    99,   100,       1,    0,    100};

using SettingsFileTest = GameFilesTest;

}  // namespace

// Without a file every value takes its default, and the file written at the end holds them.
TEST_F(SettingsFileTest, DefaultFilesOfBothQualities) {
    for (const bool quality : {false, true}) {
        const std::string name = quality ? "controlHi.data" : "controlLo.data";
        {
            // The block ends the object's life before the file is read, as it is the destructor
            // that writes it.
            CGameSettings settings(quality);
            EXPECT_EQ(settings.GetFileName(), name);
            EXPECT_EQ(settings.m_resolution, quality ? 2u : 1u);
        }
        EXPECT_EQ(ReadBytes(name), ValuesFile(quality ? kHighDefaults : kLowDefaults)) << name;
    }
}

// What the file holds comes back exactly; a short file gives every default, a long one is read
// up to its 96th byte, and values the display or the sound cannot take get their defaults.
TEST_F(SettingsFileTest, ReadingCases) {
    auto replaced = [](size_t index, uint32_t value) {
        std::vector<uint32_t> values = kChosen;
        values[index] = value;
        return values;
    };
    // One bad value must reset that value alone. With gamma 101, index 15 falls back to 30 while
    // the other 23 keep what the player chose.
    auto fixed = [](size_t index) {
        std::vector<uint32_t> values = kChosen;
        values[index] = kLowDefaults[index];
        return values;
    };
    Bytes tooShort = ValuesFile(kChosen);
    // One byte short of 96 is enough to reject the whole file, including the 23 values that are
    // still complete.
    tooShort.pop_back();
    Bytes tooLong = ValuesFile(kChosen);
    tooLong.insert(tooLong.end(), {1, 2, 3, 4, 5});
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {"chosen values", ValuesFile(kChosen), kChosen},
        {"95 bytes", tooShort, kLowDefaults},
        {"empty", {}, kLowDefaults},
        {"longer than 96 bytes", tooLong, kChosen},
        {"largest values in range", ValuesFile(replaced(16, 2)), replaced(16, 2)},
        {"largest texture detail", ValuesFile(replaced(18, 5)), replaced(18, 5)},
        {"gamma 101", ValuesFile(replaced(15, 101)), fixed(15)},
        {"resolution 3", ValuesFile(replaced(16, 3)), fixed(16)},
        {"colour depth 2", ValuesFile(replaced(17, 2)), fixed(17)},
        {"texture detail 6", ValuesFile(replaced(18, 6)), fixed(18)},
        {"view distance 101", ValuesFile(replaced(20, 101)), fixed(20)},
        {"effect volume 0xFFFFFFFF", ValuesFile(replaced(22, 0xFFFFFFFF)), fixed(22)},
        {"music volume 101", ValuesFile(replaced(23, 101)), fixed(23)},
        {"animation rate and texture depth are not checked", ValuesFile(replaced(21, 7)),
         replaced(21, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("controlLo.data", c.file);
        {
            CGameSettings settings(false);
            EXPECT_EQ(settings.m_gamma, c.values[15]);
        }
        // The file written back shows all 24 values at once, and its size too: the 101-byte input
        // must come back as 96 bytes.
        EXPECT_EQ(ReadBytes("controlLo.data"), ValuesFile(c.values));
    }
}

TEST_F(SettingsFileTest, TheQualityPicksItsOwnFile) {
    WriteBytes("controlLo.data", ValuesFile(kChosen));
    CGameSettings settings(true);
    // The low-quality file holds 0x25 here and a rate of 99, so the defaults prove that it was not
    // consulted.
    EXPECT_EQ(settings.m_keyLeft, 0x41u);
    EXPECT_EQ(settings.m_animationRate, 30u);
}

// A folder the game cannot write to keeps the old file, and nothing escapes the destructor.
TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile) {
    const Bytes old = ValuesFile(kChosen);
    WriteBytes("controlLo.data", old);
    {
        // Declared before the settings, so it is destroyed after them: the folder is still
        // unwritable when the settings' destructor tries its own save.
        ScopedReadOnlyFolder readOnly(m_dir.Path());
        CGameSettings settings(false);
        EXPECT_EQ(settings.m_keyLeft, 0x25u);
        settings.m_keyLeft = 'Q';
        EXPECT_FALSE(settings.Save());
        // The destructor writes again, and fails the same way.
    }
    EXPECT_EQ(ReadBytes("controlLo.data"), old);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"controlLo.data"});
}

TEST_F(SettingsFileTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    const Bytes old = ValuesFile(kChosen);
    WriteBytes("controlLo.data", old);
    {
        CGameSettings settings(false);
        settings.m_keyLeft = 'Q';
        // Declared after the settings, so the limit is lifted first and the destructor's save
        // succeeds. Fifty bytes is less than the 96 of a full file, which makes the explicit save
        // break off partway.
        ScopedFileSizeLimit limit(50);
        EXPECT_FALSE(settings.Save());
    }
    // The destructor wrote again once the limit was gone.
    Bytes saved = old;
    // The left key is the first value, and both 0x25 and 'Q' fit in its lowest byte, so a single
    // byte of the file differs.
    saved[0] = 'Q';
    EXPECT_EQ(ReadBytes("controlLo.data"), saved);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"controlLo.data"});
}

TEST_F(SettingsFileTest, KeyNames) {
    CGameSettings settings(false);
    // Most empty names sit just outside a range, such as 0x2F and 0x3A around the digits or 0x88
    // after F24. Function keys count up from 0x70, so F24 is 0x70 + 23 = 0x87. Mouse and joystick
    // codes step by 0x1000000 with the low 24 bits all set: button 7 is 0x6FFFFFF + 7 * 0x1000000
    // = 0xDFFFFFF, while 0x6FFFFFE matches nothing.
    const std::pair<uint32_t, std::string> cases[] = {
        {0x41, "A"},
        {0x5A, "Z"},
        {0x30, "0"},
        {0x39, "9"},
        {0x60, "NUM_0"},
        {0x67, "NUM_7"},
        {0x69, "NUM_9"},
        {0x6A, "NUM_*"},
        {0x6B, "NUM_+"},
        {0x6C, "NUM_SEPARATOR"},
        {0x6D, "NUM_-"},
        {0x6E, ""},  // the decimal point
        {0x6F, "NUM_/"},
        {0x70, "F1"},
        {0x7B, "F12"},
        {0x87, "F24"},
        {0x88, ""},
        {0x2F, ""},
        {0x3A, ""},
        {0x5B, ""},
        // Without a text table the localized names are their keys.
        {0x08, "backspace"},
        {0x0D, "enter"},
        {0x20, "space"},
        {0x21, "pgup"},
        {0x2E, "del"},
        {0xA5, "rightalt"},
        {0x1FFFFFF, "leftmousebutton"},
        {0x2FFFFFF, "rightmousebutton"},
        {0x3FFFFFF, "middlemousebutton"},
        {0x4FFFFFF, ""},  // the wheel
        {0x5FFFFFF, ""},
        {0x6FFFFFF, "joybutton 0"},
        {0xDFFFFFF, "joybutton 7"},
        {0xEFFFFFF, ""},  // joystick button 8
        {0x6FFFFFE, ""},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(settings.GetKeyName(code), name) << std::hex << code;
    }
}

TEST_F(SettingsFileTest, BoundKeys) {
    CGameSettings settings(false);
    struct Case {
        uint32_t code;
        uint32_t current;
        bool bound;
    };
    // The first number is the key the player wants, the second the code now held by the binding
    // being changed. Defaults are in force, so 0x51 belongs to no action and is free.
    const Case cases[] = {
        {0x41, 0x1FFFFFF, true},        // the dodge-left key for the fire key
        {0x44, 0x1FFFFFF, true},        // dodge right
        {0x31, 0x1FFFFFF, true},        // a spell key
        {0x30, 0x1FFFFFF, true},        // the last spell key
        {0x1FFFFFF, 0x41, true},        // the fire key
        {0x43, 0x1FFFFFF, false},       // the chat key does not count
        {0x2FFFFFF, 0x1FFFFFF, false},  // nor does the defence key
        {0x41, 0x41, false},            // the binding's own code
        {0x51, 0x41, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings.IsKeyBound(c.code, c.current), c.bound) << std::hex << c.code;
    }
}

TEST_F(SettingsFileTest, ProfilesCarryEveryBindingButTheChatKey) {
    CGameSettings settings(false);
    CPlayer profile;
    settings.CopyBindingsTo(profile);
    EXPECT_EQ(profile.m_keyLeft, 0x41u);
    EXPECT_EQ(profile.m_keyRight, 0x44u);
    EXPECT_EQ(profile.m_keyFire, 0x1FFFFFFu);
    EXPECT_EQ(profile.m_keyDefence, 0x2FFFFFFu);
    EXPECT_EQ(profile.m_spellKeys[9], 0x30u);

    CPlayer other;
    // Every binding gets a different number, so a copy that swaps two keys or shifts the spell
    // keys cannot pass.
    other.m_keyLeft = 1;
    other.m_keyRight = 2;
    other.m_keyFire = 3;
    other.m_keyDefence = 4;
    for (uint32_t i = 0; i < CPlayer::kSpellKeyCount; ++i) {
        other.m_spellKeys[i] = 10 + i;
    }
    settings.CopyBindingsFrom(other);
    // Collected in file order, with the chat key third: it must still hold its default 0x43, since
    // the profile does not carry it.
    std::vector<uint32_t> keys = {settings.m_keyLeft, settings.m_keyRight, settings.m_keyChat,
                                  settings.m_keyFire, settings.m_keyDefence};
    keys.insert(keys.end(), std::begin(settings.m_spellKeys), std::end(settings.m_spellKeys));
    EXPECT_EQ(keys,
              (std::vector<uint32_t>{1, 2, 0x43, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

namespace {

// Joins an engine on the recording back end with a fresh working directory, which the settings
// need because they open their file by a relative name. TearDown leaves that directory before
// m_dir is destroyed.
class SettingsDisplayTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    TempDir m_dir;
    std::filesystem::path m_previous;
};

}  // namespace

// The graphics values reach the display at once; an unknown resolution or colour depth is
// refused when read, so the default is applied instead. The display is opened anew only for
// another size or colour depth than the open device's; the gamma is set either way.
TEST_F(SettingsDisplayTest, GraphicsValuesAreApplied) {
    struct Case {
        const char* name;
        std::vector<uint32_t> graphics;  // values 16 to 24
        uint32_t width, height, colorDepth, detail, rate, depthHigh;
        float gamma;
        size_t creations;
    };
    // The cases share one device, so their order counts: creations depends on the size and depth
    // the previous case left. "colour depth alone" reopens the device because the case before it
    // used depth 1, and the last case keeps size and depth and so opens nothing. Gamma is 0.5 +
    // value / 50, so 30 gives 1.1 and 100 gives 2.5. A stored animation rate of 0 reaches the
    // display as 1.
    const Case cases[] = {
        {"no file: as opened", {}, 800, 600, 0, 5, 10, 0, 1.1f, 0},
        {"small and deep", {0, 0, 1, 3, 0, 50, 1, 85, 70}, 640, 480, 1, 3, 1, 1, 0.5f, 1},
        {"large", {100, 2, 0, 0, 60, 50, 0, 85, 70}, 1024, 768, 0, 0, 60, 0, 2.5f, 1},
        {"unknown resolution", {50, 9, 1, 5, 10, 50, 0, 85, 70}, 800, 600, 1, 5, 10, 0, 1.5f, 1},
        {"colour depth alone", {50, 1, 0, 5, 10, 50, 0, 85, 70}, 800, 600, 0, 5, 10, 0, 1.5f, 1},
        {"texture values alone", {40, 1, 0, 2, 10, 50, 1, 85, 70}, 800, 600, 0, 2, 10, 1, 1.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list stands for a missing file. Removing it matters after any earlier round,
        // whose settings wrote one when they were destroyed.
        if (c.graphics.empty()) {
            std::filesystem::remove("controlLo.data");
        } else {
            WriteBytes("controlLo.data", ValuesFile(WithKeys(c.graphics)));
        }
        // Emptied just before the settings are built, so the count below covers only devices
        // created by their constructor.
        m_backEnd.ClearCalls();
        CGameSettings settings(false);
        const std::vector<std::string> calls = TakeCalls();
        EXPECT_EQ(
            static_cast<size_t>(std::count(calls.begin(), calls.end(), "CreateDevice(Mixed)")),
            c.creations);
        CGfxDisplay* display = m_engine.GetDisplay();
        ASSERT_TRUE(display->IsReady());
        uint32_t width = 0;
        uint32_t height = 0;
        display->GetSize(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(display->GetColorDepth(), c.colorDepth);
        EXPECT_EQ(display->GetTextureDetail(), c.detail);
        EXPECT_EQ(display->GetAnimationRate(), c.rate);
        EXPECT_EQ(display->GetTextureDepthHigh(), c.depthHigh);
        ASSERT_NE(display->GetGammaRamp(), nullptr);
        EXPECT_FLOAT_EQ(display->GetGammaRamp()->GetGamma(), c.gamma);
    }
}
