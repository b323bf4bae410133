/*
 * Follows a chain from the object to its window service, to the host document, to what that
 * document keeps under the manager's key, and stops at the first link that is missing.
 */
#include "document/analysis_manager_client.h"

#include "host/com_helpers.h"
#include "host/document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"

namespace Tavrin {

HRESULT GetAnalysisManagerClient(IUnknown* object, IAnalysisManager** manager)
{
    if (manager == nullptr) return E_POINTER;
    *manager = nullptr;
    if (object == nullptr) return E_POINTER;
    const auto windows = MOX::Query<IMOXWindowService>(object, IID_IMOXWindowService);
    ComPtr<IHostDocumentObject> target;
    if (!windows || FAILED(windows->GetHostDocument(target.ReleaseAndGetAddressOf())) || !target) return E_FAIL;
    ULONG key = 0;
    if (!MsgIdClass<&AnalysisManagerKeyGUID, 0>::TryGetMsgId(key)) return E_FAIL;
    ComPtr<IUnknown> reply;
    if (FAILED(target->GetKeyedObject(key, 0, reply.ReleaseAndGetAddressOf())) || !reply) return E_FAIL;
    // The smart pointer gives up its reference on return, so the raw pointer handed out needs the
    // AddRef below.
    const auto found = MOX::Query<IAnalysisManager>(reply.Get(), IID_IAnalysisManager);
    if (!found) return E_FAIL;
    *manager = found.Get();
    (*manager)->AddRef();
    return S_OK;
}

}  // namespace Tavrin
