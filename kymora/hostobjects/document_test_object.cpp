/*
 * Translates between a tick within a record and a single 64-bit index that counts ticks across the
 * document's records in order. It holds nothing but the owner, whose document is read afresh on
 * each call and whose reference count it shares.
 */
#include "kymora/hostobjects/document_test_object.h"

#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"

#include <algorithm>
#include <cstdint>

namespace kymora::hostobjects {
namespace {

// Limits rather than wraps, so a record longer than a LONG can count reports 2147483647 as its
// end.
LONG clamped(std::int64_t ticks)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(ticks, -0x80000000LL, 0x7FFFFFFF));
}

}  // namespace

HRESULT DocumentTestObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IHostTestObject) {
        *object = static_cast<IHostTestObject*>(this);
        AddRef();
        return S_OK;
    }
    return owner_.QueryInterface(iid, object);
}

ULONG DocumentTestObject::AddRef() { return owner_.AddRef(); }

ULONG DocumentTestObject::Release() { return owner_.Release(); }

HRESULT DocumentTestObject::GetRecordEnd(LONG record, TickPosition* end)
{
    if (end == nullptr) return E_POINTER;
    const kymora::Document& document = owner_.document();
    if (record < 0 || static_cast<std::size_t>(record) >= document.record_count()) return E_INVALIDARG;
    *end = TickPosition(record, clamped(document.record(static_cast<std::size_t>(record)).length()));
    return S_OK;
}

// Starts from the tick and adds the lengths of the earlier records, so the cost grows with the
// record number. The caller supplies room for two LONGs.
HRESULT DocumentTestObject::PositionToIndex(LONG tick, LONG record, LONG* index)
{
    if (index == nullptr) return E_POINTER;
    const kymora::Document& document = owner_.document();
    if (record < 0 || static_cast<std::size_t>(record) >= document.record_count()) return E_INVALIDARG;
    std::int64_t ticks = tick;
    for (std::size_t r = 0; r < static_cast<std::size_t>(record); ++r) ticks += document.record(r).length();
    const auto bits = static_cast<std::uint64_t>(ticks);
    index[0] = static_cast<LONG>(static_cast<std::uint32_t>(bits));
    index[1] = static_cast<LONG>(static_cast<std::uint32_t>(bits >> 32));
    return S_OK;
}

// Undoes PositionToIndex except around empty records: with lengths 10, 0 and 5, tick 0 of record 1
// has index 10, which comes back as tick 0 of record 2.
HRESULT DocumentTestObject::IndexToPosition(LONGLONG index, TickPosition* position)
{
    if (position == nullptr) return E_POINTER;
    const kymora::Document& document = owner_.document();
    if (index < 0 || document.record_count() == 0) return E_INVALIDARG;
    std::int64_t first = 0;
    std::size_t record = 0;
    for (; record + 1 < document.record_count(); ++record) {
        const std::int64_t length = document.record(record).length();
        if (index < first + length) break;
        first += length;
    }
    *position = TickPosition(static_cast<LONG>(record), clamped(index - first));
    return S_OK;
}

}  // namespace kymora::hostobjects
