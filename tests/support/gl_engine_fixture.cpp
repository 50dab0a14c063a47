/*
 * Opens a window and a GL device for pixel tests, reads frames back as RGBA and undoes the shared
 * state afterwards. OpenDevice has to succeed before any frame is drawn or read, and TearDown
 * closes the display while the window still exists.
 */
#include "tests/support/gl_engine_fixture.h"

#include <vector>

#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "tests/support/captured_messages.h"

void GlEngineFixture::OpenDevice(const char* title, uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
    m_window = platform::Window::Create(title, width, height);
    ASSERT_NE(m_window, nullptr);
    Display().SetWindow(m_window.get());
    ASSERT_TRUE(Display().CreateDevice(1, width, height));
}

void GlEngineFixture::TearDown() {
    Display().Close();
}

platform::Image GlEngineFixture::RenderFrame() {
    Display().SetClearColor(0, 0, 0, 1);
    m_engine.RenderFrame();
    return ReadFrame();
}

platform::Image GlEngineFixture::ReadFrame() {
    std::vector<uint8_t> bgra;
    EXPECT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(bgra));
    platform::Image image(m_width, m_height);
    // The device delivers BGRA, so red and blue change places, and alpha is forced to opaque. Both
    // bounds are checked in case the buffer and the image differ in size.
    for (size_t i = 0; i + 3 < bgra.size() && i < image.pixels.size(); i += 4) {
        image.pixels[i] = bgra[i + 2];
        image.pixels[i + 1] = bgra[i + 1];
        image.pixels[i + 2] = bgra[i];
        image.pixels[i + 3] = 255;
    }
    return image;
}

void DemoDataGlFixture::OpenOnDemoData(const char* title, uint32_t width, uint32_t height) {
    // Scripts cached by an earlier test must go before the new folder is mounted, or they could be
    // found in place of the demo data's own.
    FreeCachedScripts();
    MountGlobalFolder(FARROWDALE_DATA_DIR);
    CapturedMessages::Clear();
    OpenDevice(title, width, height);
}

void DemoDataGlFixture::TearDown() {
    // The display closes first, before the cached scripts are freed.
    GlEngineFixture::TearDown();
    FreeCachedScripts();
    MountGlobalFolder(CString(m_elsewhere.Path()));
}
