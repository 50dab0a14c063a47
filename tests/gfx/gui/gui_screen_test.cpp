/*
 * Tests how a screen routes input to its widgets and commands to its owner, using fake widgets
 * that log each call. Keys go to the focused widget, up and down move the focus, and commands
 * climb from widget to screen to owner. Widgets with a negative id never take the focus. Focus
 * fades run on the fake clock, so a test sets the time and then calls OnFrame. Other tests cover
 * widget ownership, stacking by height, and the deletion of a screen while one of its events is
 * still running.
 */
#include "gfx/gui/gui_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/gui/gui_layout_screen.h"
#include "tests/gfx/gui/fake_widget.h"
#include "tests/support/fake_clock.h"

namespace {

// The owner at the top of the command path: records ids and may replace the screen.
class SpyOwner : public CScreen {
public:
    // With deleteOnCommand set, this deletes the screen while its own event is still on the call
    // stack. The pointer is cleared so that a test can see the deletion was requested.
    void OnCommand(int32_t id) override {
        commands.push_back(id);
        if (deleteOnCommand) {
            CScreen::Delete(screen);
            screen = nullptr;
        }
    }

    std::vector<int32_t> commands;
    CScreen* screen = nullptr;
    bool deleteOnCommand = false;
};

// Builds a screen with one fake widget per id, in order, so that an index in the list is also the
// widget's index. The log is cleared at the end because adding widgets already moves the focus and
// would leave lines there.
struct Screen {
    explicit Screen(const std::vector<int32_t>& ids) : screen(&owner, 0.5f, 0.3f) {
        for (int32_t id : ids) {
            auto widget = std::make_unique<FakeWidget>(id, &log);
            widgets.push_back(widget.get());
            screen.AddWidget(std::move(widget));
        }
        log.clear();
    }

    SpyOwner owner;
    // Declared before the screen, and so destroyed after it: the widgets still log "deleted" while
    // the screen is being destroyed.
    std::vector<std::string> log;
    // Borrowed pointers; the screen owns the widgets.
    std::vector<FakeWidget*> widgets;
    CGuiScreen screen;
};

}  // namespace

TEST(GuiScreen, FocusSkipsDisabledWidgetsAndWraps) {
    FakeClock clock;
    Screen s({-1, 5, -1, 7, 9});
    EXPECT_EQ(s.screen.GetFocus(), 1);
    struct Case {
        uint32_t key;
        int32_t expected;
    };
    // Each case starts from the focus the one before left behind, so their order matters: 1 to 4,
    // to 1, to 3, to 1.
    const Case cases[] = {
        {CGuiScreen::kKeyUp, 4},    // from the first focusable widget to the last
        {CGuiScreen::kKeyDown, 1},  // wraps over the disabled index 0
        {CGuiScreen::kKeyDown, 3},  // skips index 2
        {CGuiScreen::kKeyUp, 1},
    };
    for (const Case& c : cases) {
        const int32_t before = s.screen.GetFocus();
        s.screen.OnKeyDown(c.key, 0);
        EXPECT_EQ(s.screen.GetFocus(), c.expected) << "key " << c.key << " from " << before;
        EXPECT_EQ(s.screen.GetPreviousFocus(), before);
        EXPECT_TRUE(s.widgets[size_t(c.expected)]->m_focused);
        EXPECT_FALSE(s.widgets[size_t(before)]->m_focused);
    }
    // Navigation keys never reach a widget; their key-ups do.
    s.screen.OnKeyUp(CGuiScreen::kKeyUp, 0);
    for (const std::string& line : s.log) {
        EXPECT_EQ(line.find("down"), std::string::npos) << line;
    }
    // The focus ended on index 1, whose id is 5, and 38 is the code of the up key.
    EXPECT_EQ(s.log.back(), "5 up 38");
}

TEST(GuiScreen, FocusChangeOrder) {
    FakeClock clock;
    Screen s({1, 2});
    // With two widgets this moves the focus from index 0 to 1, making 0 the previous widget. The
    // second press moves it back, and that is the change being checked.
    s.screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    s.log.clear();
    s.screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    // The old previous widget's highlight is reset first, then the focus moves.
    EXPECT_EQ(s.widgets[0]->m_highlight, 0.0f);
    EXPECT_EQ(s.log, (std::vector<std::string>{"2 unfocus", "1 focus"}));
}

// Negative ids disable all three widgets, so the focus stays at -1. Keys and clicks must then be
// dropped without using -1 as an index.
TEST(GuiScreen, WithoutFocusableWidgetsKeysGoNowhere) {
    FakeClock clock;
    Screen s({-1, -2, -3});
    EXPECT_EQ(s.screen.GetFocus(), -1);
    for (uint32_t key : {CGuiScreen::kKeyUp, CGuiScreen::kKeyDown, CGuiWidget::kKeyEnter}) {
        s.screen.OnKeyDown(key, 0);
        s.screen.OnKeyUp(key, 0);
    }
    s.screen.OnMouseButton(0.5f, 0.5f, 1);
    EXPECT_EQ(s.screen.GetFocus(), -1);
    EXPECT_TRUE(s.log.empty());
    EXPECT_TRUE(s.owner.commands.empty());
}

TEST(GuiScreen, SingleFocusableWidgetRestartsItsFade) {
    FakeClock clock(1000);
    Screen s({-1, 4, -1});
    // At 600 ms after construction the first fade is over, so a highlight of 0 below can only come
    // from a fade restarted by the key press.
    clock.Set(1600);
    for (uint32_t key : {CGuiScreen::kKeyUp, CGuiScreen::kKeyDown}) {
        s.log.clear();
        s.screen.OnKeyDown(key, 0);
        EXPECT_EQ(s.screen.GetFocus(), 1);
        EXPECT_EQ(s.screen.GetPreviousFocus(), 1);
        EXPECT_EQ(s.log, (std::vector<std::string>{"4 unfocus", "4 focus"}));
        s.screen.OnFrame();
        // At elapsed time 0 a previous widget gets 1 and a focused one gets 0. Here both are the
        // same widget, and the focused value has to be the one that remains.
        EXPECT_FLOAT_EQ(s.widgets[1]->m_highlight, 0.0f);
    }
}

TEST(GuiScreen, HighlightFadesOverFiveHundredMilliseconds) {
    FakeClock clock(10000);
    Screen s({1, 2});
    s.screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    struct Case {
        uint32_t elapsed;
        float previous;
        float focused;
    };
    // The focused widget gets elapsed / 500 and the previous one the rest, so 250 ms gives 0.5 for
    // both.
    const Case cases[] = {{0, 1.0f, 0.0f}, {250, 0.5f, 0.5f}, {499, 0.002f, 0.998f}};
    for (const Case& c : cases) {
        clock.Set(10000 + c.elapsed);
        s.screen.OnFrame();
        EXPECT_NEAR(s.widgets[0]->m_highlight, c.previous, 1e-6) << c.elapsed;
        EXPECT_NEAR(s.widgets[1]->m_highlight, c.focused, 1e-6) << c.elapsed;
    }
    // From 500 ms on, a frame makes no more highlight calls. The last value is therefore whatever
    // the last frame inside the fade set, here 0.998, and is not rounded up to 1.
    const int calls0 = s.widgets[0]->m_highlightCalls;
    const int calls1 = s.widgets[1]->m_highlightCalls;
    for (uint32_t elapsed : {500u, 501u, 60000u}) {
        clock.Set(10000 + elapsed);
        s.screen.OnFrame();
    }
    EXPECT_EQ(s.widgets[0]->m_highlightCalls, calls0);
    EXPECT_EQ(s.widgets[1]->m_highlightCalls, calls1);
    EXPECT_NEAR(s.widgets[1]->m_highlight, 0.998f, 1e-6);
}

TEST(GuiScreen, ThirtyThirdWidgetIsRefusedAndDeleted) {
    std::vector<std::string> log;
    CGuiLayoutScreen screen(nullptr, 0.5f, 0.1f);
    for (int32_t i = 0; i < CGuiScreen::kMaxWidgets; ++i) {
        EXPECT_EQ(screen.AddWidget(std::make_unique<FakeWidget>(i)), i);
    }
    auto extra = std::make_unique<FakeWidget>(99, &log);
    // AddWidget owns the widget from the call on, even when it returns -1, so a caller must not
    // use a raw pointer to a refused widget.
    EXPECT_EQ(screen.AddWidget(std::move(extra)), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"99 deleted"}));
    EXPECT_EQ(screen.AddWidgetAt(std::make_unique<FakeWidget>(98, &log), 0.1f, 0.1f), -1);
    EXPECT_EQ(log.back(), "98 deleted");
    EXPECT_EQ(screen.GetWidgetCount(), CGuiScreen::kMaxWidgets);
}

TEST(GuiScreen, DestructorDeletesEveryWidget) {
    std::vector<std::string> log;
    {
        CGuiScreen screen(nullptr, 0, 0);
        screen.AddWidget(std::make_unique<FakeWidget>(1, &log));
        screen.AddWidget(std::make_unique<FakeWidget>(2, &log));
        // Drops the lines logged while adding, leaving just one "deleted" line per widget to
        // count.
        log.clear();
    }
    EXPECT_EQ(log.size(), 2u);
}

TEST(GuiLayoutScreen, StacksWidgetsByHeight) {
    CGuiLayoutScreen screen(nullptr, 0.5f, 0.3f);
    FakeWidget* widgets[4];
    const float heights[] = {0.07f, 0.14f, 0.17f, 0.07f};
    for (int i = 0; i < 3; ++i) {
        auto widget = std::make_unique<FakeWidget>(i, nullptr, heights[i]);
        widgets[i] = widget.get();
        screen.AddWidget(std::move(widget));
    }
    // Each widget starts where the heights before it end: 0.3, then 0.3 + 0.07 = 0.37, then 0.37 +
    // 0.14 = 0.51.
    EXPECT_FLOAT_EQ(widgets[0]->m_y, 0.3f);
    EXPECT_FLOAT_EQ(widgets[1]->m_y, 0.37f);
    EXPECT_FLOAT_EQ(widgets[2]->m_y, 0.51f);
    EXPECT_FLOAT_EQ(widgets[2]->m_x, 0.5f);
    // A placed widget still counts its height for those stacked after it.
    auto placed = std::make_unique<FakeWidget>(3, nullptr, heights[3]);
    widgets[3] = placed.get();
    EXPECT_EQ(screen.AddWidgetAt(std::move(placed), 0.2f, 0.9f), 3);
    EXPECT_FLOAT_EQ(widgets[3]->m_x, 0.2f);
    EXPECT_FLOAT_EQ(widgets[3]->m_y, 0.9f);
    auto last = std::make_unique<FakeWidget>(4);
    FakeWidget* lastWidget = last.get();
    screen.AddWidget(std::move(last));
    // The sum is 0.75. The placed widget's own y of 0.9 has no influence on it, only its height of
    // 0.07.
    EXPECT_FLOAT_EQ(lastWidget->m_y, 0.3f + 0.07f + 0.14f + 0.17f + 0.07f);
}

TEST(GuiScreen, CommandsTravelFromWidgetToOwner) {
    FakeClock clock;
    Screen s({-1, 3, 8});
    s.screen.OnKeyDown(CGuiWidget::kKeyEnter, 13);
    s.screen.OnKeyDown(CGuiScreen::kKeyDown, 0);
    // The fake's hit area is empty, yet the click arrives: a mouse button goes to the focused
    // widget without a hit test.
    s.screen.OnMouseButton(0.1f, 0.1f, 1);
    EXPECT_EQ(s.owner.commands, (std::vector<int32_t>{3, 8}));
    // A screen without an owner drops them.
    CGuiScreen orphan(nullptr, 0, 0);
    orphan.AddWidget(std::make_unique<FakeWidget>(1));
    orphan.OnKeyDown(CGuiWidget::kKeyEnter, 13);
}

TEST(GuiScreen, OwnerReplacingTheScreenDuringItsEventIsDeferred) {
    FakeClock clock;
    SpyOwner owner;
    std::vector<std::string> log;
    // Allocated with new because CScreen::Delete takes it over.
    auto* screen = new CGuiScreen(&owner, 0, 0);
    screen->AddWidget(std::make_unique<FakeWidget>(6, &log));
    owner.screen = screen;
    owner.deleteOnCommand = true;
    log.clear();
    // The widget's command deletes the screen; the widget and screen live until the event ends,
    // hidden at once, so nothing drawn during the rest of the event shows them.
    screen->OnKeyDown(CGuiWidget::kKeyEnter, 13);
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{6}));
    // Exactly one hide and one deletion, both after the key-down. FakeWidget also writes to itself
    // after passing the command on, which needs it to be alive until the event ends.
    EXPECT_EQ(log, (std::vector<std::string>{"6 down 13", "6 hide", "6 deleted"}));
    EXPECT_EQ(owner.screen, nullptr);
    // Outside an event the deletion is immediate.
    auto* idle = new CGuiScreen(&owner, 0, 0);
    idle->AddWidget(std::make_unique<FakeWidget>(7, &log));
    CScreen::Delete(idle);
    EXPECT_EQ(log.back(), "7 deleted");
}

// A handler that passes its command on and then uses the screen: the owner's deletion of the
// screen waits for the handler's end without the handler marking its event itself.
TEST(GuiScreen, CommandHandlerOutlivesItsOwnersDeletion) {
    // Uses its own m_log member after PassToOwner returns, which would be a use after free if the
    // owner's Delete took effect at once.
    class Forwarding : public CScreen {
    public:
        Forwarding(CScreen* owner, std::vector<std::string>& log) : CScreen(owner), m_log(log) {}
        ~Forwarding() override { m_log.push_back("deleted"); }

    protected:
        void OnCommand(int32_t id) override {
            PassToOwner(id);
            m_log.push_back("after " + std::to_string(id));
        }

    private:
        std::vector<std::string>& m_log;
    };
    SpyOwner owner;
    std::vector<std::string> log;
    auto* screen = new Forwarding(&owner, log);
    owner.screen = screen;
    owner.deleteOnCommand = true;
    screen->Command(4);
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{4}));
    // "after 4" has to come before "deleted": the handler finished before the object went away.
    EXPECT_EQ(log, (std::vector<std::string>{"after 4", "deleted"}));
}

TEST(GuiScreen, MouseMoveFocusesTheFirstWidgetHit) {
    FakeClock clock;
    Screen s({1, -2, 3, 4});
    s.widgets[1]->SetHitArea(0, 0, 1, 1);  // disabled, never focused
    s.widgets[2]->SetHitArea(0.4f, 0.4f, 0.6f, 0.6f);
    s.widgets[3]->SetHitArea(0.4f, 0.4f, 0.6f, 0.6f);
    // Only the disabled widget lies under this point, so the focus stays at index 0.
    s.screen.OnMouseMove(0.9f, 0.9f);
    EXPECT_EQ(s.screen.GetFocus(), 0);
    s.screen.OnMouseMove(0.6f, 0.4f);  // edges count
    EXPECT_EQ(s.screen.GetFocus(), 2);
    // One move sets the focus to index 2 twice, as the log below shows, so the previous focus ends
    // up as 2 and not 0.
    EXPECT_EQ(s.screen.GetPreviousFocus(), 2);
    EXPECT_EQ(s.log, (std::vector<std::string>{"1 unfocus", "3 focus", "3 unfocus", "3 focus"}));
    // The focused widget is skipped, so the next one under the cursor takes the focus.
    s.screen.OnMouseMove(0.5f, 0.5f);
    EXPECT_EQ(s.screen.GetFocus(), 3);
}

TEST(GuiScreen, ShowAndHideReachEveryWidgetInOrder) {
    Screen s({-1, 2});
    s.screen.Show();
    s.screen.Hide();
    // Disabled widgets are shown and hidden too; a negative id only keeps them from the focus.
    EXPECT_EQ(s.log, (std::vector<std::string>{"-1 show", "2 show", "-1 hide", "2 hide"}));
}
