#pragma once

#include <functional>
#include <memory>

#include "foundation/ldr_comp_folder.h"
#include "foundation/ldr_container.h"

// Makes the archive objects; tests hand in their own kind.
using CLdrContainerFactory = std::function<std::unique_ptr<CLdrContainer>()>;

// The top layer: ".container" archives, whose entries join the table under their bare names,
// dated 1995-01-01 01:01:01 so that a loose file next to the archives replaces them.
class CLdrContainerFolder : public CLdrCompFolder {
public:
    // A null factory makes plain CLdrContainer objects.
    explicit CLdrContainerFolder(const char* root, CLdrContainerFactory factory = nullptr);
    ~CLdrContainerFolder() override;

    CLdrRecord* AddRecord(const CString& name, CTime time, uint32_t size) override;
    void Clear() override;
    bool LoadData(CLdrRecord& record) override;

    // The date every archive entry carries.
    static CTime ArchiveTime();

private:
    void MountArchive(const CString& name);

    CLdrContainerFactory m_factory;
    std::unique_ptr<CLdrContainer> m_archives;
};
