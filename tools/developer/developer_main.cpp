// The developer program: the game's start-up with the editor mode as its top object.
#include <memory>

#include "game/app/game_app.h"
#include "tools/editor/editor_mode.h"

namespace {

CGameApp::Environment DeveloperEnvironment() {
    CGameApp::Environment environment = CGameApp::MachineEnvironment();
    environment.createEditor = [] { return std::make_unique<CEditorMode>(); };
    return environment;
}

CGameApp theApp(DeveloperEnvironment());

}  // namespace

int main() {
    return theApp.Run();
}
