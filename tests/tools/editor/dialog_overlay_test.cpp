// The developer dialogs over the GL device's frames, as the dialog layer draws them in the
// program: each way a frame reaches the window (at the mode's size or scaled to a full screen,
// straight or through a gamma ramp, and again on the device a reopened display makes) shows the
// dialog where ImGui put it, upright and whole.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/device/gamma_ramp.h"
#include "platform/gl/gl_device.h"
#include "platform/imgui/dialog_layer.h"
#include "platform/sdl/message_loop.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/tools/editor/dialog_probe.h"
#include "tools/editor/gfx_service_dlg.h"

namespace {

class NoEvents : public platform::WindowEvents {
public:
    void OnKeyDown(const platform::KeyStroke&) override {}
    void OnKeyUp(const platform::KeyStroke&) override {}
    void OnActivate(bool) override {}
    void OnClose() override {}
};

constexpr uint32_t kModeWidth = 800;
constexpr uint32_t kModeHeight = 600;

class DialogOverlayTest : public GlEngineFixture {
protected:
    void TearDown() override {
        m_layer.reset();
        GlEngineFixture::TearDown();
    }

    // The display on a window of its own, in full screen (mode 0) at the screen's size, and the
    // dialog layer on it drawing the graphics service dialog.
    void Open(uint32_t mode) {
        m_layer.reset();
        Display().Close();
        if (mode == 0) {
            const platform::DisplayMode screen =
                platform::GlRenderSystem::Create()->GetAdapterDisplayMode();
            ASSERT_GT(screen.width, kModeWidth) << "the frame is to be scaled up";
            m_window = platform::Window::Create("dialog overlay", screen.width, screen.height);
        } else {
            m_window = platform::Window::Create("dialog overlay", kModeWidth, kModeHeight);
        }
        ASSERT_NE(m_window, nullptr);
        Display().SetWindow(m_window.get());
        ASSERT_TRUE(Display().CreateDevice(mode, kModeWidth, kModeHeight));
        m_layer = platform::DialogLayer::Create(*m_window, [this] { m_dialog.Draw(); });
        ASSERT_NE(m_layer, nullptr);
    }

    // A few passes of the message loop, each an ImGui frame and a white frame presented under it.
    void RunPasses() {
        NoEvents events;
        int passes = 0;
        platform::RunMessageLoop(*m_window, events, [&] {
            Display().SetClearColor(1, 1, 1, 1);
            Display().Clear();
            Display().BeginScene();
            Display().EndScene();
            Display().Present();
            if (++passes == 6) {
                platform::PostQuitMessage(0);
            }
            return true;
        });
    }

    // What the window shows, rows top-down.
    platform::Image WindowPicture() {
        std::vector<uint8_t> bgra;
        int width = 0;
        int height = 0;
        auto* device = dynamic_cast<platform::GlDevice*>(CGfxDisplay::GetDevice());
        EXPECT_NE(device, nullptr);
        if (!device || !device->ReadWindow(bgra, width, height)) {
            return {};
        }
        platform::Image picture(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
            picture.pixels[i] = bgra[i + 2];
            picture.pixels[i + 1] = bgra[i + 1];
            picture.pixels[i + 2] = bgra[i];
            picture.pixels[i + 3] = 255;
        }
        return picture;
    }

    // Where ImGui put the dialog's window in its last frame.
    DialogPlace Place() {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).rfind(m_dialog.GetCaption() + "###", 0) == 0) {
                return PlaceOfDialog(static_cast<int>(window->Pos.x),
                                     static_cast<int>(window->Pos.y),
                                     static_cast<int>(window->Size.y), m_dialog.GetCaption());
            }
        }
        ADD_FAILURE() << "ImGui has no window for the dialog";
        return {};
    }

    CGfxServiceDlg m_dialog;
    std::unique_ptr<platform::DialogLayer> m_layer;
};

TEST_F(DialogOverlayTest, TheDialogIsUprightAndWholeOnEveryWayToTheWindow) {
    struct Case {
        const char* name;
        uint32_t mode;
        float gamma;
    };
    const Case cases[] = {
        {"a window of the mode's size", 1, 1.0f},
        {"a window of the mode's size through a gamma ramp", 1, 2.0f},
        {"full screen, scaled", 0, 1.0f},
        {"full screen, scaled through a gamma ramp", 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.mode);
        if (HasFatalFailure()) {
            return;
        }
        Display().GetGammaRamp()->SetGamma(c.gamma);
        RunPasses();
        EXPECT_TRUE(ShowsDialog(WindowPicture(), Place()));

        SCOPED_TRACE("on the device of the reopened display");
        Display().Close();
        ASSERT_TRUE(Display().CreateDevice(c.mode, kModeWidth, kModeHeight));
        Display().GetGammaRamp()->SetGamma(c.gamma);
        RunPasses();
        EXPECT_TRUE(ShowsDialog(WindowPicture(), Place()));
    }
}

}  // namespace
