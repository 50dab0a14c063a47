#pragma once

#include <cstdint>
#include <memory>

class CGfx2DText;
class CPlayer;

// What happened in the current level (enemies and items present and dealt with, shots fired and
// shots that hit, how far along the camera path the player came) and, after the level, the
// statistics screen: seven centred lines that stay until a key or a reset hides them. Enemies and
// powerups count into the record of their combat host's player state.
class CLevelStatistics {
public:
    static constexpr int kLineCount = 7;

    CLevelStatistics();
    ~CLevelStatistics();
    CLevelStatistics(const CLevelStatistics&) = delete;
    CLevelStatistics& operator=(const CLevelStatistics&) = delete;

    // Every counter and length 0, and the screen hidden.
    void Reset();

    void AddEnemies(int32_t n) { m_enemies += n; }
    void AddKills(int32_t n) { m_enemiesKilled += n; }
    void AddShots(int32_t n) { m_shotsFired += n; }
    void AddGoodShots(int32_t n) { m_goodShots += n; }
    void AddItems(int32_t n) { m_items += n; }
    void AddCollected(int32_t n) { m_itemsCollected += n; }
    void SetPathLength(float length) { m_pathLength = length; }
    void SetPathReached(float reached) { m_pathReached = reached; }

    // 0 without shots, 100 with at least as many hits as shots; computed in double and rounded
    // to float, so a whole percentage stays whole when truncated (29 of 100 is 29).
    float GetGoodShotPercent() const;
    // 0 without a path (length 0, negative or not a number), 100 at or past its end.
    float GetPathPercent() const;

    // Builds the screen once, with the profile's name in the title (none: the title alone) and
    // the score; later calls while it is up change nothing.
    void ShowScreen(const CPlayer* profile, int32_t score);
    void HideScreen();

    bool IsShown() const { return m_shown; }
    CGfx2DText* GetLine(int i) const;

    int32_t GetEnemies() const { return m_enemies; }
    int32_t GetKills() const { return m_enemiesKilled; }
    int32_t GetShots() const { return m_shotsFired; }
    int32_t GetGoodShots() const { return m_goodShots; }
    int32_t GetItems() const { return m_items; }
    int32_t GetCollected() const { return m_itemsCollected; }
    float GetPathLength() const { return m_pathLength; }
    float GetPathReached() const { return m_pathReached; }

private:
    int32_t m_enemies = 0;
    int32_t m_enemiesKilled = 0;
    int32_t m_shotsFired = 0;
    int32_t m_goodShots = 0;
    int32_t m_items = 0;
    int32_t m_itemsCollected = 0;
    float m_pathLength = 0;
    float m_pathReached = 0;
    std::unique_ptr<CGfx2DText> m_lines[kLineCount];
    bool m_shown = false;
};
