#include "foundation/global_folder.h"

#include <memory>

namespace {

std::unique_ptr<CLdrContainerFolder>& GlobalSlot() {
    // Function-local, so mounting waits for the first use, never a static initialiser.
    static std::unique_ptr<CLdrContainerFolder> folder;
    return folder;
}

}  // namespace

CLdrContainerFolder& GetGlobalFolder() {
    auto& folder = GlobalSlot();
    if (!folder) {
        folder = std::make_unique<CLdrContainerFolder>("");
    }
    return *folder;
}

void MountGlobalFolder(const CString& root) {
    auto& folder = GlobalSlot();
    folder.reset();
    folder = std::make_unique<CLdrContainerFolder>(root.c_str());
}
