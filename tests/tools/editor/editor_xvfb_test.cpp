// The developer program under an X server on the demo data: a path of two keys is recorded with
// the fly camera, the display is reopened windowed, an object is chosen in the object editor and
// placed, and leaving saves both.
// Started again, it loads a level that reads both back, edits each once more and saves them again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/clock.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_program.h"

namespace {

// The object editor is the first dialog of the run: the layer opens it at (64, 64), its combo box
// is the first line and the first script of the list is the first line of the combo's list.
constexpr int kComboX = 90;
constexpr int kComboY = 100;
constexpr int kFirstEntryY = 124;
// Sorts before every script of the demo data.
constexpr const char* kObjectScript = "0box";

class DeveloperProgram {
public:
    explicit DeveloperProgram(const std::string& directory) : m_errors(directory + "/editor.err") {
        m_child = fork();
        if (m_child != 0) {
            return;
        }
        if (chdir(directory.c_str()) != 0 || !std::freopen(m_errors.c_str(), "w", stderr)) {
            _exit(127);
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_NO_SIGNAL_HANDLERS");
        execl(FARROWDALE_BINARY, FARROWDALE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    ~DeveloperProgram() {
        if (m_child > 0 && !m_ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &m_status, 0);
        }
    }
    DeveloperProgram(const DeveloperProgram&) = delete;
    DeveloperProgram& operator=(const DeveloperProgram&) = delete;

    // The window's id, empty when none came up.
    std::string Window() const { return FindGameWindow(); }
    // Asks the program to end as the window system does, and waits for it.
    bool Leave() {
        kill(m_child, SIGTERM);
        m_ended = WaitForChild(m_child, m_status, 60000);
        return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }
    std::string Errors() const { return ReadWholeFile(m_errors); }
    int Status() const { return m_status; }

private:
    std::string m_errors;
    pid_t m_child = -1;
    int m_status = 0;
    bool m_ended = false;
};

void RunCommand(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Sleep(500);
}

void Keys(const std::string& window, const std::string& keys) {
    RunCommand("xdotool windowfocus " + window + " key --delay 200 " + keys);
}

// At a point of the window, whatever its place on the screen.
void Click(const std::string& window, int x, int y) {
    RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
               std::to_string(y) + " sleep 0.3 click 1");
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(EditorEndToEnd, PlacedObjectAndPathKeysAreSavedAndFoundAgain) {
    TempDir directory;
    const std::string copy = "cp -R '" FARROWDALE_DATA_DIR "/.' '" + directory.Path() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    std::ofstream(directory.File(std::string(kObjectScript) + ".scriptt"))
        << "node { name \"box\" transformation { } }\n";
    std::ofstream(directory.File("editorlevel.scriptt"))
        << "pathname \"stage-path\"\nprocess \"stage-objects\"\n";
    const std::string pathFile = directory.File("stage-path.campath");
    const std::string objectsFile = directory.File("stage-objects.scriptt");
    {
        DeveloperProgram program(directory.Path());
        const std::string window = program.Window();
        ASSERT_FALSE(window.empty()) << "no window";
        Sleep(2000);
        Keys(window, "space");
        RunCommand("xdotool windowfocus " + window + " keydown w sleep 0.6 keyup w");
        // The display reopens windowed: the dialogs' drawing starts over on the new device.
        Keys(window, "space h");
        Sleep(1000);
        Keys(window, "o");
        // A loaded machine draws slowly: the dialog and the combo's list need a few frames.
        Sleep(1000);
        Click(window, kComboX, kComboY);
        Sleep(500);
        Click(window, kComboX, kFirstEntryY);
        Keys(window, "p");
        ASSERT_TRUE(program.Leave()) << program.Status() << "\n" << program.Errors();
        ExpectNoSanitizerReport(program.Errors());
    }
    EXPECT_EQ(ReadWholeFile(pathFile).size(), 13u + 2 * 36u);
    const std::string objects = ReadWholeFile(objectsFile);
    EXPECT_EQ(Count(objects, "object\n{\n\tscript \"0box\"\n"), 1u) << objects;

    {
        DeveloperProgram program(directory.Path());
        const std::string window = program.Window();
        ASSERT_FALSE(window.empty()) << "no window";
        Sleep(2000);
        Keys(window, "F2");
        RunCommand("xdotool windowfocus " + window + " type --delay 150 editorlevel");
        Keys(window, "Return");
        Sleep(1000);
        // One key more on the loaded path; the objects once more beside the level's.
        Keys(window, "space l");
        ASSERT_TRUE(program.Leave()) << program.Status() << "\n" << program.Errors();
        ExpectNoSanitizerReport(program.Errors());
    }
    EXPECT_EQ(ReadWholeFile(pathFile).size(), 13u + 3 * 36u);
    EXPECT_EQ(Count(ReadWholeFile(objectsFile), "script \"0box\""), 2u);
}

}  // namespace
