#pragma once

// What Stat and the enumerator tell of an entry.

#include <string>

#include "foundation/storage/element.h"

namespace VSK {

struct EntrySnapshot {
    explicit EntrySnapshot(const Element& element);

    std::wstring name;
    std::uint32_t type;
    std::uint64_t size;
    DWORD mode;
    CLSID clsid;
};

// The name goes into task memory of 32 units unless STATFLAG_NONAME is given; the times stay
// zero.
HRESULT FillStat(const EntrySnapshot& entry, STATSTG* stat, DWORD flags);

} // namespace VSK
