#pragma once

// Compound files over a byte store.

#include "foundation/wide_string.h"
#include "platform/com/lock_bytes.h"
#include "platform/com/storage.h"

namespace VSK {

// A new, transacted compound file over the store; nothing is written before the first
// commit. `root` receives the root storage with one reference, or null on failure.
HRESULT CreateCompoundFile(ILockBytes* store, IStorage** root);

// An existing compound file, read-only: the generation word selects the committed state. A
// refused file gives its code and, through `reason` when given, why.
HRESULT OpenCompoundFileReadOnly(ILockBytes* store, IStorage** root, String* reason = nullptr);

} // namespace VSK
