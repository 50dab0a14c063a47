#pragma once

#include <cstdint>

class CMainStage;
class CScreen;

// One row of the game object's screen state machine: the screen numbers it covers, the game
// object's steps that come first, then the screen it makes or what it does instead, and where
// Escape on the made screen leads. The rows are CMainStage::GetScreenTable.
struct CScreenRow {
    // The game object's steps before the screen, taken in this order.
    enum Step : uint32_t {
        // Without a current profile the number changes nothing.
        kNeedsProfile = 1u << 0,
        // The end of a network game, a lost one too, is forgotten.
        kForgetNetworkEnd = 1u << 1,
        kCloseConnection = 1u << 2,
        // The game so far goes into the local highscores.
        kRecordGame = 1u << 3,
        // The next level start begins a new game.
        kNewGame = 1u << 4,
        // Back to the menu ride with the player state reset, and the menu's music.
        kMenuRide = 1u << 5,
    };
    // The escape of a row that makes no screen.
    static constexpr int32_t kNoEscape = -2;
    // The escape of the options made again: the return screen they remember.
    static constexpr int32_t kRememberedReturn = -1;

    using Make = CScreen* (*)(CMainStage& game, const CScreenRow& row, int32_t id);
    using Act = void (*)(CMainStage& game, int32_t id);

    int32_t first;
    int32_t last;
    uint32_t steps;
    // The screen number that Escape on the made screen shows.
    int32_t escape;
    // Makes the screen of the number; null leaves the open screen open.
    Make make;
    // Instead of a screen: a level start, resume, restart, or another number.
    Act act;

    bool Covers(int32_t id) const { return id >= first && id <= last; }
};
