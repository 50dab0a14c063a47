#pragma once

#include <memory>

#include "foundation/ldr_comp_folder.h"
#include "foundation/ldr_container.h"

// The top layer: ".container" archives, whose entries join the table under their bare names,
// dated 1995-01-01 01:01:01 so that a loose file next to the archives replaces them.
class CLdrContainerFolder : public CLdrCompFolder {
public:
    // archiveClass creates the archive objects (a class derived from CLdrContainer); null gives
    // CLdrContainer.
    explicit CLdrContainerFolder(const char* root, const CRuntimeClass* archiveClass = nullptr);
    ~CLdrContainerFolder() override;

    CLdrRecord* AddRecord(const CString& name, CTime time, uint32_t size) override;
    void Clear() override;

    // The date every archive entry carries.
    static CTime ArchiveTime();

private:
    void MountArchive(const CString& name);

    const CRuntimeClass* m_archiveClass;
    std::unique_ptr<CLdrContainer> m_archives;
};
