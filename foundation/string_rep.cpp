#include "foundation/string_rep.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/interlocked.h"

namespace VSKString {
namespace {

constexpr VARIANT_BOOL Truth(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Ordinal comparison of our text with a BSTR: an empty text equals only a null BSTR.
bool EqualsBSTR(const wchar_t* text, ULONG length, BSTR other)
{
    if (other == nullptr)
        return length == 0;
    if (length == 0)
        return false;
    const ULONG otherLength = SysStringLen(other);
    const ULONG common = std::min(length, otherLength);
    return std::equal(text, text + common, other) && length == otherLength;
}

} // namespace

HRESULT StringRepBase::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IAutoVSKString || iid == IID_IVSKString) {
        AddRef();
        *object = static_cast<IVSKString*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG StringRepBase::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

ULONG StringRepBase::Release()
{
    const LONG count = InterlockedDecrement(&refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT StringRepBase::SetBSTR(BSTR text)
{
    if (refCount > 1)
        return E_FAIL;
    if (text == nullptr) {
        Chars()[0] = 0;
        length = 1;
        narrowValid = 0;
        return S_OK;
    }
    const ULONG units = SysStringLen(text);
    if (units >= static_cast<ULONG>(capacity))
        return E_FAIL;
    std::copy(text, text + units, Chars());
    Chars()[units] = 0;
    length = static_cast<LONG>(units) + 1;
    narrowValid = 0;
    return S_OK;
}

HRESULT StringRepBase::GetBSTR(BSTR* text)
{
    if (text == nullptr)
        return E_FAIL;
    if (*text != nullptr) {
        SysFreeString(*text);
        *text = nullptr;
    }
    if (length == 1)
        return S_OK;
    *text = SysAllocStringByteLen(reinterpret_cast<const char*>(Chars()),
                                  static_cast<UINT>((length - 1) * sizeof(wchar_t)));
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringRepBase::IsEmpty(VARIANT_BOOL* empty)
{
    if (empty == nullptr)
        return E_POINTER;
    *empty = Truth(length == 1);
    return S_OK;
}

HRESULT StringRepBase::GetLength(ULONG* result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = static_cast<ULONG>(length - 1);
    return S_OK;
}

HRESULT StringRepBase::IsEqual(IVSKString* other, VARIANT_BOOL* equal)
{
    if (equal == nullptr)
        return E_POINTER;
    if (other == static_cast<IVSKString*>(this)) {
        *equal = VARIANT_TRUE;
        return S_OK;
    }
    if (other == nullptr) {
        *equal = Truth(length == 1);
        return S_OK;
    }
    if (other->GetKind() == StringRepKind) {
        const wchar_t* theirs = other->GetText();
        const wchar_t* ours = Chars();
        while (*ours != 0 && *ours == *theirs) {
            ++ours;
            ++theirs;
        }
        *equal = Truth(*ours == *theirs);
        return S_OK;
    }
    BSTR text = nullptr;
    const HRESULT hr = other->GetBSTR(&text);
    if (FAILED(hr))
        return hr;
    *equal = Truth(EqualsBSTR(Chars(), static_cast<ULONG>(length - 1), text));
    SysFreeString(text);
    return S_OK;
}

HRESULT StringRepBase::IsShared(VARIANT_BOOL* shared)
{
    if (shared == nullptr)
        return E_POINTER;
    *shared = Truth(refCount > 1);
    return S_OK;
}

ULONG StringRepBase::GetKind() { return StringRepKind; }

HRESULT StringRepBase::CopyChars(LONG bytes, void* buffer)
{
    const std::size_t needed = static_cast<std::size_t>(length) * sizeof(wchar_t);
    if (buffer == nullptr || bytes < 0 || static_cast<std::size_t>(bytes) < needed)
        return E_FAIL;
    std::memcpy(buffer, Chars(), needed);
    return S_OK;
}

HRESULT StringRepBase::GetLengthAndKind(ULONG* result, ULONG* kind)
{
    if (result == nullptr || kind == nullptr)
        return E_POINTER;
    *result = static_cast<ULONG>(length - 1);
    *kind = WideTextKind;
    return S_OK;
}

HRESULT StringRepBase::GetCapacity(ULONG* result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = static_cast<ULONG>(capacity - 1);
    return S_OK;
}

HRESULT StringRepBase::GetVariant(VARIANT* value)
{
    if (value == nullptr)
        return E_POINTER;
    value->vt = VT_BSTR;
    value->bstrVal =
        length == 1 ? nullptr : SysAllocStringLen(Chars(), static_cast<UINT>(length - 1));
    return S_OK;
}

ULONG StringRepBase::Length() { return static_cast<ULONG>(length - 1); }

ULONG StringRepBase::Reserved() { return 0; }

const wchar_t* StringRepBase::GetText() { return Chars(); }

StringRepBase::~StringRepBase() { delete[] narrow; }

StringRep* StringRep::Create(LONG requested)
{
    const LONG units = std::max<LONG>(8, requested);
    const std::size_t bytes = sizeof(StringRep) + static_cast<std::size_t>(units) * sizeof(wchar_t);
    void* block = ::operator new(bytes);
    auto* rep = new (block) StringRep(units);
    rep->Chars()[0] = 0;
    return rep;
}

HRESULT StringRep::CreateString(ULONG units, IVSKString** created)
{
    if (created == nullptr)
        return E_POINTER;
    const ULONG needed = std::min<ULONG>(units, 0x7FFFFFFE) + 1;
    *created = Create(static_cast<LONG>(needed));
    return S_OK;
}

void StringRep::Destroy() { delete this; }

void StringRep::FreeNarrow()
{
    delete[] narrow;
    narrow = nullptr;
    narrowValid = 0;
}

void StringRep::operator delete(void* block) { ::operator delete(block); }

} // namespace VSKString
