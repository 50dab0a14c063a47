#pragma once

#include "gfx/gui/gui_layout_screen.h"
#include "gfx/gui/gui_picture_screen.h"

class CHighscoreTable;

// The highscore menu: the local tables by difficulty, and two online items that lead nowhere.
class CMenuHighscore : public CGuiPictureScreen {
public:
    static constexpr int32_t kBack = 0;
    static constexpr int32_t kOnline = 0x501;
    static constexpr int32_t kPost = 0x502;
    static constexpr int32_t kLocal = 0x503;

    explicit CMenuHighscore(CScreen* owner);
    void OnCommand(int32_t id) override;
};

// The tables of the current difficulty by world.
class CMenuHighscoreWorld : public CGuiLayoutScreen {
public:
    static constexpr int32_t kBack = 4;
    static constexpr int32_t kFirstWorld = 0x504;

    explicit CMenuHighscoreWorld(CScreen* owner);
    void OnCommand(int32_t id) override;
};

// One table's six rows, score beside name, as they were when the screen was built.
class CMenuHighscoreTable : public CGuiLayoutScreen {
public:
    static constexpr int32_t kBack = 0;

    CMenuHighscoreTable(CScreen* owner, CHighscoreTable& table);
    void OnCommand(int32_t id) override;
};
