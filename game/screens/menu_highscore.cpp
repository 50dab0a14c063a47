/*
 * Builds three highscore screens whose item ids are mostly the next screen's number, so OnCommand
 * can pass them to the owner untranslated. "localhighscore" sends 0x503, the difficulty choice,
 * and a world item sends its table's screen. Each screen maps -1 to the screen it goes back to.
 */
#include "game/screens/menu_highscore.h"

#include "foundation/local_text.h"
#include "game/files/highscore_table.h"
#include "game/screens/menu_host.h"
#include "game/screens/menu_items.h"

namespace {

constexpr const char* kWorldKeys[] = {"fearfulforest", "sheltermountains", "castleofmagnolia",
                                      "shiwerswamp", "cavernofpalustris"};

}  // namespace

CMenuHighscore::CMenuHighscore(CScreen* owner)
    : CGuiPictureScreen(owner, 0.5f, 0.4f, kMenuTitles, 0, 0.65625f, 0.99609375f, 0.81640625f) {
    AddWidget(MenuItem("localhighscore", kLocal));
    AddWidget(MenuItem("viewonlinescores", kOnline));
    AddWidget(MenuItem("posthighscores", kPost));
    AddWidget(MenuItem("back", kBack));
}

void CMenuHighscore::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? CMenuHost::kScreenMain : id);
}

CMenuHighscoreWorld::CMenuHighscoreWorld(CScreen* owner) : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    // The order of kWorldKeys is the order of the table screens: index 0 gives 0x504 and index 4
    // gives 0x508, which is kScreenLastHighscoreTable. A reordered key would open another world's
    // table.
    for (size_t world = 0; world < std::size(kWorldKeys); ++world) {
        AddWidget(MenuItem(kWorldKeys[world], kFirstWorld + int32_t(world)));
    }
    AddWidget(MenuItem("back", kBack));
}

void CMenuHighscoreWorld::OnCommand(int32_t id) {
    PassToOwner(id == -1 ? kBack : id);
}

CMenuHighscoreTable::CMenuHighscoreTable(CScreen* owner, CHighscoreTable& table)
    : CGuiLayoutScreen(owner, 0.5f, 0.4f) {
    // Rows are 0.06 apart, so the sixth has its name at 0.4 + 0.3 = 0.7, clear of "back" at 0.85.
    for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
        const float step = 0.06f * float(row);
        AddWidgetAt(CGuiButton::CGuiButtonAligned(CGfxString(table.GetScoreText(row)), -1,
                                                  CGfx2DText::kCentre),
                    0.36f, 0.435f + step);
        AddWidgetAt(CGuiButton::CGuiButtonAligned(CGfxString(table.GetNameText(row)), -1,
                                                  CGfx2DText::kLeft),
                    0.5f, 0.4f + step);
    }
    AddWidgetAt(
        CGuiButton::CGuiButtonAligned(CGfxLocalText::Lookup("back"), kBack, CGfx2DText::kCentre),
        0.5f, 0.85f);
}

void CMenuHighscoreTable::OnCommand(int32_t id) {
    if (id == kBack || id == -1) {
        PassToOwner(CMenuHost::kScreenMain);
    }
}
