#pragma once

#include <cstdint>

// The interface of the top object and of every menu screen. Keys, frames, commands and the
// cursor arrive here; a command a screen does not take goes on to its owner.
//
// An owner often replaces a screen from inside that screen's own event (a button's command
// reaches the owner, which opens the next screen). Owners therefore delete screens through
// `Delete`: while the screen is still running an event, the deletion waits for that event's end,
// so neither the screen nor its widgets are touched after they are freed. A screen whose deletion
// waits is hidden at once: the rest of the event may draw frames (a level loading) that must not
// show it.
class CScreen {
public:
    explicit CScreen(CScreen* owner = nullptr) : m_owner(owner) {}
    virtual ~CScreen() = default;
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    // The character carries the translated character in its low byte, 0 for keys without one.
    virtual void OnKeyDown(uint32_t /*code*/, uint32_t /*character*/) {}
    virtual void OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) {}
    virtual void OnFrame() {}
    // Runs the screen's handler for the id as one event of the screen, so a deletion the
    // handler causes waits for its end.
    void Command(int32_t id);
    virtual void OnCursor(float /*x*/, float /*y*/, float /*wheel*/, uint32_t /*buttons*/) {}

    CScreen* GetOwner() const { return m_owner; }
    void SetOwner(CScreen* owner) { m_owner = owner; }

    // Deletes the screen at once, or hides it and deletes it at the end of the event it is
    // running.
    static void Delete(CScreen* screen);

protected:
    // The handler of a command; by default the id goes on to the owner.
    virtual void OnCommand(int32_t id) { PassToOwner(id); }
    // Without an owner the id goes nowhere.
    void PassToOwner(int32_t id);

    // Takes the screen off the display while its deletion waits for its event's end.
    virtual void HideUntilDeleted() {}

    // Marks the lifetime of one event of a screen; the outermost scope carries out a deletion
    // requested during the event. Nothing of the screen may be used after the scope has ended.
    class CEventScope {
    public:
        explicit CEventScope(CScreen& screen) : m_screen(screen) { ++m_screen.m_eventDepth; }
        ~CEventScope();
        CEventScope(const CEventScope&) = delete;
        CEventScope& operator=(const CEventScope&) = delete;

    private:
        CScreen& m_screen;
    };

private:
    CScreen* m_owner;
    int32_t m_eventDepth = 0;
    bool m_deletePending = false;
};
