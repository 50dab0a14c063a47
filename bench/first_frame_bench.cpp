// Time from exec to the first presented frame on an X server: the engine's start-up as the game
// runs it (window, sound device, GL device in full screen, one frame) against a minimal SDL2 + GL
// program (window, context, one frame) in the same server. Each start is this program run again
// with the side to start; the two sides take turns. Run under xvfb-run (SDL_VIDEODRIVER=x11).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "platform/gl/gl_reference_loop.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr int kFullScreenMode = 0;
constexpr int kStartsPerSide = 9;
constexpr char kEngineSide[] = "engine";
constexpr char kMinimalSide[] = "minimal";

void ReportFirstFrame(int fd) {
    const char done = 1;
    if (write(fd, &done, 1) != 1) {
        std::perror("first frame report");
    }
}

int StartEngine(int reportFd) {
    auto window = platform::Window::Create("Farrowdale", kWidth, kHeight);
    if (!window) {
        return 1;
    }
    CSoundManager sound;
    CSoundListener* listener = nullptr;
    sound.Init(window.get(), &listener, 2, 44100, 16, kPriorityCooperativeLevel);
    CGfxEngine engine;
    engine.SetWindow(window.get());
    CGfxDisplay& display = *engine.GetDisplay();
    display.SetUseStaticBuffers(false);
    if (!display.CreateDevice(kFullScreenMode, kWidth, kHeight)) {
        return 1;
    }
    display.Clear();
    display.BeginScene();
    display.EndScene();
    display.Present();
    ReportFirstFrame(reportFd);
    return 0;
}

int StartMinimal(int reportFd) {
    auto window = platform::Window::Create("Farrowdale", kWidth, kHeight);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto loop = window ? platform::GlReferenceLoop::Create(*window, kWidth, kHeight, {}, identity)
                       : nullptr;
    if (!loop) {
        return 1;
    }
    loop->DrawFrames(1);
    ReportFirstFrame(reportFd);
    return 0;
}

// Milliseconds from exec to the side's first frame; negative when it did not get there.
double TimeToFirstFrame(const char* side) {
    int report[2];
    if (pipe(report) != 0) {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const std::string fd = std::to_string(report[1]);
        execl("/proc/self/exe", "first_frame_bench", side, fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(report[1]);
    pollfd ready{report[0], POLLIN, 0};
    char done = 0;
    const bool reached = child > 0 && poll(&ready, 1, 30000) == 1 && read(report[0], &done, 1) == 1;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    close(report[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return reached ? elapsed.count() : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // No waiting for a display refresh in full screen.
    setenv("vblank_mode", "0", 0);
    if (argc == 3) {
        const int fd = std::atoi(argv[2]);
        return std::strcmp(argv[1], kEngineSide) == 0 ? StartEngine(fd) : StartMinimal(fd);
    }
    if (!std::getenv("DISPLAY")) {
        std::printf("first frame: not measured, needs an X server (run under xvfb-run)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    std::vector<double> engine;
    std::vector<double> minimal;
    for (int i = 0; i < kStartsPerSide; ++i) {
        const double engineTime = TimeToFirstFrame(kEngineSide);
        const double minimalTime = TimeToFirstFrame(kMinimalSide);
        if (engineTime < 0 || minimalTime < 0) {
            std::printf("first frame: a start did not reach its first frame\n");
            return 1;
        }
        engine.push_back(engineTime);
        minimal.push_back(minimalTime);
    }
    const double engineMedian = Median(engine);
    const double minimalMedian = Median(minimal);
    std::printf(
        "first presented frame after exec (median of %d): engine %.1f ms, minimal SDL2 + GL "
        "%.1f ms, engine/minimal %.3fx\n",
        kStartsPerSide, engineMedian, minimalMedian, engineMedian / minimalMedian);
    return 0;
}
