#pragma once

#include <cstdint>

// The class library's time: seconds since 1970-01-01 00:00:00 UTC.
class CTime {
public:
    CTime() = default;
    explicit CTime(int64_t seconds) : m_seconds(seconds) {}
    // A local calendar time (month and day from 1).
    CTime(int year, int month, int day, int hour, int minute, int second);

    int64_t GetTime() const { return m_seconds; }

    bool operator==(const CTime& other) const { return m_seconds == other.m_seconds; }
    bool operator!=(const CTime& other) const { return m_seconds != other.m_seconds; }
    bool operator<(const CTime& other) const { return m_seconds < other.m_seconds; }
    bool operator<=(const CTime& other) const { return m_seconds <= other.m_seconds; }

private:
    int64_t m_seconds = 0;
};
