#pragma once

// Virtual channels a preview reserves in a host document for what it shows: they are the
// document's channels while the set that reserved them lives, and go with it. A host document
// answers IPreviewChannelSource.

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/bstr.h"

// {5A7C3E56-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IPreviewChannels = {0x5A7C3E56, 0x2D41, 0x4B8E,
                                             {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E57-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IPreviewChannelSource = {0x5A7C3E57, 0x2D41, 0x4B8E,
                                                  {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};

struct IPreviewChannels : IUnknown {
    // The document's next virtual channel, named as the document names a new one ("vch" and
    // its number); *name (may be null) receives the name, the caller frees it.
    virtual HRESULT ReserveChannel(BSTR* name, CalcChannelRef* channel) = 0;

protected:
    ~IPreviewChannels() = default;
};

struct IPreviewChannelSource : IUnknown {
    // A new, empty set whose references carry the kind word `kind`; one reference for the
    // caller.
    virtual HRESULT CreatePreviewChannels(ULONG kind, IPreviewChannels** channels) = 0;

protected:
    ~IPreviewChannelSource() = default;
};
