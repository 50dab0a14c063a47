#pragma once

#include <string>

#include "foundation/ldr_indexed_folder.h"

// Adds ".comp" files: one LZSS-compressed file each, recorded under the name without the suffix.
class CLdrCompFolder : public CLdrIndexedFolder {
public:
    explicit CLdrCompFolder(const char* root);
    ~CLdrCompFolder() override;

    CLdrRecord* AddRecord(const CString& name, CTime time, uint32_t size) override;

protected:
    size_t HeadBytes(const CString& name) const override;

private:
    // The first four bytes of the named file and its length.
    bool ReadSizeWord(const CString& name, uint8_t* word, uint64_t& length);
};

// True when name ends with suffix exactly (letter case included).
inline bool LdrHasSuffix(const CString& name, const char* suffix) {
    const size_t length = std::char_traits<char>::length(suffix);
    return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
}
