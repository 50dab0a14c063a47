#include "platform/imgui/dialog_layer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <utility>

#include "platform/gl/gl_device.h"
#include "platform/sdl/loop_hooks.h"
#include "platform/sdl/window.h"

namespace platform {
namespace {

constexpr GLint kTextureUnits = 8;

SDL_Window* NativeWindow(Window& window) {
    return static_cast<SDL_Window*>(window.GetNativeHandle());
}

bool IsKeyboardEvent(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
}

// The engine's device leaves buffers, programs, fog and further texture units set; the ImGui
// back end draws from client arrays on unit 0 with none of them.
void PrepareFixedFunction() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    for (GLint unit = kTextureUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        if (unit > 0) {
            glDisable(GL_TEXTURE_2D);
        }
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glMatrixMode(GL_MODELVIEW);
}

// The back end asks the window system where the pointer is, and X11 answers from a record that
// stops being renewed while the pointer is grabbed, as the back end grabs it for as long as a
// button is held: a dialog dragged by its title bar would stay where it was. The window's own
// motion events keep the place current, in the window's coordinates, inside it or not.
void TakePointerFromWindowEvents(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    if (!ImGui::IsMousePosValid(&io.MousePos) || SDL_GetMouseFocus() != window) {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

std::unique_ptr<DialogLayer> DialogLayer::Create(Window& window, std::function<void()> draw) {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) {
        return nullptr;
    }
    std::unique_ptr<DialogLayer> layer(new DialogLayer(window, std::move(draw)));
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(NativeWindow(window), context);
    ImGui_ImplOpenGL2_Init();
    SetLoopHooks({[](const SDL_Event& event) {
                      ImGui_ImplSDL2_ProcessEvent(&event);
                      return IsKeyboardEvent(event) && ImGui::GetIO().WantTextInput;
                  },
                  [raw = layer.get()] { raw->Frame(); }});
    SetPresentOverlay({[raw = layer.get()] { raw->Render(); },
                       // The font texture goes with the context; the next frame makes another.
                       [raw = layer.get()] {
                           ImGui_ImplOpenGL2_DestroyDeviceObjects();
                           raw->m_frameReady = false;
                       }});
    return layer;
}

DialogLayer::DialogLayer(Window& window, std::function<void()> draw)
    : m_window(window), m_draw(std::move(draw)) {}

DialogLayer::~DialogLayer() {
    SetLoopHooks({});
    SetPresentOverlay({});
    if (SDL_GL_GetCurrentContext()) {
        ImGui_ImplOpenGL2_Shutdown();
    }
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DialogLayer::Frame() {
    if (!SDL_GL_GetCurrentContext()) {
        // No device between a display's close and its reopening: nothing can be drawn.
        m_frameReady = false;
        return;
    }
    // The game takes the pointer for its own cursor whenever its window is activated.
    if (SDL_GetRelativeMouseMode()) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    m_building = true;
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    TakePointerFromWindowEvents(NativeWindow(m_window));
    ImGui::NewFrame();
    m_draw();
    ImGui::Render();
    m_building = false;
    m_frameReady = true;
}

void DialogLayer::Render() {
    ImDrawData* data = ImGui::GetDrawData();
    if (m_building || !m_frameReady || !data || !data->Valid) {
        return;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    PrepareFixedFunction();
    ImGui_ImplOpenGL2_RenderDrawData(data);
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace platform
