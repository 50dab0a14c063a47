#pragma once

#include <algorithm>

namespace platform {

// Where a frame shows in a window: scaled to fit with its aspect kept, centred, the rest of the
// window left as a border.
struct WindowFit {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;

    bool FillsWindow(int windowWidth, int windowHeight) const {
        return width == windowWidth && height == windowHeight;
    }
};

inline WindowFit FitIntoWindow(int width, int height, int windowWidth, int windowHeight) {
    const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(width),
                                 static_cast<float>(windowHeight) / static_cast<float>(height));
    WindowFit fit;
    fit.width = static_cast<int>(static_cast<float>(width) * scale);
    fit.height = static_cast<int>(static_cast<float>(height) * scale);
    fit.left = (windowWidth - fit.width) / 2;
    fit.bottom = (windowHeight - fit.height) / 2;
    return fit;
}

}  // namespace platform
