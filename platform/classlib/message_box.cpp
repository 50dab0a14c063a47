#include "platform/classlib/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

#include "platform/classlib/text_encoding.h"

namespace platform {
namespace {

MessageReporter& Reporter() {
    static MessageReporter reporter;
    return reporter;
}

// The text goes to standard error as well: a player without a window system, or whose
// message box cannot be shown, still reads it.
void ShowSystemBox(const std::string& text) {
    const std::string utf8 = Cp1252ToUtf8(text);
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Farrowdale", utf8.c_str(), nullptr);
}

}  // namespace

void ShowMessage(const std::string& text) {
    const auto& reporter = Reporter();
    if (reporter) {
        reporter(text);
        return;
    }
    ShowSystemBox(text);
}

void SetMessageReporter(MessageReporter reporter) {
    Reporter() = std::move(reporter);
}

}  // namespace platform

int AfxMessageBox(const char* text) {
    platform::ShowMessage(text ? text : "");
    return 1;
}
