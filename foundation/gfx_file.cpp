/*
 * Ties file handles to records of the global folder. A plain handle only points at its record; a
 * loaded one takes a reference through AddRef and gives it back when destroyed. The folder must
 * therefore outlive its loaded handles.
 */
#include "foundation/gfx_file.h"

#include "foundation/global_folder.h"
#include "foundation/ldr_report.h"

CGfxFile::CGfxFile(const CString& name) : m_record(GetGlobalFolder().Find(name)) {
    if (!m_record) {
        LdrReport(kLdrFileNotFound, name);
    }
}

CGfxFile::CGfxFile(CLdrRecord* record) : m_record(record) {}

CGfxFile::~CGfxFile() = default;

uint32_t CGfxFile::GetSize() const {
    return m_record ? m_record->size : 0;
}

const uint8_t* CGfxFile::GetData() const {
    // A plain handle sees the data too while another handle keeps it loaded, so the pointer is
    // good only as long as that reference lasts.
    if (!m_record || m_record->loadCount <= 0) {
        return nullptr;
    }
    return m_record->data.get();
}

CGfxLoadedFile::CGfxLoadedFile(const char* name) : CGfxFile(CString(name ? name : "")) {
    Load();
}

CGfxLoadedFile::CGfxLoadedFile(const CString& name) : CGfxFile(name) {
    Load();
}

CGfxLoadedFile::CGfxLoadedFile(CLdrRecord* record) : CGfxFile(record) {
    Load();
}

CGfxLoadedFile::~CGfxLoadedFile() {
    // A release without a successful AddRef would take away a reference that belongs to another
    // handle.
    if (m_loaded) {
        GetGlobalFolder().Release(*m_record);
    }
}

void CGfxLoadedFile::Load() {
    if (m_record) {
        m_loaded = GetGlobalFolder().AddRef(*m_record);
    }
}
