// Time from exec to the first presented frame on an X server, each side against a minimal SDL2 +
// GL program (window, context, one frame) in the same server: the game as it starts (the whole
// start-up in a copy of the demo data, up to its first frame: the loading bar of the menu's
// level) and the engine's part of it (window, sound device, GL device in full screen, one frame).
// The minimal program runs twice: in an ordinary window, and in full screen reached the way the
// engine reaches it, since the game starts in full screen by design and the window system's
// full-screen switch costs any program the same. A third run of it goes full screen the same way
// but draws its frame off screen at the game's mode size and shows it with one linear scaling blit
// into the window: the one blit a display device may add when its mode is smaller than the screen,
// so it is the fair limit for the game's full-screen 800x600 on a larger screen. Each start is
// this program run again with the side to start; the sides take turns. Run under xvfb-run
// (SDL_VIDEODRIVER=x11).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "audio/sound_manager.h"
#include "game/app/game_app.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_reference_loop.h"
#include "platform/posix/temp_directory.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr int kFullScreenMode = 0;
constexpr int kStartsPerSide = 15;
constexpr char kGameSide[] = "game";
constexpr char kEngineSide[] = "engine";
constexpr char kMinimalSide[] = "minimal";
constexpr char kMinimalFullScreenSide[] = "minimal-full-screen";
constexpr char kMinimalScaledSide[] = "minimal-scaled";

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
    sound.StartInit(window.get(), &listener, 2, 44100, 16, kPriorityCooperativeLevel);
    CGfxEngine engine(window.get());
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

// The game in the working directory, which holds a copy of the demo data; the process ends at
// its first frame.
int StartGame(int reportFd) {
    platform::SetPresentObserver([reportFd] {
        ReportFirstFrame(reportFd);
        _exit(0);
    });
    CGameApp app;
    return app.Run();
}

int StartMinimal(int reportFd, const char* side) {
    using Target = platform::GlReferenceLoop::Target;
    auto window = platform::Window::Create("Farrowdale", kWidth, kHeight);
    if (window && std::strcmp(side, kMinimalFullScreenSide) == 0) {
        window->Place(kWidth, kHeight, true);
    }
    // The scaled loop places its window in full screen itself, as the device does.
    const Target target =
        std::strcmp(side, kMinimalScaledSide) == 0 ? Target::ScaledIntoFullScreen : Target::Window;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto loop =
        window ? platform::GlReferenceLoop::Create(*window, kWidth, kHeight, {}, identity, target)
               : nullptr;
    if (!loop) {
        return 1;
    }
    loop->DrawFrames(1);
    ReportFirstFrame(reportFd);
    return 0;
}

// A copy of the demo data in a temporary folder, for the game's starts: a start writes its log
// there.
class GameData {
public:
    GameData() {
        if (Path().empty()) {
            return;
        }
        std::error_code error;
        std::filesystem::copy(FARROWDALE_DATA_DIR, Path(), std::filesystem::copy_options::recursive,
                              error);
        m_ready = !error;
    }

    bool Ready() const { return m_ready; }
    const std::string& Path() const { return m_directory.Path(); }

private:
    platform::TempDirectory m_directory{"first-frame-"};
    bool m_ready = false;
};

// Milliseconds from exec to the side's first frame; negative when it did not get there. The side
// starts in the working directory given, or in this one.
double TimeToFirstFrame(const char* side, const char* directory) {
    int report[2];
    if (pipe(report) != 0) {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (directory && chdir(directory) != 0) {
            _exit(127);
        }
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
        if (std::strcmp(argv[1], kGameSide) == 0) {
            return StartGame(fd);
        }
        if (std::strcmp(argv[1], kEngineSide) == 0) {
            return StartEngine(fd);
        }
        return StartMinimal(fd, argv[1]);
    }
    if (!std::getenv("DISPLAY")) {
        std::printf("first frame: not measured, needs an X server (run under xvfb-run)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // An X server whose last client leaves starts over, and a start connecting meanwhile finds no
    // server; this program stays connected through the run.
    const auto connection = platform::Window::Create("first frame", 1, 1);
    if (!connection) {
        std::printf("first frame: not measured, no X server (%s)\n",
                    platform::Window::GetCreateError().c_str());
        return 1;
    }
    const GameData data;
    if (!data.Ready()) {
        std::printf("first frame: not measured, cannot copy the demo data from %s\n",
                    FARROWDALE_DATA_DIR);
        return 1;
    }
    std::vector<double> game;
    std::vector<double> engine;
    std::vector<double> minimal;
    std::vector<double> minimalFullScreen;
    std::vector<double> minimalScaled;
    for (int i = 0; i < kStartsPerSide; ++i) {
        const double gameTime = TimeToFirstFrame(kGameSide, data.Path().c_str());
        const double engineTime = TimeToFirstFrame(kEngineSide, nullptr);
        const double minimalTime = TimeToFirstFrame(kMinimalSide, nullptr);
        const double minimalFullScreenTime = TimeToFirstFrame(kMinimalFullScreenSide, nullptr);
        const double minimalScaledTime = TimeToFirstFrame(kMinimalScaledSide, nullptr);
        if (gameTime < 0 || engineTime < 0 || minimalTime < 0 || minimalFullScreenTime < 0 ||
            minimalScaledTime < 0) {
            std::printf("first frame: a start did not reach its first frame\n");
            return 1;
        }
        game.push_back(gameTime);
        engine.push_back(engineTime);
        minimal.push_back(minimalTime);
        minimalFullScreen.push_back(minimalFullScreenTime);
        minimalScaled.push_back(minimalScaledTime);
    }
    const double gameMedian = Median(game);
    const double engineMedian = Median(engine);
    const double minimalMedian = Median(minimal);
    const double fullScreenMedian = Median(minimalFullScreen);
    const double scaledMedian = Median(minimalScaled);
    std::printf(
        "first presented frame after exec (median of %d): game %.1f ms, engine %.1f ms, minimal "
        "SDL2 + GL %.1f ms; game/minimal %.3fx, engine/minimal %.3fx\n",
        kStartsPerSide, gameMedian, engineMedian, minimalMedian, gameMedian / minimalMedian,
        engineMedian / minimalMedian);
    std::printf(
        "against the minimal program in full screen: %.1f ms; game/minimal full screen %.3fx, "
        "engine/minimal full screen %.3fx\n",
        fullScreenMedian, gameMedian / fullScreenMedian, engineMedian / fullScreenMedian);
    std::printf(
        "against the minimal program in full screen drawing at %ux%u plus one scaling blit: %.1f "
        "ms; game/minimal scaled %.3fx, engine/minimal scaled %.3fx\n",
        kWidth, kHeight, scaledMedian, gameMedian / scaledMedian, engineMedian / scaledMedian);
    return 0;
}
