/*
 * Copies the reportable fields out of an Element, then fills a STATSTG from that copy without
 * needing the element again.
 */
#include "foundation/storage/entry_stat.h"

#include <cstring>

#include "foundation/storage/storage_name.h"
#include "platform/com/task_memory.h"

namespace VSK {

// A storage reports size 0, because its end cursor measures its own entry table.
EntrySnapshot::EntrySnapshot(const Element& element)
    : name(WideName(element.record.name)), type(element.record.type),
      size(element.record.type == kEntryTypeStream ? element.record.end.position : 0),
      mode(element.mode), clsid(element.record.clsid)
{
}

HRESULT FillStat(const EntrySnapshot& entry, STATSTG* stat, DWORD flags)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    if ((flags & STATFLAG_NONAME) == 0) {
        // The caller owns this block and frees it with CoTaskMemFree.
        auto* name = static_cast<OLECHAR*>(CoTaskMemAlloc(kNameUnits * sizeof(OLECHAR)));
        if (name == nullptr) return STG_E_INSUFFICIENTMEMORY;
        // The zero fill supplies the terminator, so the name may have at most 31 units.
        std::memset(name, 0, kNameUnits * sizeof(OLECHAR));
        std::memcpy(name, entry.name.data(), entry.name.size() * sizeof(OLECHAR));
        stat->pwcsName = name;
    }
    stat->type = entry.type;
    stat->cbSize.QuadPart = entry.size;
    stat->grfMode = entry.mode;
    stat->clsid = entry.clsid;
    return S_OK;
}

} // namespace VSK
