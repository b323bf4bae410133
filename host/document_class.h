/*
 * Supplies the type-specific half of a document class: it creates documents of type D and lets D
 * fill the command table of a binding made by the host. The base stores the type's identity and,
 * through BuildCommandsFor, calls BuildCommands with the class object itself as handler.
 */
#pragma once

// The document class of a module document type D: makes D for the host and has D's menu
// builder fill the command binding the host makes for the type.

#include "host/command_builders.h"
#include "host/document_class_base.h"
#include "host/document_interfaces.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "platform/com/com_ptr.h"

// D must be constructible from the outer object, this class and the host document, convert to
// ICustomDocument2, and offer a static BuildCommandMenu taking the context.
template <class D>
class MOXDocumentClass final : public MOXDocumentClassBase {
public:
    // DocumentTypeId is static, so it can run here before the base exists.
    MOXDocumentClass()
        : MOXDocumentClassBase(L"Tavrin Document", &TavrinDocumentGUID, &DocumentClassKindGUID,
                               DocumentTypeId(), 1, 0)
    {
    }

    HRESULT CreateDocument(IUnknown*, IUnknown* outer, IUnknown* hostDocument,
                           ICustomDocument2** document, ULONG) override
    {
        if (document == nullptr) return E_POINTER;
        *document = new D(outer, static_cast<ICustomDocClass*>(this), hostDocument);
        (*document)->AddRef();
        return S_OK;
    }

    HRESULT BuildCommands(IMOXCommandHandler* handler, IUnknown*) override
    {
        IMOXKeyBindingService* bindings = MOX::GetKeyBindingService();
        if (bindings == nullptr) return S_OK;
        IUnknown* binding = nullptr;
        const HRESULT made = bindings->CreateBinding(&TavrinDocumentGUID, handler, &binding);
        m_binding.Attach(binding);
        // Any success code other than S_OK, such as S_FALSE, still counts as unbound, even if an
        // object came back and is held in m_binding.
        m_bound = made == S_OK && m_binding;
        if (!m_bound) return S_OK;
        ComPtr<IMOXCommandTable> table;
        if (SUCCEEDED(m_binding->QueryInterface(IID_IMOXCommandTable,
                                                reinterpret_cast<void**>(table.ReleaseAndGetAddressOf())))) {
            // The flag starts from the value the previous build left, 0 the first time, and is
            // copied back afterwards. The context has only a bare table pointer, so it must not
            // outlive `table`.
            MOX::CommandBuildContext context{m_commandFlag, table.Get()};
            D::BuildCommandMenu(context);
            m_commandFlag = context.flag;
        }
        return S_OK;
    }

    bool IsBound() const { return m_bound; }
    IUnknown* Binding() const { return m_binding.Get(); }

private:
    static ULONG DocumentTypeId()
    {
        ULONG id = 0;
        MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DocumentType>::GetMsgId(&id);
        return id;
    }

    bool m_bound = false;
    BYTE m_commandFlag = 0;
    ComPtr<IUnknown> m_binding;
};
