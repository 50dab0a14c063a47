#include "gfx/scene/class_desc.h"

namespace {

// A function-local head: records in other files may register before this file's statics exist.
const CGfxClassDesc*& Head() {
    static const CGfxClassDesc* head = nullptr;
    return head;
}

}  // namespace

CGfxClassDesc::CGfxClassDesc(const char* name, Creator creator, int32_t slot)
    : m_name(name), m_creator(creator), m_slot(slot), m_next(Head()) {
    Head() = this;
}

const CGfxClassDesc* CGfxClassDesc::Find(const char* name) {
    for (const CGfxClassDesc* desc = Head(); desc; desc = desc->m_next) {
        if (desc->m_name == name) {
            return desc;
        }
    }
    return nullptr;
}

const CGfxClassDesc* CGfxClassDesc::GetFirst() {
    return Head();
}
