#pragma once

// The entries of one storage, read from and written to the storage's own stream.

#include <memory>
#include <vector>

#include "foundation/storage/chain_stream.h"

namespace VSK {

class ElementTable {
public:
    // `owner` holds the change bytes of the storage whose table holds `own`.
    ElementTable(StorageAllocator& file, Element& own, StorageChanges* owner);

    // Reads the stored table; throws `XVSK` with the reason when it cannot be read.
    void Load();
    // Cuts the stream and writes every entry; the written entries count as committed.
    HRESULT Save();

    std::size_t Count() const { return m_elements.size(); }
    Element& At(std::size_t index) { return *m_elements[index]; }
    // Index of the first entry of that name (and type, unless 0); Count() when none.
    std::size_t Find(const std::u16string& name, std::uint32_t type) const;
    // Throws `XVSK` "ElementTable::Resize : too many entries" beyond 1024 entries.
    Element& Append(std::unique_ptr<Element> element);
    void Erase(std::size_t index);
    Element& Own() { return m_stream.GetElement(); }

private:
    ChainStream m_stream;
    std::uint32_t m_version;
    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace VSK
