#pragma once

#include <cstdint>

#include "foundation/ldr_record.h"
#include "platform/classlib/cstring.h"

// A handle on a file of the global file system, with its size; it does not load the contents.
class CGfxFile {
public:
    // Looks the name up; a missing name shows "File not found: %s" and leaves an empty file.
    explicit CGfxFile(const CString& name);
    // Wraps a record without a lookup and without a message.
    explicit CGfxFile(CLdrRecord* record);
    virtual ~CGfxFile();
    CGfxFile(const CGfxFile&) = delete;
    CGfxFile& operator=(const CGfxFile&) = delete;

    virtual uint32_t GetSize() const;
    virtual CLdrRecord* GetRecord() const { return m_record; }
    // The contents while some handle holds them loaded, else null.
    const uint8_t* GetData() const;

protected:
    CLdrRecord* m_record;
};

// A file kept whole in memory while the handle lives; every live handle on the same record
// shares one copy. GetData is null when the file is missing or could not be read.
class CGfxLoadedFile : public CGfxFile {
public:
    explicit CGfxLoadedFile(const char* name);
    explicit CGfxLoadedFile(const CString& name);
    explicit CGfxLoadedFile(CLdrRecord* record);
    ~CGfxLoadedFile() override;

    bool IsLoaded() const { return m_loaded; }

private:
    void Load();

    // Only a load that succeeded holds a reference to give back.
    bool m_loaded = false;
};
