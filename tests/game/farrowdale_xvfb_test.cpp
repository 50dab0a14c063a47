// The whole program under an X server: start it in a copy of the demo data, wait for its
// window, take a screenshot with F7, swap the display twice with F8, close it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Output(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

std::vector<std::string> Bitmaps(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

uint32_t Le32(const std::vector<char>& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// Waits up to the given time for the child; true with its status when it ended.
bool WaitFor(pid_t child, int& status, uint32_t milliseconds) {
    for (uint32_t waited = 0; waited < milliseconds; waited += 50) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return true;
        }
        Sleep(50);
    }
    return false;
}

TEST(FarrowdaleEndToEnd, WindowScreenshotSwapAndClose) {
    TempDir directory;
    const std::string copy = "cp -R '" FARROWDALE_DATA_DIR "/.' '" + directory.Path() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string errors = directory.File("game.err");

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chdir(directory.Path().c_str()) != 0 || !std::freopen(errors.c_str(), "w", stderr)) {
            _exit(127);
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_NO_SIGNAL_HANDLERS");  // the window system's quit request arrives as SIGTERM
        execl(FARROWDALE_BINARY, FARROWDALE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }

    const std::string window = Output("timeout 60 xdotool search --sync --name '^FarrowDale$'");
    ASSERT_FALSE(window.empty()) << "no window";
    const std::string id = window.substr(0, window.find('\n'));
    Sleep(1000);
    ASSERT_EQ(std::system(("xdotool windowfocus " + id + " key F7").c_str()), 0);
    std::vector<std::string> shots;
    for (int i = 0; i < 100 && shots.empty(); ++i) {
        Sleep(100);
        shots = Bitmaps(directory.Path());
    }
    ASSERT_EQ(shots.size(), 1u) << "no screenshot";
    Sleep(200);
    std::ifstream file(directory.File(shots[0]), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(Le32(bytes, 18), 800u);
    EXPECT_EQ(Le32(bytes, 22), 600u);
    EXPECT_EQ(bytes.size(), 54u + 800u * 600u * 3u);

    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(std::system(("xdotool windowfocus " + id + " key F8").c_str()), 0);
        Sleep(1000);
    }
    int status = 0;
    ASSERT_FALSE(WaitFor(child, status, 100)) << "the program ended early";
    kill(child, SIGTERM);
    if (!WaitFor(child, status, 60000)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream log(errors);
    const std::string report((std::istreambuf_iterator<char>(log)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
    EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
}

}  // namespace
