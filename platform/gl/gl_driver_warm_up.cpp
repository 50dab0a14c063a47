#include "platform/gl/gl_driver_warm_up.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <thread>

namespace platform {
namespace {

// The thread is joined at the latest when the program ends.
struct WarmUp {
    std::thread thread;

    ~WarmUp() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

WarmUp& TheWarmUp() {
    static WarmUp warmUp;
    return warmUp;
}

// The display stays initialised for the rest of the process: an EGL display is one per platform,
// so ending it could end the display of a window that draws through EGL on the same platform.
void LoadDriver() {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless") &&
        getPlatformDisplay) {
        const EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) {
            eglInitialize(display, nullptr, nullptr);
        }
    }
    eglReleaseThread();
}

}  // namespace

void StartGlDriverWarmUp() {
    WarmUp& warmUp = TheWarmUp();
    if (!warmUp.thread.joinable()) {
        warmUp.thread = std::thread(LoadDriver);
    }
}

void WaitForGlDriverWarmUp() {
    WarmUp& warmUp = TheWarmUp();
    if (warmUp.thread.joinable()) {
        warmUp.thread.join();
    }
}

}  // namespace platform
