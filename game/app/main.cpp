/*
 * Runs the global application object and returns its result as exit code.
 */
#include "game/app/game_app.h"

namespace {

CGameApp theApp;

}  // namespace

int main() {
    return theApp.Run();
}
