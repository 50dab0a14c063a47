#pragma once

#include <forward_list>

#include "foundation/gfx_script.h"
#include "foundation/gfx_string.h"

// The table of texts the player sees, read from a script of
//   localtext "key" "text"
// entries. The first table built in the run becomes the global one that every screen uses.
class CGfxLocalText : public CGfxScript {
public:
    explicit CGfxLocalText(const CGfxString& scriptName);
    ~CGfxLocalText() override;

    bool OnKeyword(const CGfxString& word) override;

    // The text of the key in the global table; the key itself when the key or the table is missing.
    // Returned by value: callers pass temporaries.
    static CGfxString Lookup(const CGfxString& key);
    // The text of the key in this table (the definition read last wins), or null.
    const CGfxString* Find(const CGfxString& key) const;

    static CGfxLocalText* GetGlobal() { return s_global; }

private:
    CGfxString ReadArgument();

    struct Entry {
        CGfxString key;
        CGfxString text;
    };

    // Newest first, so a key defined twice finds its last definition.
    std::forward_list<Entry> m_entries;

    static CGfxLocalText* s_global;
};
