#pragma once

// One entry of a compound file in memory: its stored record and what the open objects on it
// share.

#include <cstdint>
#include <vector>

#include "foundation/storage/layout.h"
#include "platform/com/hresult.h"

namespace VSK {

struct Element {
    Element() = default;
    Element(std::u16string name, std::uint32_t type, DWORD mode);

    bool WasCopied(std::uint32_t cluster) const;
    void AddCopied(std::uint32_t cluster);
    // After its record was written: copy-on-write again guards everything up to the end.
    void MarkCommitted();
    // The chain changed under the cursors of other objects on this entry.
    void ChainChanged() { ++chainChanges; }

    EntryRecord record;
    // Bytes below it belong to a committed state and are never overwritten in place.
    PositionCursor committedEnd;
    // Clusters already copied in this transaction, sorted.
    std::vector<std::uint32_t> copied;
    DWORD mode = 0;
    int openCount = 0;
    HRESULT status = E_FAIL;
    bool dirty = false;
    bool committed = false;
    std::uint32_t chainChanges = 0;
};

} // namespace VSK
