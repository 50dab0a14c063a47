#pragma once

#include <functional>
#include <memory>

namespace platform {

class Window;

// Dear ImGui in the program's window for the developer dialogs. Once per pass of the message loop,
// after the window's events, it runs the draw function in a new ImGui frame (the dialogs' handlers
// run there, as a dialog's do between idle passes); each Present then draws the dialogs over the
// engine's frame, so no render switch hides them. A text field with the focus takes the keys; the
// system pointer is shown and free while the layer exists, so the dialogs can be clicked.
class DialogLayer {
public:
    // Null when the window has no GL context.
    static std::unique_ptr<DialogLayer> Create(Window& window, std::function<void()> draw);
    ~DialogLayer();
    DialogLayer(const DialogLayer&) = delete;
    DialogLayer& operator=(const DialogLayer&) = delete;

private:
    DialogLayer(Window& window, std::function<void()> draw);
    void Frame();
    void Render();

    Window& m_window;
    std::function<void()> m_draw;
    // Between a frame's start and its end the last draw data is being rebuilt: nothing to show.
    bool m_building = false;
    bool m_frameReady = false;
};

}  // namespace platform
