#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// The string interface that crosses the host boundary. A representation whose GetKind answers
// StringRepKind belongs to this library: its header and characters may be read directly.
inline constexpr ULONG StringRepKind = 9;
// GetLengthAndKind's kind for text held as wide units.
inline constexpr ULONG WideTextKind = 2;

// {2D3B7EC5-BF24-11CF-97E6-00C0DF492697}
inline constexpr IID IID_IAutoVSKString = {0x2D3B7EC5, 0xBF24, 0x11CF,
                                           {0x97, 0xE6, 0x00, 0xC0, 0xDF, 0x49, 0x26, 0x97}};
// {3904AA0E-3E8D-11D1-997F-00C0DF492697}
inline constexpr IID IID_IVSKString = {0x3904AA0E, 0x3E8D, 0x11D1,
                                       {0x99, 0x7F, 0x00, 0xC0, 0xDF, 0x49, 0x26, 0x97}};

struct IVSKString;

struct IAutoVSKString : IUnknown {
    virtual HRESULT SetBSTR(BSTR text) = 0;
    virtual HRESULT GetBSTR(BSTR* text) = 0;
    virtual HRESULT IsEmpty(VARIANT_BOOL* empty) = 0;
    virtual HRESULT GetLength(ULONG* length) = 0;
    virtual HRESULT IsEqual(IVSKString* other, VARIANT_BOOL* equal) = 0;
    virtual HRESULT IsShared(VARIANT_BOOL* shared) = 0;

protected:
    ~IAutoVSKString() = default;
};

struct IVSKString : IAutoVSKString {
    virtual ULONG GetKind() = 0;
    virtual HRESULT CopyChars(LONG bytes, void* buffer) = 0;
    virtual HRESULT GetLengthAndKind(ULONG* length, ULONG* kind) = 0;
    virtual HRESULT GetCapacity(ULONG* capacity) = 0;
    virtual HRESULT CreateString(ULONG length, IVSKString** created) = 0;
    virtual HRESULT GetVariant(VARIANT* value) = 0;
    virtual ULONG Length() = 0;
    virtual void Destroy() = 0;
    virtual ULONG Reserved() = 0;
    virtual const wchar_t* GetText() = 0;

protected:
    ~IVSKString() = default;
};
