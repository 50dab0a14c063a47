#pragma once

#include "foundation/ldr_container_folder.h"
#include "platform/classlib/cstring.h"

// The one file system every file handle reads through. The first use mounts it on the working
// directory unless MountGlobalFolder came first.
CLdrContainerFolder& GetGlobalFolder();

// Mounts the global file system afresh on root ("" = the working directory), dropping the old
// table. No file handle of the old table may be alive.
void MountGlobalFolder(const CString& root);
