#pragma once

// A pixel probe of a developer dialog in a picture of the window: its title bar along its top
// edge, its caption's text inside the bar where ImGui puts it and the right way up, and, where the
// dialog's height is known, its body down to its lower edge. The places follow the style and the
// font the dialog layer gives ImGui (its defaults, dark colours).
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "gfx/image/image.h"

struct DialogPlace {
    int left = 0;
    int top = 0;
    // Zero when not known: the body's lower edge is then not looked at.
    int height = 0;
    int titleHeight = 0;
    int captionLeft = 0;
    int captionTop = 0;
    int captionWidth = 0;
    int captionHeight = 0;
};

// Where ImGui puts the title bar and caption of a window at (left, top), in the current context or,
// without one, in a context made for the measure.
inline DialogPlace PlaceOfDialog(int left, int top, int height, const std::string& caption) {
    const bool own = ImGui::GetCurrentContext() == nullptr;
    if (own) {
        ImGui::CreateContext();
        ImGui::GetIO().Fonts->Build();
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const float fontSize = font->FontSize;
    DialogPlace place;
    place.left = left;
    place.top = top;
    place.height = height;
    place.titleHeight = static_cast<int>(fontSize + style.FramePadding.y * 2);
    // The collapse arrow, then the caption, centred in the bar's height.
    place.captionLeft =
        left + static_cast<int>(style.FramePadding.x + fontSize + style.ItemInnerSpacing.x);
    place.captionTop = top + static_cast<int>((place.titleHeight - fontSize) / 2);
    place.captionWidth =
        static_cast<int>(font->CalcTextSizeA(fontSize, 10000.0f, 0, caption.c_str()).x);
    place.captionHeight = static_cast<int>(fontSize);
    if (own) {
        ImGui::DestroyContext();
    }
    return place;
}

namespace dialog_probe {

// The dark style's active title bar and its text.
constexpr int kTitle[3] = {41, 74, 122};
constexpr int kTolerance = 12;
constexpr int kInk = 160;

inline bool Inside(const platform::Image& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < static_cast<int>(picture.width) &&
           y < static_cast<int>(picture.height);
}

inline bool IsTitle(const platform::Image& picture, int x, int y) {
    const uint8_t* p = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    for (int c = 0; c < 3; ++c) {
        if (std::abs(p[c] - kTitle[c]) > kTolerance) {
            return false;
        }
    }
    return true;
}

inline bool IsInk(const platform::Image& picture, int x, int y) {
    const uint8_t* p = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return p[0] > kInk && p[1] > kInk && p[2] > kInk;
}

// The window's background: a dark grey that lets a little of the frame through.
inline bool IsBody(const platform::Image& picture, int x, int y) {
    const uint8_t* p = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return p[0] < 48 && p[1] < 48 && p[2] < 48;
}

inline std::string Colour(const platform::Image& picture, int x, int y) {
    const uint8_t* p = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    std::ostringstream text;
    text << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ") at " << x << "," << y;
    return text.str();
}

}  // namespace dialog_probe

// The active dialog at its place in the picture, drawn upright and whole.
inline testing::AssertionResult ShowsDialog(const platform::Image& picture,
                                            const DialogPlace& place) {
    using namespace dialog_probe;
    const int bottom = place.height > 0 ? place.top + place.height : place.top + place.titleHeight;
    if (!Inside(picture, place.left, place.top) || !Inside(picture, place.left + 4, bottom + 3)) {
        return testing::AssertionFailure() << "the dialog is not inside the picture";
    }
    // Inside the border: the bar's top and bottom rows, and its top row over the caption, which
    // the caption's letters leave free.
    const int barPoints[3][2] = {
        {place.left + 2, place.top + 2},
        {place.left + 2, place.top + place.titleHeight - 2},
        {place.captionLeft + place.captionWidth / 2, place.top + 1},
    };
    for (const auto& point : barPoints) {
        if (!IsTitle(picture, point[0], point[1])) {
            return testing::AssertionFailure()
                   << "no title bar at the top edge: " << Colour(picture, point[0], point[1]);
        }
    }
    if (!IsBody(picture, place.left + 2, place.top + place.titleHeight + 2)) {
        return testing::AssertionFailure()
               << "no dialog body below the title bar: "
               << Colour(picture, place.left + 2, place.top + place.titleHeight + 2);
    }
    // Letters fill their lower part (the small letters' height) more than the upper one: the
    // caption stands upright. A caption upside down, clipped away or without its font has not.
    int upper = 0;
    int lower = 0;
    const int middle = place.captionTop + place.captionHeight / 2;
    for (int y = place.captionTop; y < place.captionTop + place.captionHeight; ++y) {
        for (int x = place.captionLeft; x < place.captionLeft + place.captionWidth; ++x) {
            if (IsInk(picture, x, y)) {
                ++(y < middle ? upper : lower);
            }
        }
    }
    if (lower + upper < place.captionWidth / 2 || lower <= upper) {
        return testing::AssertionFailure()
               << "the caption is not upright where ImGui put it: " << upper
               << " letter pixels in its upper half, " << lower << " in its lower";
    }
    if (place.height > 0) {
        if (!IsBody(picture, place.left + 2, bottom - 3)) {
            return testing::AssertionFailure() << "the dialog's lower part is missing: "
                                               << Colour(picture, place.left + 2, bottom - 3);
        }
        if (IsBody(picture, place.left + 2, bottom + 3)) {
            return testing::AssertionFailure() << "the dialog reaches below its lower edge: "
                                               << Colour(picture, place.left + 2, bottom + 3);
        }
    }
    return testing::AssertionSuccess();
}
