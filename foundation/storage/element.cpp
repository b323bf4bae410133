/*
 * Maintains an entry's name limit, its sorted list of copied clusters and its committed end.
 */
#include "foundation/storage/element.h"

#include <algorithm>

namespace VSK {

Element::Element(std::u16string name, std::uint32_t type, DWORD mode) : mode(mode)
{
    record.name = std::move(name);
    if (record.name.size() > kNameUnits - 1) record.name.resize(kNameUnits - 1);
    record.type = type;
    status = S_OK;
}

bool Element::WasCopied(std::uint32_t cluster) const
{
    return std::binary_search(copied.begin(), copied.end(), cluster);
}

void Element::AddCopied(std::uint32_t cluster)
{
    // Inserting at the upper bound keeps the order that WasCopied's binary search needs.
    copied.insert(std::upper_bound(copied.begin(), copied.end(), cluster), cluster);
}

void Element::MarkCommitted()
{
    dirty = false;
    committed = true;
    copied.clear();
    // The end only moves forward, so a shrunken entry keeps its earlier, higher mark.
    if (record.end.position > committedEnd.position) committedEnd = record.end;
}

} // namespace VSK
