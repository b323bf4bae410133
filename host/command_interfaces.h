#pragma once

// Menu and toolbar commands: the host fires them at a command handler and asks it, through an
// enabler, how a command's item is to be shown.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {812082B5-B7F0-11D3-80C8-005004AD3C53}
inline constexpr IID IID_IMOXCommandHandler = {0x812082B5, 0xB7F0, 0x11D3,
                                               {0x80, 0xC8, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {812082B4-B7F0-11D3-80C8-005004AD3C53}
inline constexpr IID IID_IMOXCommandEnabler = {0x812082B4, 0xB7F0, 0x11D3,
                                               {0x80, 0xC8, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

struct IMOXCommandEnabler : IUnknown {
    virtual HRESULT SetText(IVSKString* text) = 0;
    // Non-zero enables the command.
    virtual HRESULT Enable(WORD enable) = 0;
    // flags = (flags & ~mask) | bits; bits 0 and 1 with mask 3 set the check state.
    virtual HRESULT SetFlags(ULONG bits, ULONG mask) = 0;
    virtual HRESULT GetCommandId(ULONG* id) = 0;

protected:
    ~IMOXCommandEnabler() = default;
};

// Results: 0 when the handler took the command, 1 when it did not.
struct IMOXCommandHandler : IUnknown {
    virtual HRESULT FireCommand(ULONG commandId) = 0;
    virtual HRESULT QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler) = 0;
    virtual HRESULT FireEvent(ULONG id, ULONG kind, LONG x, LONG y) = 0;

protected:
    ~IMOXCommandHandler() = default;
};
