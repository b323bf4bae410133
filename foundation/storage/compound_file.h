#pragma once

// Compound files over a byte store.

#include "foundation/wide_string.h"
#include "platform/com/lock_bytes.h"
#include "platform/com/storage.h"

namespace VSK {

// A new compound file over a scratch file named `name`, or, for a null or empty name, over a
// new file in the temporary folder; the file is removed with the last reference. `root`
// receives the root storage with one reference, or null with the failure's code.
HRESULT OpenCompoundFile(const wchar_t* name, IStorage** root);

// A new, transacted compound file over the store; nothing is written before the first
// commit. `root` receives the root storage with one reference, or null on failure.
HRESULT CreateCompoundFile(ILockBytes* store, IStorage** root);

// An existing compound file, read-only: the generation word selects the committed state. A
// refused file gives its code and, through `reason` when given, why.
HRESULT OpenCompoundFileReadOnly(ILockBytes* store, IStorage** root, String* reason = nullptr);

} // namespace VSK
