/*
 * Turns stored calls into log lines when someone asks for them. RecordedCalls gathers calls in
 * m_pending, and Flush formats them and puts them at m_pendingAt, so lines a test added later stay
 * behind them.
 */
#include "platform/recording/recorded_call.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace platform {

std::string RecordedCall::Text() const {
    std::string text;
    size_t next = 0;
    for (const char* at = m_format; *at != '\0';) {
        // Once the arguments run out, a further % is copied as plain text.
        if (*at != '%' || next >= m_count) {
            text += *at++;
            continue;
        }
        // Measures one conversion from its % to its letter: in "%08X", strcspn passes "08", and 2
        // + 2 gives 4 characters.
        const size_t length = std::strcspn(at + 1, "uXgs") + 2;
        Append(text, std::string(at, length), m_arguments[next++]);
        at += length;
    }
    return text;
}

void RecordedCall::Append(std::string& text, const std::string& spec, const Argument& argument) {
    char piece[64];
    switch (argument.kind) {
        case Kind::Unsigned:
            std::snprintf(piece, sizeof piece, spec.c_str(), argument.number);
            break;
        case Kind::Real:
            std::snprintf(piece, sizeof piece, spec.c_str(), argument.real);
            break;
        case Kind::Name:
            std::snprintf(piece, sizeof piece, spec.c_str(), argument.name);
            break;
        case Kind::Object:
            if (argument.null) {
                std::snprintf(piece, sizeof piece, "null");
            } else {
                std::snprintf(piece, sizeof piece, "%s%u", argument.name, argument.number);
            }
            break;
    }
    text += piece;
}

void RecordedCalls::Add(const RecordedCall& call) {
    // A changed size means the test edited the texts, so earlier calls must take their place
    // before this one waits.
    if (m_texts.size() != m_pendingAt) {
        Flush();
    }
    m_pending.push_back(call);
}

std::vector<std::string>& RecordedCalls::Texts() {
    Flush();
    return m_texts;
}

void RecordedCalls::Clear() {
    m_pending.clear();
    m_texts.clear();
    m_pendingAt = 0;
}

void RecordedCalls::Flush() {
    std::vector<std::string> texts;
    texts.reserve(m_pending.size());
    for (const RecordedCall& call : m_pending) {
        texts.push_back(call.Text());
    }
    m_pending.clear();
    // With 5 texts when the calls were made and 2 left by the test, they go in at 2.
    const size_t at = std::min(m_pendingAt, m_texts.size());
    m_texts.insert(m_texts.begin() + static_cast<std::ptrdiff_t>(at),
                   std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    m_pendingAt = m_texts.size();
}

}  // namespace platform
