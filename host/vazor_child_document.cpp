/*
 * Queries the host document for its vazor document once, at construction, and caches the objects
 * that one hands out. Most are held by counted pointers; two interface pointers are uncounted and
 * lean on counted fields. Detach lets go of both documents but leaves the cached objects held
 * until destruction.
 */
#include "host/vazor_child_document.h"

#include "host/framework_interfaces.h"
#include "host/vazor_interfaces.h"

namespace {

// Runs a getter of the vazor document into a held pointer; a failure leaves it null.
template <class Getter>
void Fetch(ComPtr<IUnknown>& held, Getter getter)
{
    IUnknown* object = nullptr;
    // Attach takes over the getter's reference without adding one; an object delivered along with
    // a failure code is released below, not leaked.
    if (SUCCEEDED(getter(&object)))
        held.Attach(object);
    else if (object != nullptr)
        object->Release();
}

// The interface of an object held elsewhere, kept without a reference.
IUnknown* Uncounted(IUnknown* object, REFIID iid)
{
    if (object == nullptr) return nullptr;
    IUnknown* found = nullptr;
    if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&found))) || found == nullptr)
        return nullptr;
    // Gives back the reference QueryInterface added, so the result is usable only while another
    // holder keeps the object alive.
    found->Release();
    return found;
}

}  // namespace

VazorChildDocument::VazorChildDocument(IUnknown* hostDocument, IUnknown* outer,
                                       IUnknown* classObject)
    : MOXDocument(classObject, outer, hostDocument, 0)
{
    if (hostDocument == nullptr ||
        FAILED(hostDocument->QueryInterface(
            IID_IVazorDocument,
            reinterpret_cast<void**>(m_vazorDocument.ReleaseAndGetAddressOf()))) ||
        !m_vazorDocument)
        return;
    IVazorDocument* vazor = m_vazorDocument.Get();
    Fetch(m_item16, [&](IUnknown** out) { return vazor->GetItem16(out); });
    ComPtr<IUnknown> part21;
    Fetch(part21, [&](IUnknown** out) { return vazor->GetPart21(out); });
    if (part21)
        Fetch(m_part21Interface, [&](IUnknown** out) {
            return part21->QueryInterface(IID_IVazorDocumentPart21, reinterpret_cast<void**>(out));
        });
    Fetch(m_part52, [&](IUnknown** out) { return vazor->GetPart52(out); });
    Fetch(m_part50, [&](IUnknown** out) { return vazor->GetPart50(out); });
    Fetch(m_part51, [&](IUnknown** out) { return vazor->GetPart51(out); });
    Fetch(m_part8, [&](IUnknown** out) { return vazor->GetPart8(out); });
    Fetch(m_part65, [&](IUnknown** out) { return vazor->GetPart65(0, out); });
    // These two must follow the fetches of m_part8 and m_item16, whose references they rely on; a
    // null source gives null.
    m_part8Interface = Uncounted(m_part8.Get(), IID_IVazorDocumentPart8);
    m_testObject = Uncounted(m_item16.Get(), IID_IHostTestObject);
}

// Members are destroyed in reverse order of declaration, which would release the vazor document
// after the parts; the explicit reset releases it first.
VazorChildDocument::~VazorChildDocument() { m_vazorDocument.Reset(); }

HRESULT VazorChildDocument::Detach()
{
    m_vazorDocument.Reset();
    ReleaseHostDocument();
    return S_OK;
}
