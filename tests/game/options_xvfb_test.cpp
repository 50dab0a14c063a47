// The options under an X server of the test's own: the resolution and the gamma chosen in the
// graphics options change the window's size and its picture's brightness as the window system
// shows it, and are in the settings file at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_program.h"

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// The mean of the colour bytes of the picture; -1 without one.
double MeanBrightness(const std::optional<platform::Image>& picture) {
    if (!picture) {
        return -1;
    }
    double sum = 0;
    for (size_t i = 0; i < picture->pixels.size(); i += 4) {
        sum += picture->pixels[i] + picture->pixels[i + 1] + picture->pixels[i + 2];
    }
    return sum / (3.0 * picture->width * picture->height);
}

class OptionsEndToEnd : public ::testing::Test {
protected:
    void Keys(const std::string& keys) { PressKeys(m_server.Display(), m_window, keys); }
    double Brightness() {
        return MeanBrightness(ReadScreen(m_framebuffer.File("Xvfb_screen0"),
                                         WindowRect(m_window, m_server.Display())));
    }

    TempDir m_framebuffer;
    XServer m_server{"1024x768x24", m_framebuffer.Path()};
    std::string m_window;
};

TEST_F(OptionsEndToEnd, ResolutionAndGammaFromTheMenus) {
    ASSERT_FALSE(m_server.Display().empty()) << "no X server of its own";
    Program program(Program::Environment{{"DISPLAY", m_server.Display().c_str()}});
    ASSERT_TRUE(program.Started());
    m_window = FindGameWindow(m_server.Display());
    ASSERT_FALSE(m_window.empty()) << "no window";
    ASSERT_TRUE(MenuStands(m_server.Display(), m_window, program.Directory().Path()));
    // In a window the mode's size is the window's.
    Keys("F8");
    const Rect small{112, 84, 800, 600};
    ASSERT_EQ(WaitForWindowRect(m_window, small, m_server.Display()), small);

    // Options, graphics; the gamma slider has the focus: all the way down, then all the way up.
    Keys("Down Down Return Return");
    Keys("Left Left Left Left Left Left");
    const double dark = Brightness();
    Keys("Right Right Right Right Right Right Right Right Right Right");
    Keys("Right Right Right Right Right Right Right Right Right Right");
    const double bright = Brightness();
    EXPECT_GT(dark, 0.5) << "the picture shows something";
    EXPECT_GT(bright, dark * 2.0) << "gamma 2.5 against 0.5";

    // Down to the resolution list, and from 800x600 to 1024x768.
    Keys("Down Down Right");
    const Rect large{0, 0, 1024, 768};
    EXPECT_EQ(WaitForWindowRect(m_window, large, m_server.Display()), large);
    Sleep(1000);
    EXPECT_GT(Brightness(), dark * 2.0) << "the new device keeps the gamma";

    ExpectCleanEnd(program);
    const std::string settings = ReadWholeFile(program.Directory().File("controlLo.data"));
    ASSERT_EQ(settings.size(), 96u);
    EXPECT_EQ(Le32(settings, 60), 100u) << "gamma";
    EXPECT_EQ(Le32(settings, 64), 2u) << "resolution";
}

}  // namespace
