#pragma once

// The framework base of the module's documents: a child document of a host document that
// aggregates a partner the host makes for it. Messages and observer events go to the partner
// too; a document without a partner (or a partner without the interface) skips that step only.

#include "foundation/wide_string.h"
#include "host/com_helpers.h"
#include "host/document_interfaces.h"
#include "host/event_handler.h"
#include "host/observer_interfaces.h"
#include "platform/com/com_ptr.h"

class MOXDocument : public ICustomDocument2, public MOXEventHandlerT<1> {
public:
    // `first` is not used here. Made with no reference; never fails: host objects that cannot
    // be had stay null.
    MOXDocument(IUnknown* first, IUnknown* outer, IUnknown* hostDocument, ULONG documentWord);
    ~MOXDocument() override;

    // The document's own interfaces, then the partner's.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetName(BSTR* name) override;
    HRESULT GetFlags(WORD* flags) override;
    HRESULT Detach() override;
    HRESULT Reserved6(IUnknown** object) override;
    HRESULT GetDocumentWord(ULONG* word) override;
    HRESULT GetOuterInterface(IUnknown** outer) override;
    HRESULT Reserved9(ULONG a, ULONG b, IUnknown** x, IUnknown** y) override;
    HRESULT SetTitle(ULONG reserved, IVSKString* title) override;
    HRESULT GetTitle(ULONG reserved, IVSKString** title) override;
    HRESULT GetValue(ULONG* value) override;
    HRESULT SetValue(ULONG value) override;
    HRESULT Reserved14() override { return S_OK; }
    HRESULT Reserved15(ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }

    // The partner's observer first, then the own tables.
    HRESULT OnAttached(ISubject* subject) override;
    HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload) override;
    // Own tables and sub-handlers when the message is accepted; what nobody here handled goes
    // to the partner's message handler (0 without one).
    ULONG HandleMessage(IMessage* message) override;

    // Passes a message record to the partner's notifier; nothing without one.
    void NotifyHostDocument(ULONG id, const void* data);
    // The host application object, fetched once through the partner's window service; null
    // while there is none.
    IUnknown* GetHostAppObject();

    IUnknown* HostDocument() const { return m_hostDocument.Get(); }
    IUnknown* Partner() const { return m_partner.Get(); }

protected:
    // Lets go of the host document.
    void ReleaseHostDocument();
    // Around work in a constructor that hands out and takes back references to the document,
    // which must not be deleted before anyone owns it.
    void RaiseReferenceCount() { m_references.Raise(); }
    void LowerReferenceCount() { m_references.Lower(); }

private:
    template <class Interface>
    Interface* CachedPartnerInterface(Interface*& cache, REFIID iid);

    MOX::ReferenceCount m_references;
    ComPtr<IUnknown> m_partner;
    ULONG m_documentWord;
    ULONG m_value = 0;
    VSK::String m_title;
    VSK::String m_name;
    IMessageHandler* m_partnerMessageHandler = nullptr;
    IObserver* m_partnerObserver = nullptr;
    ISubject* m_partnerNotifier = nullptr;
    IMOXWindowService* m_partnerWindowService = nullptr;
    IUnknown* m_outerInterface = nullptr;
    ComPtr<IUnknown> m_hostApplication;
    IUnknown* m_outer;
    ComPtr<IUnknown> m_hostDocument;
    ComPtr<IUnknown> m_hostDocumentPart;
};
