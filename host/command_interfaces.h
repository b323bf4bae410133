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

// {CB315252-8957-4F18-A972-540D8AF54B5B}
inline constexpr IID IID_IMOXCommand = {0xCB315252, 0x8957, 0x4F18,
                                        {0xA9, 0x72, 0x54, 0x0D, 0x8A, 0xF5, 0x4B, 0x5B}};
// {B1551351-8705-4AB4-9C98-A9A73210E1CB}
inline constexpr IID IID_IMOXCommandTable = {0xB1551351, 0x8705, 0x4AB4,
                                             {0x9C, 0x98, 0xA9, 0xA7, 0x32, 0x10, 0xE1, 0xCB}};
// {5F2C4030-33A3-49D6-AC57-2548895C5F7F}
inline constexpr IID IID_IMOXKeyRegistration = {0x5F2C4030, 0x33A3, 0x49D6,
                                                {0xAC, 0x57, 0x25, 0x48, 0x89, 0x5C, 0x5F, 0x7F}};
// {2F2D19E9-687A-4664-BAC6-92610BD87F45}
inline constexpr IID IID_IMOXCommandPlacement = {0x2F2D19E9, 0x687A, 0x4664,
                                                 {0xBA, 0xC6, 0x92, 0x61, 0x0B, 0xD8, 0x7F, 0x45}};

// {6C0E2B91-4D7A-4F3E-9B52-1E8A0C6D7F24}
inline constexpr IID IID_IMOXCommandImage = {0x6C0E2B91, 0x4D7A, 0x4F3E,
                                             {0x9B, 0x52, 0x1E, 0x8A, 0x0C, 0x6D, 0x7F, 0x24}};

// Command types of IMOXCommandFactory::CreateCommand.
inline constexpr ULONG MenuPathCommandType = 2;
inline constexpr ULONG KeyedMenuCommandType = 10;
inline constexpr ULONG RootMenuCommandType = 56;
// The flag word of a menu item made by IMOXCommandFactory::CreateItem.
inline constexpr ULONG MenuItemFlags = 0x10000000;

// A host command: a menu-path element, a menu item or a root menu.
struct IMOXCommand : IUnknown {
    // key = high << 16 | low.
    virtual HRESULT SetKey(ULONG key) = 0;
    // The command's own word: its key (0 for none). The menu builder reads it to learn whether
    // any command of a tree has one.
    virtual HRESULT GetKey(ULONG* key) = 0;

protected:
    ~IMOXCommand() = default;
};

// The command table the key-binding service makes for a message class.
struct IMOXCommandTable : IUnknown {
    virtual HRESULT AddCommand(IMOXCommand* command) = 0;

protected:
    ~IMOXCommandTable() = default;
};

// Registers a menu item's key with the host's key bindings.
struct IMOXKeyRegistration : IUnknown {
    virtual HRESULT RegisterKey(ULONG reserved, ULONG key) = 0;

protected:
    ~IMOXKeyRegistration() = default;
};

// Where a menu item goes among its siblings.
struct IMOXCommandPlacement : IUnknown {
    virtual HRESULT SetPosition(ULONG position) = 0;

protected:
    ~IMOXCommandPlacement() = default;
};

// A menu item's toolbar button: the module whose PNG resource it shows, the image id, a text
// (may be null) and the host's style word.
struct IMOXCommandImage : IUnknown {
    virtual HRESULT SetImage(IVSKString* moduleKey, ULONG imageId, IVSKString* text, ULONG style) = 0;

protected:
    ~IMOXCommandImage() = default;
};

// The host's command factory (class registry key 0x80000013, IID_IMOXHostServices). Strings
// may be null.
struct IMOXCommandFactory : IUnknown {
    virtual HRESULT CreateCommand(ULONG id, IVSKString* s1, IVSKString* s2, IVSKString* s3,
                                  IVSKString* s4, IVSKString* s5, IVSKString* s6, ULONG key,
                                  IVSKString* s7, IVSKString* s8, IVSKString* s9, ULONG type,
                                  ULONG reserved1, ULONG reserved2, ULONG reserved3,
                                  IMOXCommand** command) = 0;
    // A menu item under the menu-path element `parent`, bound to `commandId`.
    virtual HRESULT CreateItem(IMOXCommand* parent, ULONG flags, ULONG commandId,
                               IMOXCommand** item) = 0;

protected:
    ~IMOXCommandFactory() = default;
};
