/*
 * Counts what happens in a level and turns the counts into text lines in the scene. The adders and
 * setters only store numbers; ShowScreen reads them once, so counts that change while the screen
 * is up do not show. The m_shown flag ties the lines to the scene: they exist exactly while it is
 * set, and Reset and the destructor both go through HideScreen to remove them.
 */
#include "game/session/level_statistics.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/local_text.h"
#include "game/core/engine_parts.h"
#include "game/files/player.h"
#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/scene/scene.h"

namespace {

std::string Text(const char* key) {
    return CGfxLocalText::Lookup(key).GetText();
}

// The key's localized text followed by the formatted values; the localized text is never a
// format.
template <typename... Values>
std::string Line(const char* key, const char* format, Values... values) {
    // The buffer holds only the values, not the localized text. The longest case, two full
    // negative counts with " / " between them, takes 26 characters.
    char number[64] = "";
    std::snprintf(number, sizeof number, format, values...);
    return Text(key) + number;
}

// A percentage as the screen shows it: whole, toward zero.
int Whole(float percent) {
    return static_cast<int>(percent);
}

float Percent(double part, double whole) {
    // In double, 29 / 100 * 100 falls just short of 29 and would truncate to 28; narrowing to
    // float rounds it to 29 first.
    return static_cast<float>(part / whole * 100.0);
}

}  // namespace

CLevelStatistics::CLevelStatistics() {
    Reset();
}

CLevelStatistics::~CLevelStatistics() {
    // The scene was given plain pointers to the lines, so they must leave it before they are
    // destroyed.
    HideScreen();
}

void CLevelStatistics::Reset() {
    m_enemies = 0;
    m_enemiesKilled = 0;
    m_shotsFired = 0;
    m_goodShots = 0;
    m_items = 0;
    m_itemsCollected = 0;
    m_pathLength = 0;
    m_pathReached = 0;
    HideScreen();
}

float CLevelStatistics::GetGoodShotPercent() const {
    if (m_shotsFired <= 0) {
        return 0;
    }
    // More hits than shots are capped: 12 of 10 gives 100, not 120.
    if (m_goodShots >= m_shotsFired) {
        return 100;
    }
    return Percent(m_goodShots, m_shotsFired);
}

float CLevelStatistics::GetPathPercent() const {
    // Written as "not greater" so that a length that is not a number fails too. The same value as
    // the reached distance would pass every comparison below and end in an invalid conversion to
    // int.
    if (!(m_pathLength > 0) || std::isnan(m_pathReached)) {
        return 0;
    }
    if (m_pathReached >= m_pathLength) {
        return 100;
    }
    return Percent(m_pathReached, m_pathLength);
}

CGfx2DText* CLevelStatistics::GetLine(int i) const {
    return i >= 0 && i < kLineCount ? m_lines[i].get() : nullptr;
}

void CLevelStatistics::ShowScreen(const CPlayer* profile, int32_t score) {
    if (m_shown) {
        return;
    }
    m_shown = true;
    const std::string title =
        profile ? Text("statisticsof") + " " + profile->m_name : Text("statisticsof");
    struct Spec {
        std::string text;
        float y;
        float red;
    };
    const Spec lines[kLineCount] = {
        {title, 0.4f, 1},
        {Line("points", " %d", score), 0.5f, 1},
        {Line("enemieskilled", " %d / %d", m_enemiesKilled, m_enemies), 0.56f, 1},
        {Line("itemscollected", " %d / %d", m_itemsCollected, m_items), 0.62f, 1},
        {Line("goodshots", " %d %%", Whole(GetGoodShotPercent())), 0.68f, 1},
        {Line("absolvedstage", " %d %%", Whole(GetPathPercent())), 0.74f, 1},
        {Text("pressanykey"), 0.8f, 0.6f},
    };
    CGfxScene* scene = engine_parts::Scene();
    for (int i = 0; i < kLineCount; ++i) {
        m_lines[i] = std::make_unique<CGfx2DText>(CGuiWidget::GetDefaultFont());
        CGfx2DText& line = *m_lines[i];
        // Without a scene the lines are still built, and GetLine returns them.
        if (scene) {
            scene->Add2DElement(&line);
        }
        // The line is already in the scene, so it stays hidden until its text, colour and place
        // are set.
        line.Hide();
        line.SetText(lines[i].text.c_str());
        line.SetColor(lines[i].red, 1, 1, 1);
        line.SetPos(0.5f, lines[i].y);
        line.SetType(CGfx2DText::kCentre);
        line.Show();
    }
}

void CLevelStatistics::HideScreen() {
    if (!m_shown) {
        return;
    }
    m_shown = false;
    CGfxScene* scene = engine_parts::Scene();
    for (auto& line : m_lines) {
        if (scene) {
            scene->Remove2DElement(line.get());
        }
        line.reset();
    }
}
