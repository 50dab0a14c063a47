#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One call to the recording device, kept as its printf-style text and arguments; the text is made
// only when a test reads the log, so a recorded frame costs little more than a real one.
class RecordedCall {
public:
    // A device object: "null" or its prefix and slot number.
    struct Handle {
        const char* prefix;
        uint32_t slot;
        bool null;
    };

    // format holds only %u, %X (with flags and width), %g and %s conversions, one per argument,
    // and must outlive the call, as a literal does. A %s takes a static name or a Handle.
    template <typename... Args>
    explicit RecordedCall(const char* format, Args... args) : m_format(format) {
        static_assert(sizeof...(Args) <= kMaxArguments, "too many arguments");
        (Add(args), ...);
    }

    std::string Text() const;

private:
    static constexpr size_t kMaxArguments = 5;
    enum class Kind : uint8_t { Unsigned, Real, Name, Object };
    struct Argument {
        Kind kind = Kind::Unsigned;
        uint32_t number = 0;
        float real = 0;
        const char* name = nullptr;
        bool null = false;
    };

    void Add(uint32_t value) {
        m_arguments[m_count++] = {Kind::Unsigned, value, 0, nullptr, false};
    }
    void Add(float value) { m_arguments[m_count++] = {Kind::Real, 0, value, nullptr, false}; }
    void Add(const char* name) { m_arguments[m_count++] = {Kind::Name, 0, 0, name, false}; }
    void Add(Handle handle) {
        m_arguments[m_count++] = {Kind::Object, handle.slot, 0, handle.prefix, handle.null};
    }
    static void Append(std::string& text, const std::string& spec, const Argument& argument);

    const char* m_format;
    std::array<Argument, kMaxArguments> m_arguments{};
    size_t m_count = 0;
};

// Every call the devices of one adapter made, as text on demand. A test may write lines of its
// own into the texts between calls; the calls keep their places around them.
class RecordedCalls {
public:
    void Add(const RecordedCall& call);
    // The text of every call so far; the test may clear, take or add to it.
    std::vector<std::string>& Texts();
    // Forgets every call without making its text, for long runs that never read the log.
    void Clear();

private:
    void Flush();

    std::vector<RecordedCall> m_pending;
    // Where the pending calls go among the texts: the texts' size when they were made.
    size_t m_pendingAt = 0;
    std::vector<std::string> m_texts;
};

}  // namespace platform
