#pragma once

// The host's document-type and document interfaces, and the host objects the module's document
// class and documents are built on: their partners, the key-binding service and the window
// service through which a document reaches the application object.

#include "foundation/ivsk_string.h"
#include "host/command_interfaces.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {C82582A2-3384-42F9-8C06-79B1F767D18D}
inline constexpr IID IID_ICustomDocClass = {0xC82582A2, 0x3384, 0x42F9,
                                            {0x8C, 0x06, 0x79, 0xB1, 0xF7, 0x67, 0xD1, 0x8D}};
// {0DC6BAB8-3B7E-4376-AB06-82757805777A}
inline constexpr IID IID_ICustomDocument2 = {0x0DC6BAB8, 0x3B7E, 0x4376,
                                             {0xAB, 0x06, 0x82, 0x75, 0x78, 0x05, 0x77, 0x7A}};
// {7B542012-6854-11D1-B2A7-00600894D72A}
inline constexpr IID IID_IDocClassPartnerFactory = {
    0x7B542012, 0x6854, 0x11D1, {0xB2, 0xA7, 0x00, 0x60, 0x08, 0x94, 0xD7, 0x2A}};
// {D6F52E82-B34D-11D3-80C7-005004AD3C53}
inline constexpr IID IID_IDocumentPartnerFactory = {
    0xD6F52E82, 0xB34D, 0x11D3, {0x80, 0xC7, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {CD8A64F3-48D2-11D1-8D03-00C0D1570D74}: what a partner or host document exposes of itself to
// the framework objects it works with; the module only keeps it.
inline constexpr IID IID_IMOXFrameworkPart = {0xCD8A64F3, 0x48D2, 0x11D1,
                                              {0x8D, 0x03, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {CD8A64F4-48D2-11D1-8D03-00C0D1570D74}
inline constexpr IID IID_IMOXWindowService = {0xCD8A64F4, 0x48D2, 0x11D1,
                                              {0x8D, 0x03, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {376B4751-F226-11D2-B84E-008048C36FE8}: the outer object's interface that a document hands out
// (GetOuterInterface); the module passes it on without calling it.
inline constexpr IID IID_IMOXOuterDocument = {0x376B4751, 0xF226, 0x11D2,
                                              {0xB8, 0x4E, 0x00, 0x80, 0x48, 0xC3, 0x6F, 0xE8}};
// {CD8A64F0-48D2-11D1-8D03-00C0D1570D74}: where a host document keeps the objects it saves with
// itself.
inline constexpr IID IID_IMOXPersistRegistry = {0xCD8A64F0, 0x48D2, 0x11D1,
                                                {0x8D, 0x03, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {812082B6-B7F0-11D3-80C8-005004AD3C53}
inline constexpr IID IID_IMOXKeyBindingService = {
    0x812082B6, 0xB7F0, 0x11D3, {0x80, 0xC8, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {D6F52E84-B34D-11D3-80C7-005004AD3C53}: the kind shared by document classes.
inline constexpr GUID DocumentClassKindGUID = {0xD6F52E84, 0xB34D, 0x11D3,
                                               {0x80, 0xC7, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

// Keys of host objects in the class registry.
inline constexpr ULONG DocumentPartnerFactoryKey = 0x80000011;
inline constexpr ULONG DocClassPartnerFactoryKey = 0x80000012;
inline constexpr ULONG KeyBindingServiceKey = 0x80000014;

struct ICustomDocument2;

// A document type. GetMessageId (slot 3) answers the class word: the document type id.
struct ICustomDocClass : IMOXClassObject {
    // Frees the BSTR already in *name, then stores the name (null for an empty one).
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetFlagWord(ULONG* flags) = 0;
    // A new document of the type for the host document, aggregated by `outer`; one reference
    // for the caller.
    virtual HRESULT CreateDocument(IUnknown* reserved, IUnknown* outer, IUnknown* hostDocument,
                                   ICustomDocument2** document, ULONG reserved2) = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved10() = 0;
    // Builds the type's commands for `argument` through its own command handler; 0.
    virtual HRESULT BuildCommandsFor(IUnknown* argument) = 0;
    // 0.
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT GetDocumentGuid(const GUID** guid) = 0;
    virtual HRESULT BuildCommands(IMOXCommandHandler* handler, IUnknown* argument) = 0;

protected:
    ~ICustomDocClass() = default;
};

// An open document of a type: a child of a host document.
struct ICustomDocument2 : IUnknown {
    virtual HRESULT GetName(BSTR* name) = 0;
    // 0xFFFF.
    virtual HRESULT GetFlags(WORD* flags) = 0;
    // Cuts the document loose: it lets go of its message target, and a child document of the
    // host objects it holds.
    virtual HRESULT Detach() = 0;
    // Out null, E_NOTIMPL.
    virtual HRESULT Reserved6(IUnknown** object) = 0;
    virtual HRESULT GetDocumentWord(ULONG* word) = 0;
    // The outer object's IMOXOuterDocument, one reference for the caller.
    virtual HRESULT GetOuterInterface(IUnknown** outer) = 0;
    // The framework's default: both outs null, E_NOTIMPL.
    virtual HRESULT Reserved9(ULONG a, ULONG b, IUnknown** x, IUnknown** y) = 0;
    // A StringRepKind string is shared, any other copied.
    virtual HRESULT SetTitle(ULONG reserved, IVSKString* title) = 0;
    virtual HRESULT GetTitle(ULONG reserved, IVSKString** title) = 0;
    virtual HRESULT GetValue(ULONG* value) = 0;
    virtual HRESULT SetValue(ULONG value) = 0;
    // 0.
    virtual HRESULT Reserved14() = 0;
    // Does nothing, S_OK.
    virtual HRESULT Reserved15(ULONG a, ULONG b, ULONG c, ULONG d, ULONG e) = 0;
    // The host's request for the document's persistence object `index` of `kind` (2: an
    // IPersistStreamInit over a stream), to save or load it with the host document: *object
    // receives its IPersist with one reference, *word 0. Null and S_FALSE when the document
    // keeps none of that index and kind.
    virtual HRESULT GetPersistObject(LONG index, LONG kind, ULONG* word, IUnknown** object) = 0;

protected:
    ~ICustomDocument2() = default;
};

// The host document's register of persistence objects.
struct IMOXPersistRegistry : IUnknown {
    // Keeps `object` (IPersist) to save with the document; *name receives the name the host
    // keeps it under. S_OK when registered.
    virtual HRESULT RegisterObject(IUnknown* application, ULONG reserved, IUnknown* object, ULONG reserved2,
                                   ULONG reserved3, IVSKString** name) = 0;

protected:
    ~IMOXPersistRegistry() = default;
};

// Makes the host's partner of a document class, aggregated by the class object.
struct IDocClassPartnerFactory : IUnknown {
    // *partner is the partner's non-delegating IUnknown.
    virtual HRESULT CreatePartner(IUnknown** partner, IUnknown* outer, ULONG creationArgument) = 0;

protected:
    ~IDocClassPartnerFactory() = default;
};

// Makes the host's partner of a document, aggregated by `outer`; `document` is the module's
// document, `flag` bit 30 of its document word (0 or 1).
struct IDocumentPartnerFactory : IUnknown {
    // *partner is the partner's non-delegating IUnknown.
    virtual HRESULT CreatePartner(IUnknown* hostDocument, IUnknown* outer, IUnknown* document,
                                  ULONG flag, IUnknown** partner) = 0;

protected:
    ~IDocumentPartnerFactory() = default;
};

// {BB6170C3-440C-4F41-B58F-EB5B7AB3297A}
inline constexpr IID IID_IHostDocumentObject = {0xBB6170C3, 0x440C, 0x4F41,
                                                {0xB5, 0x8F, 0xEB, 0x5B, 0x7A, 0xB3, 0x29, 0x7A}};

// A host document as its window service hands it out: it answers the document's other
// interfaces (its channels as IDataDocument, its name as IHostDocumentName) and keeps host
// objects by key.
struct IHostDocumentObject : IUnknown {
    virtual HRESULT Reserved3() { return E_NOTIMPL; }
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT Reserved9() { return E_NOTIMPL; }
    virtual HRESULT Reserved10() { return E_NOTIMPL; }
    virtual HRESULT Reserved11() { return E_NOTIMPL; }
    virtual HRESULT Reserved12() { return E_NOTIMPL; }
    virtual HRESULT Reserved13() { return E_NOTIMPL; }
    virtual HRESULT Reserved14() { return E_NOTIMPL; }
    virtual HRESULT Reserved15() { return E_NOTIMPL; }
    virtual HRESULT Reserved16() { return E_NOTIMPL; }
    virtual HRESULT Reserved17() { return E_NOTIMPL; }
    virtual HRESULT Reserved18() { return E_NOTIMPL; }
    virtual HRESULT Reserved19() { return E_NOTIMPL; }
    virtual HRESULT Reserved20() { return E_NOTIMPL; }
    virtual HRESULT Reserved21() { return E_NOTIMPL; }
    virtual HRESULT Reserved22() { return E_NOTIMPL; }
    virtual HRESULT Reserved23() { return E_NOTIMPL; }
    virtual HRESULT Reserved24() { return E_NOTIMPL; }
    // The object the document keeps under `key` (a host message id: index 0 of
    // DavoRazKeyGUID's class is its Davo Raz), made first when `create` is non-zero; one
    // reference for the caller. Null and S_FALSE when it keeps none.
    virtual HRESULT GetKeyedObject(ULONG key, LONG create, IUnknown** object) = 0;

protected:
    ~IHostDocumentObject() = default;
};

// The window side of a host document or view.
struct IMOXWindowService : IUnknown {
    virtual HRESULT GetWindowHandle(HWND* window) = 0;
    // The host application object, one reference for the caller.
    virtual HRESULT GetApplicationObject(IUnknown** application) = 0;
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    // The host document the service belongs to, one reference for the caller; E_NOTIMPL (null)
    // for a service of none.
    virtual HRESULT GetHostDocument(IHostDocumentObject** document)
    {
        if (document != nullptr) *document = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~IMOXWindowService() = default;
};

// Makes the command binding (the host's command table) of a message class for a handler.
struct IMOXKeyBindingService : IUnknown {
    // *binding gets one reference; the answer is S_OK when a binding was made.
    virtual HRESULT CreateBinding(const GUID* messageClass, IMOXCommandHandler* handler,
                                  IUnknown** binding) = 0;

protected:
    ~IMOXKeyBindingService() = default;
};
