#pragma once

// The host's analysis manager: modules register as its clients, hand it the object their
// settings persist through and report the region they analyse; it asks them for a new pass.
// The interface id is ours.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {3F6B2C10-5A7E-4D21-9C84-2E1B7D0A6F53}
inline constexpr IID IID_IAnalysisManager = {0x3F6B2C10, 0x5A7E, 0x4D21,
                                             {0x9C, 0x84, 0x2E, 0x1B, 0x7D, 0x0A, 0x6F, 0x53}};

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
