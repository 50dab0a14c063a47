#pragma once

#include <functional>
#include <string>

namespace platform {

// Shows a message with an OK button; the text is in the game's 8-bit code page.
// The game shows a window-system box and writes the text to standard error; tests install a
// reporter that captures the text.
using MessageReporter = std::function<void(const std::string& text)>;

void ShowMessage(const std::string& text);

// Installs the reporter; an empty function restores the window-system box.
void SetMessageReporter(MessageReporter reporter);

}  // namespace platform

// The class library's message box: shows the text with an OK button and returns when it is closed.
int AfxMessageBox(const char* text);
