/*
 * Keeps the live edited objects in an intrusive doubly linked list and turns that list into script
 * text. The constructor links an object in at the head and the destructor takes it out, so the
 * list holds no dead entries and owns nothing. WriteAll walks it and lets Write append a block per
 * object, and SaveAll passes the result on to replace the file. The list has no lock, so creating,
 * destroying and saving belong on one thread.
 */
#include "tools/editor/edited_object.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "foundation/log.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"
#include "platform/posix/private_temp_dir.h"

namespace {

CGfxComponent* NewEditedObject() {
    return new CEditedObject;
}

// Formats twice: the first pass only measures, the second writes into the grown string. The first
// vsnprintf uses up its argument list, so the second needs the copy.
void AppendFormat(std::string& out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // A formatting error gives a negative length; that and an empty result leave the string as it
    // was.
    if (length > 0) {
        const size_t start = out.size();
        // The extra byte is for the terminator vsnprintf writes, and the last resize drops it: 5
        // characters added to 10 make 16, then 15.
        out.resize(start + static_cast<size_t>(length) + 1);
        std::vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, again);
        out.resize(start + static_cast<size_t>(length));
    }
    va_end(again);
}

bool AllFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

const CGfxClassDesc CEditedObject::s_classDesc("edited", NewEditedObject, CGfxClassDesc::kFreeSlot);
CEditedObject* CEditedObject::s_first = nullptr;

CEditedObject::CEditedObject() {
    SetClassDesc(&s_classDesc);
    m_next = s_first;
    if (s_first) {
        s_first->m_previous = this;
    }
    s_first = this;
}

CEditedObject::~CEditedObject() {
    if (m_previous) {
        // An object without a predecessor is the head, so its successor becomes the new head.
        m_previous->m_next = m_next;
    } else if (s_first == this) {
        s_first = m_next;
    }
    if (m_next) {
        m_next->m_previous = m_previous;
    }
}

void CEditedObject::Write(std::string& file) const {
    CGfxNode* node = GetOwner();
    if (!node) {
        return;
    }
    // Without a transformation the block places the object where its script does.
    float values[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    // Values 0 to 2 are the translation, 3 to 5 the scale and 6 to 8 the rotation; the defaults
    // stand for no offset, unit scale and no rotation.
    if (auto* placement = dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0))) {
        placement->GetKeptPosition().Get(values[0], values[1], values[2]);
        placement->GetKeptScale().Get(values[3], values[4], values[5]);
        placement->GetKeptRotation(values[6], values[7], values[8]);
    }
    // Tested before anything is appended, so a rejected object leaves no half-written block.
    if (!AllFinite(values, 9)) {
        LogPrint("edited object \"%s\" has no valid placement and is not saved\n",
                 node->GetSecondName().GetText());
        return;
    }
    file += "object\n{\n";
    AppendFormat(file, "\tscript \"%s\"\n", node->GetSecondName().GetText());
    // %f keeps six decimals: 0.1234567 is written as 0.123457.
    AppendFormat(file, "\ttranslation %f %f %f\n", values[0], values[1], values[2]);
    AppendFormat(file, "\tscale %f %f %f\n", values[3], values[4], values[5]);
    AppendFormat(file, "\trotation %f %f %f\n", values[6], values[7], values[8]);
    file += "\tedited\n}\n\n";
}

std::string CEditedObject::WriteAll() {
    std::string text;
    for (const CEditedObject* object = s_first; object; object = object->m_next) {
        object->Write(text);
    }
    return text;
}

bool CEditedObject::SaveAll(const char* fileName) {
    // With no edited objects the text is empty and still replaces the file. An object skipped by
    // Write does not make the result false.
    const std::string text = WriteAll();
    return platform::ReplaceFile(fileName, reinterpret_cast<const uint8_t*>(text.data()),
                                 text.size());
}
