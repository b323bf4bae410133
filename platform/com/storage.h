/*
 * Declares pure interfaces and their error codes, with no behaviour of its own. An IStorage hands
 * out streams and nested storages by name, and its EnumElements gives an enumerator that describes
 * the elements as STATSTG records. Objects are passed back through out pointers and live by their
 * reference counts.
 */
#pragma once

// The structured-storage interfaces above streams: storages, their element enumerator and the
// byte store beneath a compound file.

#include "platform/com/storage_types.h"
#include "platform/com/stream.h"

using LPOLESTR = OLECHAR*;
using SNB = LPOLESTR*;

// These codes have the top bit set, so they count as failures and exceed the positive range of a
// signed 32-bit value; hence the conversion from bits.
constexpr HRESULT STG_E_ACCESSDENIED = hresult_from_bits(0x80030005);
constexpr HRESULT STG_E_WRITEFAULT = hresult_from_bits(0x8003001D);
constexpr HRESULT STG_E_READFAULT = hresult_from_bits(0x8003001E);
constexpr HRESULT STG_E_INVALIDHEADER = hresult_from_bits(0x800300FB);
constexpr HRESULT STG_E_INVALIDNAME = hresult_from_bits(0x800300FC);

struct IEnumSTATSTG : IUnknown {
    // The names inside the returned elements are task memory, which the receiver frees with
    // CoTaskMemFree.
    virtual HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** clone) = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, so
    // callers have to use Release.
    ~IEnumSTATSTG() = default;
};

// Binary callers find methods by their place in the table, so the order of declarations is part of
// the interface.
struct IStorage : IUnknown {
    virtual HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1,
                                 DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode,
                               DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1,
                                  DWORD reserved2, IStorage** storage) = 0;
    virtual HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode,
                                SNB exclude, DWORD reserved, IStorage** storage) = 0;
    // The interface list comes with a count; the name list has none and ends with a null pointer.
    virtual HRESULT CopyTo(DWORD excludedInterfaceCount, const IID* excludedInterfaces,
                           SNB excludedNames, IStorage* destination) = 0;
    virtual HRESULT MoveElementTo(const OLECHAR* name, IStorage* destination,
                                  const OLECHAR* newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                 IEnumSTATSTG** enumerator) = 0;
    virtual HRESULT DestroyElement(const OLECHAR* name) = 0;
    virtual HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) = 0;
    virtual HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* creation,
                                    const FILETIME* access, const FILETIME* modification) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    // Only bits set in the mask change: bits 1 with mask 3 sets the lowest bit and clears the
    // next.
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};

// {0000000B-0000-0000-C000-000000000046}
inline constexpr IID IID_IStorage = {0x0000000B, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000000D-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000,
                                         {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
