#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/token_stream.h"

// The text of one ".scriptt" script and its compiler into a token stream.
//
// Syntax, tested in this order at each position:
//   "[" ... "]"   a comment; comments do not nest
//   digit - .     a number: [+-]?(digits[.digits]|.digits)([eE][+-]?digits)?, then everything up
//                 to the next blank is dropped ("12}" is the number 12 alone); a start that forms
//                 no number ("-", ".", "-inf") is the number 0; hexadecimal is read as its leading
//                 0
//   A-Z a-z _     a word, ended by anything else, digits included ("abc_12" is "abc_" and 12)
//   "..."         a quoted text, any bytes up to the next quote, no escapes; it ends at a NUL byte
//                 inside it, and without a closing quote it runs to the end of the script
//   { }           block begin, block end
//   other bytes   skipped
// A NUL byte outside quotes and comments ends the script, and no token starts at the last byte of
// the text: a script normally ends with its line break.
class CScriptText {
public:
    CScriptText() = default;
    virtual ~CScriptText() = default;
    CScriptText(const CScriptText&) = delete;
    CScriptText& operator=(const CScriptText&) = delete;

    // Reads name + ".scriptt" whole through the file system; a missing file has already been
    // reported there and leaves nothing loaded.
    bool Load(const std::string& name);
    // Takes a script's text from memory under the given script name.
    bool SetText(const std::string& name, const void* data, size_t size);

    // A new stream named after the script, or null when nothing is loaded.
    std::unique_ptr<CGfxTokenStream> Compile();

    const std::string& GetName() const { return m_name; }
    int32_t GetLength() const { return m_length; }

private:
    uint8_t CurrentByte() const;
    void SkipComment();
    void ReadNumber(CGfxTokenStream& stream);
    void ReadWord(CGfxTokenStream& stream);
    void ReadQuoted(CGfxTokenStream& stream);
    size_t CountDigits(size_t from) const;
    size_t MatchNumber(size_t from) const;

    std::unique_ptr<uint8_t[]> m_text;
    std::string m_name;
    int32_t m_length = -1;
    size_t m_position = 0;
};
