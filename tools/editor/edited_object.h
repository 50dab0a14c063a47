#pragma once

#include <string>

#include "gfx/scene/component.h"

class CGfxClassDesc;

// The "edited" component: marks a node placed in the editor, keeps it in a process-wide list
// (newest first) and writes it back as an "object" block that places it again.
class CEditedObject : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    CEditedObject();
    ~CEditedObject() override;
    CEditedObject(const CEditedObject&) = delete;
    CEditedObject& operator=(const CEditedObject&) = delete;

    // Appends the object's block: its node's script name and the kept placement of its slot-0
    // transformation. An object whose placement is not a finite number writes nothing, since the
    // script reader would take the text for a word and the block would place it wrongly.
    virtual void Write(std::string& file) const;
    // The blocks of every edited object, the most recently created first.
    static std::string WriteAll();
    // Writes WriteAll's text to a fresh file renamed over the old one; false when it could not be
    // written (the old file stays).
    static bool SaveAll(const char* fileName);

    static CEditedObject* GetFirst() { return s_first; }
    CEditedObject* GetNext() const { return m_next; }

private:
    static CEditedObject* s_first;
    CEditedObject* m_next = nullptr;
    CEditedObject* m_previous = nullptr;
};
