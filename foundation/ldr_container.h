#pragma once

#include <memory>

#include "platform/posix/file.h"

// An open ".container" archive, linked into the folder's chain of archives. Deleting the head of
// the chain closes every archive behind it.
class CLdrContainer : public CFile {
public:
    static const CRuntimeClass classCLdrContainer;

    CLdrContainer() = default;
    ~CLdrContainer() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCLdrContainer; }

    std::unique_ptr<CLdrContainer> m_next;
};
