#pragma once

#include "foundation/ivsk_string.h"

namespace VSKString {

// The header of a string's heap block; the characters follow it directly. Only the field
// order is fixed: another copy of this library reads it through a kind-9 interface.
class StringRepBase : public IVSKString {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetBSTR(BSTR text) override;
    HRESULT GetBSTR(BSTR* text) override;
    HRESULT IsEmpty(VARIANT_BOOL* empty) override;
    HRESULT GetLength(ULONG* length) override;
    HRESULT IsEqual(IVSKString* other, VARIANT_BOOL* equal) override;
    HRESULT IsShared(VARIANT_BOOL* shared) override;
    ULONG GetKind() override;
    HRESULT CopyChars(LONG bytes, void* buffer) override;
    HRESULT GetLengthAndKind(ULONG* length, ULONG* kind) override;
    HRESULT GetCapacity(ULONG* capacity) override;
    HRESULT GetVariant(VARIANT* value) override;
    ULONG Length() override;
    ULONG Reserved() override;
    const wchar_t* GetText() override;

    virtual ~StringRepBase();

    wchar_t* Chars() { return reinterpret_cast<wchar_t*>(this + 1); }

    char* narrow = nullptr;
    LONG narrowValid = 0;
    volatile LONG refCount = 1;
    LONG capacity;
    LONG length = 1;

protected:
    explicit StringRepBase(LONG capacityUnits) : capacity(capacityUnits) {}
};

class StringRep final : public StringRepBase {
public:
    // A block of max(8, capacity) units holding the empty text, count 1.
    static StringRep* Create(LONG capacity);
    static StringRep* FromChars(const wchar_t* chars)
    {
        return reinterpret_cast<StringRep*>(const_cast<wchar_t*>(chars)) - 1;
    }

    HRESULT CreateString(ULONG length, IVSKString** created) override;
    void Destroy() override;

    void FreeNarrow();

    static void operator delete(void* block);

private:
    using StringRepBase::StringRepBase;
};

static_assert(sizeof(StringRep) == sizeof(StringRepBase));
static_assert(sizeof(StringRep) % alignof(wchar_t) == 0);

} // namespace VSKString
