#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/classlib/cstring.h"
#include "platform/classlib/runtime_class.h"

// The class library's file, opened for reading. Failures come back as return values: a failed
// open returns false, a read returns the count it really got.
class CFile : public CObject {
public:
    static const CRuntimeClass classCFile;

    // Seek origins, as the class library numbers them.
    static constexpr int begin = 0;
    static constexpr int current = 1;
    static constexpr int end = 2;

    CFile() = default;
    ~CFile() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCFile; }

    // Opens a regular file for reading. POSIX has no share modes, so other writers are not locked
    // out; readers cope with a file that changed by checking every count.
    bool Open(const CString& path);
    void Close();
    bool IsOpen() const { return m_descriptor >= 0; }

    // Reads up to count bytes at the current position and moves past them.
    size_t Read(void* buffer, size_t count);
    // Reads up to count bytes at an absolute offset; the current position stays.
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) const;
    // The new position, or -1 (position unchanged) for a target before the start or a bad origin.
    int64_t Seek(int64_t offset, int origin);
    uint64_t GetPosition() const { return m_position; }
    // The length now on disk, 0 when closed.
    uint64_t GetLength() const;

private:
    int m_descriptor = -1;
    uint64_t m_position = 0;
};
