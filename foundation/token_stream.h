#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One token read from a compiled script. The same object is reused from read to read, so a
// number token keeps the text of an earlier text token and the other way round: readers look at
// the type first.
class CGfxToken {
public:
    enum Type : int32_t {
        kNone = 0,
        kNumber = 1,
        kText = 2,
        kBlockBegin = 3,
        kBlockEnd = 4,
        kQ = 5,
    };

    CGfxToken() = default;
    virtual ~CGfxToken() = default;

    int32_t GetType() const { return m_type; }
    float GetNumber() const { return m_number; }
    // Truncates toward zero; values beyond the int range clamp to its ends and not-a-number gives
    // 0.
    int GetInt() const;
    const std::string& GetString() const { return m_text; }
    const char* GetText() const { return m_text.c_str(); }
    void SetText(const std::string& text) { m_text = text; }

    void SetType(int32_t type) { m_type = type; }
    void SetNumber(float number) { m_number = number; }

private:
    int32_t m_type = kNone;
    float m_number = 0;
    std::string m_text;
};

// A compiled script: tagged tokens one after another, no header.
//   't' text bytes, 0x00   'f' little-endian float   'b' block begin   'e' block end   'q'
// The read position lives in the stream, so two readers cannot walk one stream at once.
class CGfxTokenStream {
public:
    CGfxTokenStream() = default;
    // Adopts bytes compiled elsewhere; they are read with the same bounds as any other stream.
    CGfxTokenStream(std::string name, std::vector<uint8_t> data);
    virtual ~CGfxTokenStream() = default;

    // Writes the text up to its first NUL byte: the tag format cannot carry a NUL inside a text.
    void AppendText(const char* text);
    void AppendNumber(float number);
    void AppendBlockBegin();
    void AppendBlockEnd();
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }

    void Rewind() { m_position = 0; }
    bool HasMore() const { return m_position < m_data.size(); }
    // Reads one token into the given one. At the end of the data, or when a tag's payload would run
    // past it, the token becomes a block end and the position rests at the end, so every block
    // reader stops there.
    void Next(CGfxToken& token);

    const std::vector<uint8_t>& GetData() const { return m_data; }

private:
    void ReadPastEnd(CGfxToken& token);
    void ReadText(CGfxToken& token);
    void ReadNumber(CGfxToken& token);

    std::string m_name;
    std::vector<uint8_t> m_data;
    size_t m_position = 0;
};

// Passes over the rest of a block whose begin is already read, nested blocks as wholes; stops at
// the end of the data when the block never ends.
void SkipRestOfBlock(CGfxTokenStream& stream);
