/*
 * Formats the message in two passes and shows it: the first call only measures, the second fills a
 * buffer with room for the terminating zero.
 */
#include "foundation/ldr_report.h"

#include <cstdio>
#include <vector>

#include "platform/classlib/message_box.h"

void LdrReport(const char* format, const CString& name) {
    const int length = std::snprintf(nullptr, 0, format, name.c_str());
    if (length < 0) {
        return;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, name.c_str());
    AfxMessageBox(text.data());
}
