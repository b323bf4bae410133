#pragma once

// An enumerator of interface ids over an array that outlives it (or that its owner keeps
// alive).

#include "host/com_helpers.h"
#include "host/view_interfaces.h"
#include "platform/com/com_ptr.h"

namespace VSKCOM {

class IterEnum final : public IEnumInterface {
public:
    // A new enumerator over [iids, iids + count), one reference for the caller.
    static HRESULT Create(const IID* const* iids, ULONG count, IEnumInterface** enumerator);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // E_POINTER for a null array, and for a count other than 1 without `fetched`.
    HRESULT Next(ULONG count, const IID** iids, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    // E_OUTOFMEMORY (out null) when no copy can be made.
    HRESULT Clone(IEnumInterface** clone) override;

private:
    IterEnum(const IID* const* begin, const IID* const* end, const IID* const* current,
             IUnknown* owner);
    ~IterEnum() = default;

    MOX::ReferenceCount m_references;
    const IID* const* m_current;
    ComPtr<IUnknown> m_owner;
    const IID* const* m_begin;
    const IID* const* m_end;
};

}  // namespace VSKCOM
