#pragma once

// What the host reads of its own messages beyond IMessage: the object a message carries (the
// module hands it over when it sends and never asks for it back) and the record a message keeps.

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {6B1D2E60-8C35-4F7A-9E21-0D4C7B5A3F12}
inline constexpr IID IID_IHostMessageObject = {0x6B1D2E60, 0x8C35, 0x4F7A,
                                               {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};

struct IHostMessageObject : IUnknown {
    // The object with a reference for the caller; null, S_FALSE, for a message without one.
    virtual HRESULT GetCarriedObject(IUnknown** object) = 0;
    // The bytes of the record the message keeps a copy of (a macro command's, from its type
    // descriptor on); 0, S_FALSE, for a message that refers to its sender's data.
    virtual HRESULT GetKeptRecordSize(ULONG* bytes) = 0;
};
