#pragma once

// A document that is the child of a host vazor document: it holds the vazor document and the
// objects of it that the module's document works with, from construction until Detach.

#include "host/document_base.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"

class VazorChildDocument : public MOXDocument {
public:
    // A host document without the vazor document interface leaves every host field null.
    VazorChildDocument(IUnknown* hostDocument, IUnknown* outer, IUnknown* classObject);
    ~VazorChildDocument() override;

    // Lets go of the vazor document and the host document; a second call finds them gone.
    HRESULT Detach() override;

    IUnknown* VazorDocument() const { return m_vazorDocument.Get(); }
    IUnknown* VazorItem() const { return m_item16.Get(); }
    IUnknown* VazorTestObject() const { return m_testObject; }

private:
    ComPtr<IVazorDocument> m_vazorDocument;
    IUnknown* m_testObject = nullptr;
    ComPtr<IUnknown> m_item16;
    ComPtr<IUnknown> m_part8;
    ComPtr<IUnknown> m_part65;
    IUnknown* m_part8Interface = nullptr;
    ComPtr<IUnknown> m_part50;
    ComPtr<IUnknown> m_part51;
    ComPtr<IUnknown> m_part52;
    ComPtr<IUnknown> m_part21Interface;
};
