/*
 * Stores a log file name and an enabled flag for others to query, while LogPrint discards its
 * arguments.
 */
#include "foundation/log.h"

#include <cstring>

namespace {

constexpr size_t kLogNameSize = 260;
char g_logFileName[kLogNameSize] = {};
bool g_logEnabled = false;

}  // namespace

void LogPrint(const char* /*format*/, ...) {}

void SetLogFileName(const char* name) {
    if (!name) {
        return;
    }
    std::strncpy(g_logFileName, name, kLogNameSize - 1);
    // strncpy adds no terminator when the name has 259 characters or more.
    g_logFileName[kLogNameSize - 1] = '\0';
    g_logEnabled = true;
}

const char* GetLogFileName() {
    return g_logFileName;
}

bool IsLogEnabled() {
    return g_logEnabled;
}
