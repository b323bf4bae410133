#pragma once

#include "platform/com/guid.h"
#include "platform/win32/windows_types.h"
#include "platform/com/unknown.h"

struct IStream;

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {7FD52380-4E07-101B-AE2D-08002B2EC713}
inline constexpr IID IID_IPersistStreamInit = {0x7FD52380, 0x4E07, 0x101B,
                                               {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
    ~IPersist() = default;
};

// An object that saves itself into a stream its host owns and reads itself back.
struct IPersistStreamInit : IPersist {
    // S_OK when there is something to save, S_FALSE otherwise.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    // A non-zero `clearDirty` clears the object's changed state once the save succeeded.
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
    // The object starts from its defaults instead of a stream.
    virtual HRESULT InitNew() = 0;

protected:
    ~IPersistStreamInit() = default;
};
