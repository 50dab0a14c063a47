#include "foundation/local_text.h"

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
    // One token for both arguments: a number in the text's place repeats the key.
    CGfxToken token;
    GetStream()->Next(token);
    CGfxString key(token.GetText());
    GetStream()->Next(token);
    m_entries.push_front(Entry{key, CGfxString(token.GetText())});
    return true;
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
