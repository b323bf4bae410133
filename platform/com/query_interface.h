#pragma once

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

#include <span>

// One row of a class's interface table: the interface id and how to reach that interface
// from the object. Interfaces derive singly from IUnknown, so the interface pointer and its
// IUnknown are the same address.
struct InterfaceEntry {
    const IID* iid;
    IUnknown* (*cast)(void* object);
};

template <class Class, class Interface>
constexpr InterfaceEntry make_interface_entry(const IID& iid)
{
    return {&iid, [](void* object) -> IUnknown* {
                return static_cast<Interface*>(static_cast<Class*>(object));
            }};
}

// QueryInterface over a table; IUnknown is answered with the table's first interface.
// `object` is the Class* the entries were made for.
inline HRESULT query_interface_from_table(void* object, std::span<const InterfaceEntry> table,
                                          REFIID iid, void** result)
{
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    for (const InterfaceEntry& entry : table) {
        if (*entry.iid == iid || (&entry == table.data() && iid == IID_IUnknown)) {
            IUnknown* found = entry.cast(object);
            found->AddRef();
            *result = found;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}
