#pragma once

// The host framework's registries as the module calls them; CLSID_MOXFrameWork serves them.
// Operations the module never calls keep their places as ReservedN.

#include "foundation/ivsk_string.h"
#include "foundation/mox_framework_loader.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace WTL {
class CMessageFilter;
class CIdleHandler;
}  // namespace WTL

// {3CAD4551-2F23-11D1-8CE9-00C0D1570D74}
inline constexpr IID IID_IMOXClassObjectRegistry = {
    0x3CAD4551, 0x2F23, 0x11D1, {0x8C, 0xE9, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {E5140871-1524-11D1-8CCE-00C0D1570D74}
inline constexpr IID IID_IMsgIdRegistry = {0xE5140871, 0x1524, 0x11D1,
                                           {0x8C, 0xCE, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {5FCB46F0-0B1D-11D2-B325-008048C36FE8}
inline constexpr IID IID_IMOXClassObjectFactory = {
    0x5FCB46F0, 0x0B1D, 0x11D2, {0xB3, 0x25, 0x00, 0x80, 0x48, 0xC3, 0x6F, 0xE8}};
// {E116149C-B118-4599-B6B2-C66DD6BEA7E5}
inline constexpr CLSID CLSID_UnitTestRegistry = {0xE116149C, 0xB118, 0x4599,
                                                 {0xB6, 0xB2, 0xC6, 0x6D, 0xD6, 0xBE, 0xA7, 0xE5}};
// {500FCAA6-ED64-454F-A41B-6AA43047823B}
inline constexpr IID IID_IUnitTestRegistry = {0x500FCAA6, 0xED64, 0x454F,
                                              {0xA4, 0x1B, 0x6A, 0xA4, 0x30, 0x47, 0x82, 0x3B}};
// {09C5C1C7-6AEE-4EF7-AD48-5301E8BC3775}
inline constexpr CLSID CLSID_MOXApplication = {0x09C5C1C7, 0x6AEE, 0x4EF7,
                                               {0xAD, 0x48, 0x53, 0x01, 0xE8, 0xBC, 0x37, 0x75}};
// {70380571-34EA-11D3-8099-005004AD3C53}
inline constexpr IID IID_IMOXApplication = {0x70380571, 0x34EA, 0x11D3,
                                            {0x80, 0x99, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {8CB4ED60-84EB-11D2-8208-00C0DFE13362}
inline constexpr IID IID_IMOXObjectFactory = {0x8CB4ED60, 0x84EB, 0x11D2,
                                              {0x82, 0x08, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};
// {812082B1-B7F0-11D3-80C8-005004AD3C53}
inline constexpr IID IID_IMOXHostServices = {0x812082B1, 0xB7F0, 0x11D3,
                                             {0x80, 0xC8, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {9CDD1CAA-22E0-4468-9026-A92EE8B4844E}
inline constexpr IID IID_IHostObject8000001A = {0x9CDD1CAA, 0x22E0, 0x4468,
                                                {0x90, 0x26, 0xA9, 0x2E, 0xE8, 0xB4, 0x84, 0x4E}};
// {AD6CD303-7868-4A12-B4AE-97C02EE8F5E3}
inline constexpr IID IID_IHostTestObject = {0xAD6CD303, 0x7868, 0x4A12,
                                            {0xB4, 0xAE, 0x97, 0xC0, 0x2E, 0xE8, 0xF5, 0xE3}};

// Keys of host objects in the class registry.
inline constexpr ULONG MessageCreatorKey = 0x80000007;
inline constexpr ULONG HostServicesKey = 0x80000013;
inline constexpr ULONG HostObject8000001AKey = 0x8000001A;

// The host object under HostObject8000001AKey. The table views call its eighth operation with 0
// before they open the clipboard; what it does with it is the host's.
struct IHostObject8000001A : IUnknown {
    virtual HRESULT Reserved3() { return E_NOTIMPL; }
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Operation8(LONG value) = 0;

protected:
    ~IHostObject8000001A() = default;
};

// The process's registry of class objects: the module registers its classes with it, and it
// hands out the host's own objects under their keys.
struct IMOXClassObjectRegistry : IUnknown {
    // A new host message of `messageId`, queried for `iid` (IID_IHostMessage); one reference
    // for the caller.
    virtual HRESULT CreateMessage(ULONG reserved, ULONG messageId, REFIID iid,
                                  void** message) = 0;
    virtual HRESULT Reserved4() = 0;
    // The object registered under `key`, queried for `iid`; one reference for the caller.
    virtual HRESULT GetClassObject(ULONG key, REFIID iid, void** object) = 0;
    virtual HRESULT RegisterClassObject(IUnknown* classObject) = 0;

protected:
    ~IMOXClassObjectRegistry() = default;
};

// Hands out one 16-bit class id per message-class GUID for the life of the process.
struct IMsgIdRegistry : IUnknown {
    // Writes the GUID's class id, assigning one the first time the GUID is seen.
    virtual HRESULT RegisterGuid(const GUID* guid, WORD* classId) = 0;
    // The GUID a class id was given to; S_FALSE (and a zero GUID) for an id never given.
    virtual HRESULT GetClassGuid(WORD classId, GUID* guid) = 0;
    virtual HRESULT Reserved5() = 0;
    // The name registered for a message id (a view type's); E_INVALIDARG, null, for an id
    // without one.
    virtual HRESULT GetIdName(ULONG reserved, ULONG id, BSTR* name) = 0;
    // The message id registered under a name; E_INVALIDARG, 0, for a name without one.
    virtual HRESULT GetIdByName(ULONG reserved, BSTR name, ULONG* id) = 0;

protected:
    ~IMsgIdRegistry() = default;
};

// A class object of the host that makes new objects.
struct IMOXClassObjectFactory : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;

protected:
    ~IMOXClassObjectFactory() = default;
};

struct IUnitTestRegistry : IUnknown {
    // `test` is an IUnitTest handed over with no reference of the module's: the registry's
    // first reference is the only one.
    virtual HRESULT AddTest(IUnknown* test) = 0;

protected:
    ~IUnitTestRegistry() = default;
};

// {7C1E5A20-3B9D-4F62-8E11-5D4A9C0B7E31}
inline constexpr IID IID_IMOXOptions = {0x7C1E5A20, 0x3B9D, 0x4F62,
                                        {0x8E, 0x11, 0x5D, 0x4A, 0x9C, 0x0B, 0x7E, 0x31}};

// The host application's settings, by path ("vsk\\application\\visible").
struct IMOXOptions : IUnknown {
    // S_FALSE (and FALSE) for an option the host does not have.
    virtual HRESULT GetBoolOption(const wchar_t* path, VARIANT_BOOL* value) = 0;

protected:
    ~IMOXOptions() = default;
};

struct IMOXPrintout;

// {B5E0F3A2-6C1D-4E8B-A7F4-2D9C1E6B3A58}
inline constexpr IID IID_IMOXPrintService = {0xB5E0F3A2, 0x6C1D, 0x4E8B,
                                             {0xA7, 0xF4, 0x2D, 0x9C, 0x1E, 0x6B, 0x3A, 0x58}};

// The host's printing: a printout's pages on the printer, or in a preview.
struct IMOXPrintService : IUnknown {
    // Prints every selected page; `flags` 1 prints without asking the user.
    virtual HRESULT Print(IMOXPrintout* printout, LONG flags) = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Preview(IMOXPrintout* printout) = 0;

protected:
    ~IMOXPrintService() = default;
};

// The host application object (CLSID_MOXApplication, IID_IMOXApplication).
struct IMOXApplication : IUnknown {
    // *wanted non-zero and *reserved 0 when a pre-release build is to say so.
    virtual HRESULT GetVersionDisplay(LONG* wanted, LONG* reserved) = 0;
    virtual HRESULT ShowVersionText(IVSKString* text) = 0;
    // The host's main window (slot 10); null when it has none.
    virtual HRESULT GetMainWindow(HWND* window) = 0;
    // Opens a help topic under a help key (the module's: "TavrinHelp").
    virtual HRESULT ShowHelp(IVSKString* topic, IVSKString* helpKey) = 0;
    // The print service (slot 20), with a reference.
    virtual HRESULT GetPrintService(IMOXPrintService** service) = 0;
    // The language of the host's user interface, a 16-bit language id (slot 33).
    virtual HRESULT GetLanguage(WORD* language) = 0;
    // The host's settings (slot 34), with a reference.
    virtual HRESULT GetOptions(IMOXOptions** options) = 0;
    // *button: the button pressed.
    virtual HRESULT ShowMessageBox(HWND parent, IVSKString* text, IVSKString* caption,
                                   ULONG style, LONG* button) = 0;
    // The filters its message loop offers each message to before translating it (slots 41 and
    // 42); a filter is offered a message until it is removed. E_INVALIDARG for null.
    virtual HRESULT AddMessageFilter(WTL::CMessageFilter* filter) = 0;
    virtual HRESULT RemoveMessageFilter(WTL::CMessageFilter* filter) = 0;
    // The handlers its loop runs each time its queue has emptied.
    virtual HRESULT AddIdleHandler(WTL::CIdleHandler* handler) = 0;
    virtual HRESULT RemoveIdleHandler(WTL::CIdleHandler* handler) = 0;

protected:
    ~IMOXApplication() = default;
};
