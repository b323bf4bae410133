#pragma once

#include "foundation/storage/storage_allocator.h"

namespace VSK {

// Checks an opened file before anything reads it: every chain of every entry stays inside
// the map, runs through clusters in use with links that agree, covers its stream and shares
// no cluster with another chain or the map; every table below the root can be read. Throws
// `XVSK` with the reason.
void CheckFileStructure(StorageAllocator& file);

} // namespace VSK
