#include "document/persist_settings.h"

#include "host/message_class_guids.h"

namespace Tavrin {

HRESULT TavrinDocument::PersistSettings::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IPersist) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IPersist*>(this);
    AddRef();
    return S_OK;
}

ULONG TavrinDocument::PersistSettings::AddRef() { return ++m_references; }

ULONG TavrinDocument::PersistSettings::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT TavrinDocument::PersistSettings::GetClassID(CLSID* classId)
{
    if (classId == nullptr) return E_POINTER;
    *classId = TavrinDocumentGUID;
    return S_OK;
}

}  // namespace Tavrin
