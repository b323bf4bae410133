/*
 * Answers a host's questions about how to draw one kind of event record, as a reference-counted
 * COM object. The type id comes from T, while colour and tooltip come from P, which receives the
 * raw record as an E. The object keeps no state besides its reference count.
 */
#pragma once

// An event-draw class: tells the host's vazor the colour and tooltip of the marks of one
// event-record type E, found by the type id T gives; policy P supplies what differs by type.

#include "host/com_helpers.h"
#include "host/vazor_interfaces.h"
#include "platform/com/query_interface.h"

namespace VazorClient {

// P needs static Colour and Tooltip functions that accept a const E, and T a static GetTypeId that
// fills a ULONG.
template <class E, class T, class P>
class TEventDrawClass final : public IEventDrawClass, public IPODEventDrawClass {
public:
    TEventDrawClass() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<TEventDrawClass, IEventDrawClass>(IID_IEventDrawClass),
            make_interface_entry<TEventDrawClass, IPODEventDrawClass>(IID_IPODEventDrawClass),
        };
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG AddRef() override { return m_references.Add(); }
    ULONG Release() override
    {
        const LONG left = m_references.Drop();
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT GetColour(ULONG, const void* event, DWORD* colour) override
    {
        // The record is checked before the output pointer, so two nulls give E_FAIL, not
        // E_POINTER. The cast below is unchecked: the caller must pass a record of the type
        // GetTypeId reports.
        if (event == nullptr) return E_FAIL;
        if (colour == nullptr) return E_POINTER;
        *colour = P::Colour(*static_cast<const E*>(event));
        return S_OK;
    }
    HRESULT GetTooltip(ULONG, IUnknown* hostDocument, LONG record, const void* event, ULONG,
                       ULONG, IVSKString** tooltip) override
    {
        if (event == nullptr) return E_FAIL;
        if (tooltip == nullptr) return E_POINTER;
        *tooltip = P::Tooltip(hostDocument, record, *static_cast<const E*>(event)).GetInterface();
        return S_OK;
    }

    HRESULT GetTypeId(ULONG* typeId) override
    {
        if (typeId == nullptr) return E_POINTER;
        T::GetTypeId(typeId);
        return S_OK;
    }
    HRESULT Reserved4(ULONG* value) override
    {
        if (value == nullptr) return E_POINTER;
        *value = 0;
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        // The name is the same for every combination of E, T and P, so only the type id can tell
        // these classes apart.
        MOX::ReplaceBSTR(name, VSK::String(L"DoRovuEventDrawClass"));
        return S_OK;
    }
    HRESULT Reserved6(ULONG) override { return S_FALSE; }

private:
    // Being private, it rules out stack objects and outside deletes, leaving Release as the way to
    // destroy an instance.
    ~TEventDrawClass() = default;

    MOX::ReferenceCount m_references;
};

}  // namespace VazorClient
