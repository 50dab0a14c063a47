#pragma once

// The engine's one diagnostic sink. Logging is switched off: the format strings name the events.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Remembers the log file name (at most 259 characters) and marks the log enabled.
void SetLogFileName(const char* name);

// The remembered name and flag; nothing writes to the file.
const char* GetLogFileName();
bool IsLogEnabled();
