// The developer program under an X server of the test's own on the demo data: a path of two keys
// is recorded with the fly camera; the object editor opens in full screen (the frame scaled to the
// screen), is dragged by its title bar, shows again after the display reopens windowed, takes the
// clicks that choose an object beside the quick walker, which shows again in full screen; the
// object is placed, and leaving saves both. Each dialog is looked for in the window's picture as
// the X server has it: its title bar along its top edge, its caption upright where ImGui put it.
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
#include "tests/tools/editor/dialog_probe.h"

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

// Each dialog opens at its own place, a step further down for each dialog of the run before it:
// the object editor is the run's first, the quick walker its second.
constexpr Point kObjectEditor{64, 64};
constexpr Point kQuickWalker{208, 208};
// Where the object editor is dragged to, by a point of its title bar.
constexpr Point kDrag{40, 24};
// The object editor's combo box is its first line, relative to the dialog, and the first script
// of the list the first line of the combo's list.
constexpr Point kCombo{26, 36};
constexpr int kFirstEntryY = 60;
// Sorts before every script of the demo data.
constexpr const char* kObjectScript = "0box";

class DeveloperProgram {
public:
    DeveloperProgram(const std::string& directory, const std::string& display)
        : m_display(display), m_errors(directory + "/editor.err") {
        m_child = fork();
        if (m_child != 0) {
            return;
        }
        if (chdir(directory.c_str()) != 0 || !std::freopen(m_errors.c_str(), "w", stderr)) {
            _exit(127);
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display.c_str(), 1);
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
    std::string Window() const { return FindGameWindow(m_display); }
    // Asks the program to end as the window system does, and waits for it.
    bool Leave() {
        kill(m_child, SIGTERM);
        m_ended = WaitForChild(m_child, m_status, 60000);
        return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }
    std::string Errors() const { return ReadWholeFile(m_errors); }
    int Status() const { return m_status; }

private:
    std::string m_display;
    std::string m_errors;
    pid_t m_child = -1;
    int m_status = 0;
    bool m_ended = false;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class EditorEndToEnd : public ::testing::Test {
protected:
    void Run(const std::string& arguments) {
        ASSERT_EQ(
            std::system(
                ("DISPLAY=" + m_server.Display() + " timeout 60 xdotool " + arguments).c_str()),
            0)
            << arguments;
        Sleep(500);
    }
    void Keys(const std::string& keys) {
        Run("windowfocus " + m_window + " key --delay 200 " + keys);
    }
    // At a point of the window, whatever its place on the screen.
    std::string MoveTo(Point point) {
        return "mousemove --window " + m_window + " " + std::to_string(point.x) + " " +
               std::to_string(point.y) + " sleep 0.3 ";
    }
    void Click(Point point) { Run(MoveTo(point) + "click 1"); }
    void Drag(Point from, Point to) {
        Run(MoveTo(from) + "mousedown 1 sleep 0.3 " + MoveTo(to) + "mouseup 1");
    }
    // The active dialog with the caption at its place in the window, as the window shows it. The
    // pointer, which the server draws into its screen, goes out of the way first.
    void ExpectDialog(Point place, const std::string& caption, const Rect& window) {
        ASSERT_EQ(WaitForWindowRect(m_window, window, m_server.Display()), window);
        Run(MoveTo({window.width - 8, window.height - 8}));
        // A loaded machine draws slowly: the window needs a few frames.
        Sleep(1000);
        const auto picture = ReadScreen(m_framebuffer.File("Xvfb_screen0"), window);
        ASSERT_TRUE(picture) << "no picture of the screen";
        EXPECT_TRUE(ShowsDialog(*picture, PlaceOfDialog(place.x, place.y, 0, caption))) << caption;
    }

    TempDir m_framebuffer;
    XServer m_server{"1024x768x24", m_framebuffer.Path()};
    std::string m_window;
    // The display mode's size, centred in a window, and the whole screen.
    const Rect m_windowed{112, 84, 800, 600};
    const Rect m_fullScreen{0, 0, 1024, 768};
};

TEST_F(EditorEndToEnd, DialogsShowAndTakeClicksAndTheEditsAreSavedAndFoundAgain) {
    ASSERT_FALSE(m_server.Display().empty()) << "no X server of its own";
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
        DeveloperProgram program(directory.Path(), m_server.Display());
        m_window = program.Window();
        ASSERT_FALSE(m_window.empty()) << "no window";
        Sleep(2000);
        Keys("space");
        Run("windowfocus " + m_window + " keydown w sleep 0.6 keyup w");
        Keys("o");
        ExpectDialog(kObjectEditor, "Object editor", m_fullScreen);
        const Point editor{kObjectEditor.x + kDrag.x, kObjectEditor.y + kDrag.y};
        Drag({kObjectEditor.x + 100, kObjectEditor.y + 8}, {editor.x + 100, editor.y + 8});
        ExpectDialog(editor, "Object editor", m_fullScreen);
        // The display reopens windowed: the dialogs' drawing starts over on the new device.
        Keys("space h");
        ExpectDialog(editor, "Object editor", m_windowed);
        // The walker opens over it and takes the focus; the clicks on the editor still reach it.
        Keys("F5");
        ExpectDialog(kQuickWalker, "Quick Walker", m_windowed);
        Click({editor.x + kCombo.x, editor.y + kCombo.y});
        Sleep(500);
        Click({editor.x + kCombo.x, editor.y + kFirstEntryY});
        ExpectDialog(editor, "Object editor", m_windowed);
        Keys("p");
        Click({kQuickWalker.x + 100, kQuickWalker.y + 8});
        Keys("F8");
        ExpectDialog(kQuickWalker, "Quick Walker", m_fullScreen);
        ASSERT_TRUE(program.Leave()) << program.Status() << "\n" << program.Errors();
        ExpectNoSanitizerReport(program.Errors());
    }
    EXPECT_EQ(ReadWholeFile(pathFile).size(), 13u + 2 * 36u);
    const std::string objects = ReadWholeFile(objectsFile);
    EXPECT_EQ(Count(objects, "object\n{\n\tscript \"0box\"\n"), 1u) << objects;

    {
        DeveloperProgram program(directory.Path(), m_server.Display());
        m_window = program.Window();
        ASSERT_FALSE(m_window.empty()) << "no window";
        Sleep(2000);
        Keys("F2");
        Run("windowfocus " + m_window + " type --delay 150 editorlevel");
        Keys("Return");
        Sleep(1000);
        // One key more on the loaded path; the objects once more beside the level's.
        Keys("space l");
        ASSERT_TRUE(program.Leave()) << program.Status() << "\n" << program.Errors();
        ExpectNoSanitizerReport(program.Errors());
    }
    EXPECT_EQ(ReadWholeFile(pathFile).size(), 13u + 3 * 36u);
    EXPECT_EQ(Count(ReadWholeFile(objectsFile), "script \"0box\""), 2u);
}

}  // namespace
