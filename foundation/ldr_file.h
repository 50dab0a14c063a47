#pragma once

#include <cstdint>

#include "foundation/gfx_file.h"
#include "foundation/gfx_string.h"
#include "foundation/ldr_record_source.h"

// A sequential stream over a file of the global file system, decoding compressed sources on
// demand instead of loading them whole.
class CLdrFile : public CGfxFile {
public:
    explicit CLdrFile(const char* name);
    explicit CLdrFile(const CGfxString& name);
    ~CLdrFile() override;

    // Opens the record's source and goes back to the start; false (reported) when it cannot.
    virtual bool Open();
    // Copies up to n bytes and returns how many; 0 at the end. A source that gives less than
    // its recorded size is reported once and the count says what really came.
    virtual uint32_t Read(void* buffer, uint32_t n);
    virtual uint32_t GetPosition() const { return m_position; }

protected:
    // Decodes forward and drops the bytes; returns how many were decoded.
    uint32_t Skip(uint32_t count);

    CLdrRecordSource m_source;
    uint32_t m_position = 0;

private:
    void ReportOnce();

    bool m_reported = false;
};

// A stream that can also seek, for readers that jump to offsets from a header.
class CLdrObjectFile : public CLdrFile {
public:
    explicit CLdrObjectFile(const char* name);
    explicit CLdrObjectFile(const CGfxString& name);

    // Origin 0 from the start, 1 from the position, 2 from the end; any other origin leaves the
    // position. Returns the new position, or -1 (nothing moved) for a target outside 0..size. A
    // compressed source decodes to the target, from its start when the target lies behind.
    virtual int64_t Seek(int64_t offset, int origin);
};
