#include "host/iter_enum.h"

#include <new>

#include "platform/com/query_interface.h"

namespace VSKCOM {

IterEnum::IterEnum(const IID* const* begin, const IID* const* end, const IID* const* current,
                   IUnknown* owner)
    : m_current(current), m_owner(owner), m_begin(begin), m_end(end)
{
}

HRESULT IterEnum::Create(const IID* const* iids, ULONG count, IEnumInterface** enumerator)
{
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = new IterEnum(iids, iids + count, iids, nullptr);
    (*enumerator)->AddRef();
    return S_OK;
}

HRESULT IterEnum::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<IterEnum, IEnumInterface>(IID_IEnumInterface),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

ULONG IterEnum::AddRef() { return m_references.Add(); }

ULONG IterEnum::Release()
{
    const LONG left = m_references.Drop();
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT IterEnum::Next(ULONG count, const IID** iids, ULONG* fetched)
{
    if (iids == nullptr) return E_POINTER;
    if (count != 1 && fetched == nullptr) return E_POINTER;
    ULONG copied = 0;
    while (copied < count && m_current != m_end) iids[copied++] = *m_current++;
    if (fetched != nullptr) *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT IterEnum::Skip(ULONG count)
{
    ULONG skipped = 0;
    while (skipped < count && m_current != m_end) {
        ++m_current;
        ++skipped;
    }
    return skipped == count ? S_OK : S_FALSE;
}

HRESULT IterEnum::Reset()
{
    m_current = m_begin;
    return S_OK;
}

HRESULT IterEnum::Clone(IEnumInterface** clone)
{
    if (clone == nullptr) return E_POINTER;
    *clone = nullptr;
    IterEnum* copy = new (std::nothrow) IterEnum(m_begin, m_end, m_current, m_owner.Get());
    if (copy == nullptr) return E_OUTOFMEMORY;
    return copy->QueryInterface(IID_IEnumInterface, reinterpret_cast<void**>(clone));
}

}  // namespace VSKCOM
