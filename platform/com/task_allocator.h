#pragma once

// The task allocator as an interface; its memory is that of CoTaskMemAlloc and CoTaskMemFree.

#include "platform/com/unknown.h"
#include "platform/platform_api.h"

struct IMalloc : IUnknown {
    // Null when the memory cannot be had.
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void* Realloc(void* memory, SIZE_T size) = 0;
    virtual void Free(void* memory) = 0;
    // At least the size asked for; (SIZE_T)-1 for null.
    virtual SIZE_T GetSize(void* memory) = 0;
    // -1: this allocator cannot tell whether a block is its own; 0 for null.
    virtual int DidAlloc(void* memory) = 0;
    virtual void HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};

// {00000002-0000-0000-C000-000000000046}
inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000,
                                    {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr DWORD MEMCTX_TASK = 1;

// The process's one task allocator, with a reference for the caller. E_INVALIDARG for a
// context other than MEMCTX_TASK or a null out pointer.
PLATFORM_API HRESULT CoGetMalloc(DWORD context, IMalloc** allocator);
