#pragma once

// The framework base of view classes: a host view type that aggregates a partner the host
// makes for it and counts the views open of it.

#include "foundation/wide_string.h"
#include "host/com_helpers.h"
#include "host/view_interfaces.h"
#include "platform/com/com_ptr.h"

class OwlDocViewClassBase : public IDocViewClass {
public:
    // Made with no reference; the host partner is created here (null when the host has none).
    // An empty display name reports the name.
    OwlDocViewClassBase(const VSK::String& name, const GUID* viewGuid, ULONG flag,
                        const VSK::String& displayName);
    virtual ~OwlDocViewClassBase();

    // The class's own interfaces, then the partner's.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetKindGuid(const GUID** kind) override;
    // The display name, else the name.
    HRESULT GetNameBstr(BSTR* name) override;
    HRESULT IsKind(const GUID* kind) override;
    HRESULT GetTypeName(BSTR* name) override;
    // Out null, E_NOTIMPL.
    HRESULT GetResourceModule(HINSTANCE* module) override;
    HRESULT GetFlag(ULONG* flag) override;
    HRESULT IncrementViewCount() override;
    HRESULT DecrementViewCount() override;
    HRESULT GetViewCount(ULONG reserved, LONG* count) override;

    const VSK::String& Name() const { return m_name; }
    IUnknown* Partner() const { return m_partner.Get(); }

private:
    MOX::ReferenceCount m_references;
    VSK::String m_name;
    VSK::String m_displayName;
    ComPtr<IUnknown> m_partner;
    const GUID* m_viewGuid;
    ULONG m_flag;
    volatile LONG m_viewCount = 0;
};
