/*
 * Tests the button, list box, edit field and slider, mostly by adding one to a spy screen and
 * sending it keys and clicks. The screen gives the first enabled widget the focus, so the widget
 * under test receives the keys, and its commands end up in the screen's list. List boxes, edit
 * fields and sliders also write their value into a variable of the test, which has to outlive
 * them. FakeFont is created before any widget and makes text widths exact, so positions and hit
 * areas can be compared with computed numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/gui/gui_button.h"
#include "gfx/gui/gui_edit_field.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_slider.h"
#include "tests/gfx/gui/fake_font.h"
#include "tests/gfx/gui/spy_screen.h"

namespace {

constexpr uint32_t kLeft = CGuiWidget::kKeyLeft;
constexpr uint32_t kRight = CGuiWidget::kKeyRight;
constexpr uint32_t kEnter = CGuiWidget::kKeyEnter;
constexpr uint32_t kBackspace = CGuiEditField::kKeyBackspace;

void ExpectPos(CGfx2DElement* element, float x, float y) {
    float px = 0;
    float py = 0;
    element->GetPos(px, py);
    EXPECT_FLOAT_EQ(px, x);
    EXPECT_FLOAT_EQ(py, y);
}

// Also requires full opacity, whatever the colour.
void ExpectColor(CGfx2DElement* element, float r, float g, float b) {
    float cr = 0, cg = 0, cb = 0, ca = 0;
    element->GetColor(cr, cg, cb, ca);
    EXPECT_FLOAT_EQ(cr, r);
    EXPECT_FLOAT_EQ(cg, g);
    EXPECT_FLOAT_EQ(cb, b);
    EXPECT_FLOAT_EQ(ca, 1.0f);
}

// Hands the widget to the screen and returns a borrowed pointer, valid as long as the screen keeps
// the widget. Adding it also places it and may give it the focus, so tests start from that state.
template <class T>
T* Add(SpyScreen& screen, std::unique_ptr<T> widget) {
    T* raw = widget.get();
    EXPECT_NE(screen.AddWidget(std::move(widget)), -1);
    return raw;
}

}  // namespace

TEST(GuiButton, LabelFocusHighlightAndCommand) {
    FakeFont font;
    SpyScreen screen;
    auto* button = Add(screen, std::make_unique<CGuiButton>("play", 4));
    CGfx2DText* label = button->GetLabel();
    EXPECT_STREQ(label->GetText(), "play");
    EXPECT_EQ(label->GetFont(), font.Get());
    EXPECT_EQ(label->GetType(), CGfx2DText::kCentre);
    ExpectColor(label, 0.9f, 1.0f, 0.6f);  // the first enabled widget has the focus
    ExpectPos(label, 0.5f, 0.3f);
    button->SetFocused(false);
    ExpectColor(label, 0.7f, 0.7f, 0.7f);
    button->SetHighlight(0.5f);
    float w = 0, h = 0;
    label->GetScale(w, h);
    // The normal scale is 0.45 by 0.6, the factors in FakeFont's constants; a highlight of 0.5
    // adds 0.05 to each.
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(h, 0.65f);
    for (uint32_t key : {kLeft, kRight, 32u}) {
        button->OnKeyDown(key, 0);
    }
    button->OnKeyDown(kEnter, 13);
    // The point is far from the label, but OnClick does not test for a hit. With the Enter above,
    // this makes the two commands expected below; the keys in the loop add none.
    button->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(screen.commands, (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(CGuiButton::CGuiButtonAligned("x", 1, CGfx2DText::kLeft)->GetLabel()->GetType(),
              CGfx2DText::kLeft);
}

TEST(GuiButton, HitTestIncludesTheEdges) {
    FakeFont font;
    CGuiButton button("abcd", 1);
    button.SetPosition(0.5f, 0.5f);
    const float halfW = 2 * FakeFont::kCharWidth;
    const float halfH = FakeFont::kLineHeight / 2;
    struct Case {
        float x, y;
        bool hit;
    };
    // Four characters are 0.1125 wide and a line is 0.075 high, so the hit area reaches 0.05625 to
    // each side and 0.0375 up and down from the centre.
    const Case cases[] = {
        {0.5f, 0.5f, true},
        {0.5f - halfW, 0.5f - halfH, true},
        {0.5f + halfW, 0.5f + halfH, true},
        {0.5f - halfW - 0.001f, 0.5f, false},
        {0.5f, 0.5f + halfH + 0.001f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(button.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST(GuiListBox, EntriesSelectTheTargetAndPlaceTheArrows) {
    FakeFont font;
    CString target = "ab";
    CGuiListBox list("caption", &target, 2, true);
    list.SetPosition(0.5f, 0.3f);
    // The caption sits 0.01 above the given position and the value 0.06 below it.
    ExpectPos(list.GetLabel(), 0.5f, 0.29f);
    ExpectPos(list.GetValueLabel(), 0.5f, 0.36f);
    // Without entries, half the shown text's width stands in for the entry.
    ExpectPos(list.GetRightArrow(), 0.5f + FakeFont::kCharWidth + 0.05f, 0.36f);
    list.AddEntry("abcd");
    // Once there are entries, the arrows' distance comes from the current entry's character count
    // at 0.015 each, not from the font: four characters give 0.5 + 0.06 + 0.05 = 0.61.
    ExpectPos(list.GetRightArrow(), 0.5f + 4 * 0.015f + 0.05f, 0.36f);
    list.AddEntry("ab");
    list.AddEntry("a");
    // Adding "ab" selected it because it equals the target, and adding "a" later left that
    // selection alone. The arrows move in to two characters, 0.58 and 0.42.
    EXPECT_EQ(list.GetCurrent(), 1);
    EXPECT_EQ(target, "ab");
    EXPECT_STREQ(list.GetValueLabel()->GetText(), "ab");
    ExpectPos(list.GetRightArrow(), 0.5f + 2 * 0.015f + 0.05f, 0.36f);
    ExpectPos(list.GetLeftArrow(), 0.5f - 2 * 0.015f - 0.05f, 0.36f);
    // The arrows' span, edges included.
    const float half = 2 * 0.015f + 0.05f + 0.025f;
    // The half span is 0.03 for the text, 0.05 to the arrow's centre and 0.025 for half the arrow,
    // 0.105 in all. The area is thus x 0.395 to 0.605 and y 0.335 to 0.385.
    EXPECT_TRUE(list.HitTest(0.5f - half, 0.36f - 0.025f));
    EXPECT_TRUE(list.HitTest(0.5f + half, 0.36f + 0.025f));
    EXPECT_FALSE(list.HitTest(0.5f + half + 0.001f, 0.36f));
    EXPECT_FALSE(list.HitTest(0.5f, 0.36f - 0.026f));
}

TEST(GuiListBox, FirstEntrySelectedOnlyForAnEmptyTarget) {
    FakeFont font;
    // This form has no outside target and keeps its own text, which starts empty. The false leaves
    // out the arrows, so their getters return null.
    auto owned = CGuiListBox::CGuiListBoxNoCaption(1, false);
    owned->AddEntry("one");
    owned->AddEntry("two");
    EXPECT_EQ(owned->GetText(), "one");
    EXPECT_STREQ(owned->GetValueLabel()->GetText(), "one");
    EXPECT_EQ(owned->GetLeftArrow(), nullptr);
    // Offers 38 more entries, 40 with the first two, but only 32 fit. The names carry their index,
    // so "entry31" is the last one kept.
    for (int i = 2; i < 40; ++i) {
        owned->AddEntry("entry" + std::to_string(i));
    }
    EXPECT_EQ(owned->GetCount(), CGuiListBox::kMaxEntries);
    owned->SelectByText("entry31");
    EXPECT_EQ(owned->GetCurrent(), 31);
    // A text that matches no entry leaves the selection as it was.
    owned->SelectByText("entry32");  // was ignored
    EXPECT_EQ(owned->GetCurrent(), 31);
    owned->SetText("two");
    EXPECT_EQ(owned->GetCurrent(), 1);
}

TEST(GuiListBox, LeftAndRightWrapAndSendTwoCommandsPerPress) {
    FakeFont font;
    SpyScreen screen;
    CString target;
    auto* list = Add(screen, std::make_unique<CGuiListBox>("c", &target, 7, true));
    for (const char* entry : {"a", "b", "c"}) {
        list->AddEntry(entry);
    }
    struct Case {
        uint32_t key;
        int32_t expected;
    };
    // The cases run on from one another, starting at index 0, which the empty target made current.
    // Left from 0 wraps to 2, and right from 2 wraps to 0.
    const Case cases[] = {{kLeft, 2}, {kRight, 0}, {kRight, 1}, {kRight, 2}, {kRight, 0}};
    for (const Case& c : cases) {
        screen.commands.clear();
        screen.OnKeyDown(c.key, 0);
        EXPECT_EQ(list->GetCurrent(), c.expected);
        EXPECT_EQ(target, list->GetText());
        CGfx2DSprite* arrow = c.key == kLeft ? list->GetLeftArrow() : list->GetRightArrow();
        // An arrow is white while its key is held and turns back to yellow on release.
        ExpectColor(arrow, 1, 1, 1);
        screen.OnKeyUp(c.key, 0);
        ExpectColor(arrow, 1, 0.9f, 0);
        EXPECT_EQ(screen.commands, (std::vector<int32_t>{7, 7}));
    }
    screen.commands.clear();
    screen.OnKeyDown(kEnter, 13);
    EXPECT_TRUE(screen.commands.empty());
}

TEST(GuiListBox, EmptyListAndRemoval) {
    FakeFont font;
    SpyScreen screen;
    CString target = "keep";
    auto* list = Add(screen, std::make_unique<CGuiListBox>("c", &target, 7, true));
    // With no entries there is nothing to step to, so keys, clicks, selection and removal send no
    // command and leave the target text alone.
    for (uint32_t key : {kLeft, kRight}) {
        screen.OnKeyDown(key, 0);
        screen.OnKeyUp(key, 0);
    }
    list->OnClick(0.5f, 0.5f, 1);
    list->SetSelection(-1);
    list->RemoveEntry(0);
    EXPECT_TRUE(screen.commands.empty());
    EXPECT_EQ(target, "keep");
    list->AddEntry("x");
    list->RemoveEntry(0);  // one entry stays
    EXPECT_EQ(list->GetCount(), 1);
    list->AddEntry("y");
    list->AddEntry("z");
    // Selects "z", which makes the removal below hit the current entry.
    list->SetSelection(2);
    for (int32_t index : {-1, 3, 99}) {
        list->RemoveEntry(index);
        EXPECT_EQ(list->GetCount(), 3);
    }
    list->RemoveEntry(2);  // the selection was the last entry: it wraps to the first
    EXPECT_EQ(list->GetCount(), 2);
    // Index 2 no longer exists, so the selection goes to 0 and the target is rewritten from "z" to
    // "x".
    EXPECT_EQ(list->GetCurrent(), 0);
    EXPECT_EQ(target, "x");
}

TEST(GuiListBox, ClickOnAnArrowSteps) {
    FakeFont font;
    SpyScreen screen;
    auto* list = Add(screen, CGuiListBox::CGuiListBoxNoCaption(3, true));
    for (const char* entry : {"aa", "bb"}) {
        list->AddEntry(entry);
    }
    float x = 0, y = 0;
    list->GetRightArrow()->GetPos(x, y);
    // The arrow reaches 0.025 from its centre, and its edges count as hits.
    screen.OnMouseButton(x + 0.025f, y - 0.025f, 1);  // corner of the sprite
    EXPECT_EQ(list->GetCurrent(), 1);
    list->GetLeftArrow()->GetPos(x, y);
    screen.OnMouseButton(x, y, 1);
    EXPECT_EQ(list->GetCurrent(), 0);
    // Above both arrows, so it neither steps nor sends a command. The two commands below come from
    // the two arrow clicks, one each, while a key press with its release sends two.
    screen.OnMouseButton(0.5f, 0.0f, 1);
    EXPECT_EQ(screen.commands, (std::vector<int32_t>{3, 3}));
    // Unfocusing turns the arrows idle again.
    screen.OnKeyDown(kRight, 0);
    list->SetFocused(false);
    ExpectColor(list->GetRightArrow(), 1, 0.9f, 0);
    ExpectColor(list->GetValueLabel(), 0.7f, 0.7f, 0.7f);
}

TEST(GuiEditField, TypingUpToTheMaximum) {
    FakeFont font;
    SpyScreen screen;
    CString text;
    auto* field = Add(screen, std::make_unique<CGuiEditField>("name", &text, 5, 32, ' ', 1));
    // The caret is an underscore stored in the target text itself while the field has the focus,
    // so even an empty field holds one character.
    EXPECT_EQ(text, "_");
    for (int i = 0; i < 31; ++i) {
        screen.OnKeyDown('A', 'a');
    }
    screen.OnKeyDown('B', 'b');  // the 32nd
    screen.OnKeyDown('C', 'c');  // the 33rd
    // The limit of 32 does not count the caret: the text holds 33 characters here, and "c" was
    // dropped.
    EXPECT_EQ(text, std::string(31, 'a') + "b_");
    EXPECT_STREQ(field->GetValueLabel()->GetText(), text.c_str());
    screen.OnKeyDown(kBackspace, 8);
    EXPECT_EQ(text, std::string(31, 'a') + "_");
    text = "_";
    // SetText puts the caret back while the field is focused, so an empty text becomes "_".
    // Backspace must not take that caret away.
    field->SetText("");
    screen.OnKeyDown(kBackspace, 8);  // nothing to take
    EXPECT_EQ(text, "_");
}

TEST(GuiEditField, OnlyPrintableCharactersAreTaken) {
    FakeFont font;
    SpyScreen screen;
    CString text;
    Add(screen, std::make_unique<CGuiEditField>("name", &text, 5, 32, ' ', 1));
    struct Case {
        uint32_t character;
        bool taken;
    };
    const Case cases[] = {
        {0, false},   {0x01, false}, {0x09, false}, {0x1F, false}, {0x20, true},  {'_', true},
        {0x7E, true}, {0x7F, false}, {0x80, true},  {0x81, false}, {0x8D, false}, {0x9D, false},
        {0xA0, true}, {0xE4, true},  {0xFF, true},  {0x141, true},  // only the low byte counts: 'A'
    };
    for (const Case& c : cases) {
        // Starts each case from the bare caret, so the length is 2 if the character was taken and
        // 1 if not.
        text = "_";
        // The key code is the same in every case; only the character decides.
        screen.OnKeyDown(0x41, c.character);
        EXPECT_EQ(text.size(), c.taken ? 2u : 1u) << std::hex << c.character;
    }
}

TEST(GuiEditField, EnterSendsTheBareTextAndMaskHidesIt) {
    FakeFont font;
    // Declared before the screen so that it outlives the edit field pointing at it.
    CString text = "abc";
    struct EnterScreen : SpyScreen {
        void OnCommand(int32_t id) override {
            SpyScreen::OnCommand(id);
            // Copies the text while the command is running, the only moment at which the caret is
            // gone.
            seen = *target;
        }
        CString* target = nullptr;
        CString seen;
    } screen;
    screen.target = &text;
    auto* field = Add(screen, std::make_unique<CGuiEditField>("pw", &text, 9, 32, '*', 1));
    EXPECT_EQ(text, "abc_");
    // Only the label is masked, with the caret left readable; the target and GetText keep the real
    // text. A mask of a space, as in the other tests, shows the text as it is.
    EXPECT_STREQ(field->GetValueLabel()->GetText(), "***_");
    EXPECT_EQ(field->GetText(), "abc_");
    screen.OnKeyDown(kEnter, 13);
    EXPECT_EQ(screen.seen, "abc");
    EXPECT_EQ(screen.commands, (std::vector<int32_t>{9}));
    // The caret returns once the command is done, so the field writes to its target after the
    // owner has handled Enter.
    EXPECT_EQ(text, "abc_");
    field->SetText("xy");
    EXPECT_EQ(text, "xy_");
    field->SetFocused(false);
    // Losing the focus removes the caret from both target and label, so code that reads the text
    // later gets "xy".
    EXPECT_EQ(text, "xy");
    EXPECT_STREQ(field->GetValueLabel()->GetText(), "**");
    // The caret is only taken away when it is there.
    text = "";
    field->SetFocused(true);
    text = "q";
    field->SetFocused(false);
    EXPECT_EQ(text, "q");
}

TEST(GuiEditField, LayoutsPlaceCaptionAndValue) {
    FakeFont font;
    CString text = "abcd";  // the value is four characters wide, the caption two
    const float cw = 2 * FakeFont::kCharWidth;
    const float vw = 4 * FakeFont::kCharWidth;
    const float lh = FakeFont::kLineHeight;
    struct Case {
        int32_t layout;
        float height;
        float captionX, captionY, valueX, valueY;
    };
    // Layouts 1 and 3 stack caption and value one line apart, in opposite orders. Layouts 2 and 4
    // put them side by side, each moved by 0.8 of its own width: in layout 2 the caption is at 0.4
    // + 0.045 = 0.445 and the value at 0.4 - 0.09 = 0.31. Layout 0 moves only the value. An
    // unknown layout, here 7, moves neither and has height 0.
    const Case cases[] = {
        {0, lh, 0.5f, 0.05f, 0.4f, 0.6f},
        {1, 2 * lh, 0.4f, 0.6f, 0.4f, 0.6f + lh},
        {2, lh, 0.4f + cw * 0.8f, 0.6f, 0.4f - vw * 0.8f, 0.6f},
        {3, 2 * lh, 0.4f, 0.6f + lh, 0.4f, 0.6f},
        {4, lh, 0.4f - cw * 0.8f, 0.6f, 0.4f + vw * 0.8f, 0.6f},
        {7, 0, 0.5f, 0.05f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Built without a screen, so it has no focus and no caret to widen the value beyond four
        // characters.
        CGuiEditField field("ab", &text, 1, 32, ' ', c.layout);
        EXPECT_FLOAT_EQ(field.GetHeight(), c.height);
        field.SetPosition(0.4f, 0.6f);
        ExpectPos(field.GetLabel(), c.captionX, c.captionY);
        ExpectPos(field.GetValueLabel(), c.valueX, c.valueY);
    }
    CGuiEditField field("ab", &text, 1, 32, ' ', 0);
    field.SetPosition(0.5f, 0.5f);
    EXPECT_TRUE(field.HitTest(0.5f + vw / 2, 0.5f + lh / 2));
    EXPECT_FALSE(field.HitTest(0.5f + vw / 2 + 0.001f, 0.5f));
}

TEST(GuiSlider, ValueIsClampedAndEveryStepSendsTheCommand) {
    FakeFont font;
    SpyScreen screen;
    int32_t value = 140;
    auto* slider = Add(screen, std::make_unique<CGuiSlider>("gamma", &value, 6));
    // The constructor writes the limited value back through the pointer: 140 becomes the maximum
    // of 100.
    EXPECT_EQ(value, 100);  // clamped at construction, without a command
    EXPECT_TRUE(screen.commands.empty());
    struct Case {
        int32_t step, maximum, start;
        uint32_t key;
        int32_t expected;
    };
    // A step stops at the ends: 3 - 5 gives 0, and 29 + 2 gives 30. With a maximum of 0 the value
    // cannot leave 0.
    const Case cases[] = {
        {5, 100, 100, kRight, 100}, {5, 100, 0, kLeft, 0}, {5, 100, 3, kLeft, 0},
        {2, 30, 29, kRight, 30},    {1, 5, 2, kRight, 3},  {5, 0, 0, kRight, 0},
        {5, 0, 0, kLeft, 0},
    };
    for (const Case& c : cases) {
        slider->SetStep(c.step);
        slider->SetMaximum(c.maximum);
        // Written straight to the variable; the slider reads it through its pointer at the next
        // key. Commands are cleared after the setters, so only the key press is counted.
        value = c.start;
        screen.commands.clear();
        screen.OnKeyDown(c.key, 0);
        EXPECT_EQ(value, c.expected) << c.start << " max " << c.maximum;
        // The command is sent even when the value was already at its end and did not change.
        EXPECT_EQ(screen.commands, (std::vector<int32_t>{6}));
    }
    screen.commands.clear();
    screen.OnKeyDown(kEnter, 13);
    EXPECT_TRUE(screen.commands.empty());
}

TEST(GuiSlider, BarFollowsTheValue) {
    FakeFont font;
    auto slider = CGuiSlider::CGuiSliderOwned("volume", 2);
    EXPECT_EQ(slider->GetValue(), 100);
    slider->SetPosition(0.5f, 0.4f);
    ExpectPos(slider->GetLabel(), 0.5f, 0.4f);
    // The bar is anchored at its top left corner, 0.25 left of the position and 0.035 below it. A
    // full bar is 0.5 wide and therefore centred, and a shorter one shrinks towards the left.
    ExpectPos(slider->GetBar(), 0.25f, 0.435f);
    EXPECT_EQ(slider->GetBar()->GetType(), CGfx2DSprite::kTopLeft);
    struct Case {
        int32_t maximum, value;
        float width, u;
    };
    // Width is 0.5 x value / maximum and the right texture edge is value / maximum, so the picture
    // is cut off rather than squeezed: 2 of 5 gives 0.2 and 0.4. A maximum of 0 gives an empty bar
    // instead of a division by zero.
    const Case cases[] = {
        {100, 100, 0.5f, 1}, {100, 25, 0.125f, 0.25f}, {5, 2, 0.2f, 0.4f}, {0, 7, 0, 0}};
    for (const Case& c : cases) {
        slider->SetMaximum(c.maximum);
        slider->SetValue(c.value);
        float w = 0, h = 0, uL = 0, vT = 0, uR = 0, vB = 0;
        slider->GetBar()->GetSize(w, h);
        slider->GetBar()->GetUV(uL, vT, uR, vB);
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, 0.08f);
        EXPECT_FLOAT_EQ(uR, c.u);
        EXPECT_FLOAT_EQ(vT, 0.4f);
        EXPECT_FLOAT_EQ(vB, 0.6f);
    }
}

TEST(GuiEditField, EnterThatReplacesTheScreenWritesIntoNothingFreed) {
    FakeFont font;
    // The screen owns the edited text, as the game's name screens do.
    struct NameScreen : CGuiLayoutScreen {
        explicit NameScreen(CScreen* owner) : CGuiLayoutScreen(owner, 0.5f, 0.5f) {
            AddWidget(std::make_unique<CGuiEditField>("name", &name, 1, 32, ' ', 1));
        }
        CString name = "abc";
    };
    struct Owner : CScreen {
        // Reads the text first and then deletes the screen from inside its own Enter event. The
        // field still puts its caret back into name after this returns, so the deletion has to
        // wait until the event is over.
        void OnCommand(int32_t) override {
            seen = static_cast<NameScreen*>(screen)->name;
            CScreen::Delete(screen);
            screen = nullptr;
        }
        CScreen* screen = nullptr;
        CString seen;
    } owner;
    owner.screen = new NameScreen(&owner);
    owner.screen->OnKeyDown(kEnter, 13);
    // No caret in the text: the owner saw it as it is during the command.
    EXPECT_EQ(owner.seen, "abc");
    EXPECT_EQ(owner.screen, nullptr);
}
