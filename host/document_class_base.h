#pragma once

// The framework base of document classes: a host document type that makes the module's
// documents and builds their commands. It aggregates a partner the host makes for it; commands
// go to the partner first and to the class's own tables when the partner does not take them.

#include "foundation/wide_string.h"
#include "host/com_helpers.h"
#include "host/document_interfaces.h"
#include "host/event_handler.h"
#include "platform/com/com_ptr.h"

class MOXDocumentClassBase : public ICustomDocClass, public MOXEventHandlerT<1> {
public:
    // Made with no reference; the host partner is created here (null when the host has none).
    MOXDocumentClassBase(const VSK::String& name, const GUID* documentGuid, const GUID* kindGuid,
                         ULONG classWord, ULONG flagWord, ULONG creationArgument);
    ~MOXDocumentClassBase() override;

    // The class's own interfaces, then the partner's.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetMessageId(ULONG* classWord) override;
    HRESULT GetKindGuid(const GUID** kind) override;
    HRESULT GetNameBstr(BSTR* name) override;
    HRESULT IsKind(const GUID* kind) override;
    HRESULT GetName(BSTR* name) override;
    HRESULT GetFlagWord(ULONG* flags) override;
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT BuildCommandsFor(IUnknown* argument) override;
    HRESULT Reserved12() override { return S_OK; }
    HRESULT GetDocumentGuid(const GUID** guid) override;

    // The partner's command handler first: its 0 ends the call; otherwise the own tables.
    HRESULT FireCommand(ULONG commandId) override;
    HRESULT QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler) override;
    HRESULT FireEvent(ULONG id, ULONG kind, LONG x, LONG y) override;

    IUnknown* Partner() const { return m_partner.Get(); }
    const VSK::String& Name() const { return m_name; }

private:
    ComPtr<IMOXCommandHandler> PartnerCommandHandler();

    MOX::ReferenceCount m_references;
    IUnknown* m_partnerPart = nullptr;
    ComPtr<IUnknown> m_partner;
    VSK::String m_name;
    const GUID* m_documentGuid;
    const GUID* m_kindGuid;
    ULONG m_classWord;
    ULONG m_flagWord;
};
