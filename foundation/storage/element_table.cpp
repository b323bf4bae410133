/*
 * Turns one storage's entry table from stream bytes into owned Element objects and back. Load and
 * Save both go through m_stream, whose element is the storage itself, so the stored table's length
 * is that element's end position. Append and Erase change memory alone; Save then rewrites the
 * whole table. Since each Element lives behind its own pointer, a reference to one outlasts growth
 * of the vector and ends with Erase or the next Load.
 */
#include "foundation/storage/element_table.h"

#include "foundation/storage/corrupt_file.h"
#include "foundation/storage/storage_name.h"
#include "foundation/xvsk.h"

namespace VSK {

namespace {

// A read that succeeds but comes up short is thrown as corruption too, so callers decode the
// buffer without looking at a count.
void ReadExactly(ChainStream& stream, std::uint8_t* buffer, std::uint32_t count)
{
    ULONG read = 0;
    const HRESULT hr = stream.Read(buffer, count, &read);
    if (FAILED(hr)) throw XVSK(hr);
    if (read != count) ThrowCorrupt(L"The entry table is shorter than it says");
}

} // namespace

ElementTable::ElementTable(StorageAllocator& file, Element& own, StorageChanges* owner)
    : m_stream(file, own, owner), m_version(file.FormatVersion())
{
}

void ElementTable::Load()
{
    m_elements.clear();
    const std::uint64_t size = Own().record.end.position;
    // A storage with no stored table loads as zero entries; reading on would fail on the absent
    // count words.
    if (size == 0) return;
    if (FAILED(m_stream.Seek(0, STREAM_SEEK_SET, nullptr)))
        ThrowCorrupt(L"The entry table's chain is broken");
    std::uint32_t count = 0;
    std::uint32_t recordSize = kEntryRecordSize;
    if (m_version >= kCountedTableVersion) {
        std::uint8_t words[8];
        ReadExactly(m_stream, words, sizeof words);
        count = GetU32(words);
        // The words must add up to zero in 32 bits: a count of 3 is stored with 0xFFFFFFFD.
        if (count + GetU32(words + 4) != 0)
            ThrowCorrupt(L"The entry table's count and its check word disagree");
        if (count > kMaxEntries) throw XVSK(STG_E_INSUFFICIENTMEMORY);
        // Three entries need 8 + 3 * 160 = 488 bytes; a longer stream passes and its tail is
        // ignored.
        if (size < 8 + std::uint64_t{count} * kEntryRecordSize)
            ThrowCorrupt(L"The entry table is shorter than it says");
    } else {
        recordSize = kOldEntryRecordSize;
        // The old format has no count, so the size gives it: 300 bytes make 2 records and leave 44
        // unread. The limit is tested in 64 bits, before the cast could drop high bits.
        if (size / recordSize > kMaxEntries) throw XVSK(STG_E_INSUFFICIENTMEMORY);
        count = static_cast<std::uint32_t>(size / recordSize);
    }
    std::uint8_t bytes[kEntryRecordSize];
    for (std::uint32_t i = 0; i < count; ++i) {
        ReadExactly(m_stream, bytes, recordSize);
        auto element = std::make_unique<Element>();
        const bool named = recordSize == kEntryRecordSize ? ReadEntryRecord(bytes, element->record)
                                                          : ReadOldEntryRecord(bytes, element->record);
        if (!named) ThrowCorrupt(L"An entry's name is not terminated within 32 units");
        if (element->record.type != kEntryTypeStorage && element->record.type != kEntryTypeStream)
            ThrowCorrupt(L"An entry is neither a storage nor a stream");
        element->status = S_OK;
        element->committed = true;
        // What was just read is the committed state, so both ends start out equal.
        element->committedEnd = element->record.end;
        m_elements.push_back(std::move(element));
    }
}

HRESULT ElementTable::Save()
{
    // Emptying the stream first keeps a shrunken table from leaving old records behind the new
    // ones.
    HRESULT hr = m_stream.SetSize(0);
    if (FAILED(hr)) return hr;
    std::vector<std::uint8_t> bytes(8 + m_elements.size() * kEntryRecordSize);
    const auto count = static_cast<std::uint32_t>(m_elements.size());
    PutU32(bytes.data(), count);
    PutU32(bytes.data() + 4, 0u - count);
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        WriteEntryRecord(m_elements[i]->record, bytes.data() + 8 + i * kEntryRecordSize);
    ULONG written = 0;
    hr = m_stream.Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    if (FAILED(hr)) return hr;
    // Entries count as committed only after the write succeeded; an earlier return leaves their
    // state as it was.
    for (auto& element : m_elements) element->MarkCommitted();
    return S_OK;
}

// Compare the result with Count() before passing it to At, which does not check its index.
std::size_t ElementTable::Find(const std::u16string& name, std::uint32_t type) const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const EntryRecord& record = m_elements[i]->record;
        if ((type == 0 || record.type == type) && SameName(record.name, name)) return i;
    }
    return m_elements.size();
}

Element& ElementTable::Append(std::unique_ptr<Element> element)
{
    // Load applies the same limit, so a table filled here can be read back. The 1024th entry is
    // still accepted.
    if (m_elements.size() >= kMaxEntries)
        throw XVSK(String(L"ElementTable::Resize : too many entries"),
                   hresult_from_bits(0xA0048210));
    m_elements.push_back(std::move(element));
    return *m_elements.back();
}

// `index` must be below Count(). The Element is destroyed and later entries move down by one.
void ElementTable::Erase(std::size_t index) { m_elements.erase(m_elements.begin() + index); }

} // namespace VSK
