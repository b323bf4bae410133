#pragma once

// Small rules that many of the binding's host objects share.

#include <string>

#include "foundation/wide_string.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/interlocked.h"

namespace MOX {

// What a reference count is set to when it reaches zero, before the object deletes itself.
inline constexpr LONG DeadReferenceCount = static_cast<LONG>(0xC0000001);

// Frees the BSTR already in *out, then stores a new one of `text`, or null for an empty text.
// A null out pointer is left alone.
inline void ReplaceBSTR(BSTR* out, const VSK::String& text)
{
    if (out == nullptr) return;
    SysFreeString(*out);
    *out = text.IsEmpty() ? nullptr : SysAllocString(text.CStr());
}

// The object's interface `iid`, holding one reference; null for a null object or one that does
// not answer it.
template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> found;
    if (object != nullptr && FAILED(object->QueryInterface(
                                 iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()))))
        found = nullptr;
    return found;
}

// S_OK when `asked` is `kind` itself or an equal GUID; S_FALSE otherwise, also for null.
HRESULT IsKind(const GUID* kind, const GUID* asked);

// Leaves the thread an error object that says why an operation of interface `source` failed,
// for its caller to read (GetErrorInfo), and answers `code`.
HRESULT RefuseWithErrorInfo(HRESULT code, REFIID source, const std::wstring& why);
// What the error object that `object` left says of its call through interface `iid` that just
// failed; empty when the object leaves none for that interface.
std::wstring FailureDescription(IUnknown* object, REFIID iid);

// An interlocked reference count whose owner deletes itself at zero.
class ReferenceCount {
public:
    ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&m_count)); }
    // The count left; at zero it is the dead marker and the caller deletes the object.
    LONG Drop()
    {
        const LONG left = InterlockedDecrement(&m_count);
        if (left == 0) m_count = DeadReferenceCount;
        return left;
    }
    // Raises and lowers the count around work that may hand out and take back references to
    // an object not yet owned by anyone, without deleting it.
    void Raise() { InterlockedIncrement(&m_count); }
    void Lower() { InterlockedDecrement(&m_count); }
    LONG Value() const { return m_count; }

private:
    volatile LONG m_count = 0;
};

}  // namespace MOX
