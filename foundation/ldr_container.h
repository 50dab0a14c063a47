#pragma once

#include <memory>

#include "platform/file.h"

// An open ".container" archive, linked into the folder's chain of archives. Deleting the head of
// the chain closes every archive behind it.
class CLdrContainer : public CFile {
public:
    CLdrContainer() = default;
    ~CLdrContainer() override;

    std::unique_ptr<CLdrContainer> m_next;
};
