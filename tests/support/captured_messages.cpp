/*
 * Replaces the message reporter with one that appends each text to a single list shared by the
 * whole process.
 */
#include "tests/support/captured_messages.h"

#include "platform/classlib/message_box.h"

void CapturedMessages::Install() {
    platform::SetMessageReporter([](const std::string& text) { Texts().push_back(text); });
}

std::vector<std::string>& CapturedMessages::Texts() {
    static std::vector<std::string> texts;
    return texts;
}
