#include "foundation/local_text.h"

#include <utility>

#include "foundation/token_stream.h"

CGfxLocalText* CGfxLocalText::s_global = nullptr;

CGfxLocalText::CGfxLocalText(const CGfxString& scriptName) {
    ProcessScript(scriptName.GetText());
    if (!s_global) {
        s_global = this;
    }
}

CGfxLocalText::~CGfxLocalText() {
    if (s_global == this) {
        s_global = nullptr;
    }
}

bool CGfxLocalText::OnKeyword(const CGfxString& word) {
    if (!(word == "localtext")) {
        return false;
    }
    CGfxString key = ReadArgument();
    CGfxString text = ReadArgument();
    m_entries.push_front(Entry{std::move(key), std::move(text)});
    return true;
}

// A fresh token per argument: a number (or any token without text) gives the empty text rather
// than whatever an earlier read left in a shared token.
CGfxString CGfxLocalText::ReadArgument() {
    CGfxToken token;
    GetStream()->Next(token);
    return CGfxString(token.GetType() == CGfxToken::kText ? token.GetText() : "");
}

CGfxString CGfxLocalText::Lookup(const CGfxString& key) {
    const CGfxString* text = s_global ? s_global->Find(key) : nullptr;
    return text ? *text : key;
}

const CGfxString* CGfxLocalText::Find(const CGfxString& key) const {
    for (const Entry& entry : m_entries) {
        if (entry.key == key) {
            return &entry.text;
        }
    }
    return nullptr;
}
