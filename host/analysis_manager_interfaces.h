#pragma once

// The host's analysis manager: modules register as its clients, hand it the object their
// settings persist through and report the region they analyse; it asks them for a new pass.
// A host document keeps it under the key of AnalysisManagerKeyGUID.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {4790D321-302C-4D78-89FD-D11897CEFEA7}
inline constexpr IID IID_IAnalysisManager = {0x4790D321, 0x302C, 0x4D78,
                                             {0x89, 0xFD, 0xD1, 0x18, 0x97, 0xCE, 0xFE, 0xA7}};

struct IAnalysisManager : IUnknown {
    // Registers a client under its name and display title; *cookie names it from then on.
    virtual HRESULT RegisterClient(IVSKString* name, IVSKString* title, LONG* cookie) = 0;
    // The client wants a new pass.
    virtual HRESULT RequestPass(LONG cookie) = 0;
    // The object the client's settings persist through; `loaded` 0xFFFF when it was loaded.
    virtual HRESULT SetPersistObject(LONG cookie, ULONG reserved, IUnknown* object, WORD loaded) = 0;
    // The region the client analyses: start and end as (tick, record).
    virtual HRESULT ReportRegion(LONG cookie, ULONG argument, LONG startTick, LONG startRecord, LONG endTick,
                                 LONG endRecord) = 0;
    virtual HRESULT Reserved7() = 0;
    // Non-zero in *pending when the manager has business with the client.
    virtual HRESULT IsClientPending(LONG cookie, WORD* pending) = 0;

protected:
    ~IAnalysisManager() = default;
};
