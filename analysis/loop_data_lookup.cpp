/*
 * Resolves a context number to a document through the class object registry, and a document to its
 * loop data through the child data container. Both lookups give null as soon as an interface, id
 * or object on the way is missing, so a caller has one result to test.
 */
#include "analysis/loop_data_lookup.h"

#include "host/com_helpers.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "kymora/services/document_calc.h"

namespace Tavrin {

ComPtr<IUnknown> FindContextDocument(ULONG context)
{
    ComPtr<IUnknown> document;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ComPtr<ICalcContexts> contexts;
    // The tests short-circuit, so GetDocument runs only on a contexts object that was really
    // obtained. A success code other than S_OK also counts as no document.
    if (registry == nullptr ||
        FAILED(registry->GetClassObject(CalcContextsKey, IID_ICalcContexts,
                                        reinterpret_cast<void**>(contexts.ReleaseAndGetAddressOf()))) ||
        !contexts || contexts->GetDocument(context, document.ReleaseAndGetAddressOf()) != S_OK)
        document = nullptr;
    return document;
}

ComPtr<ITavrinLoopData> FindLoopData(IUnknown* hostDocument)
{
    const ComPtr<IDocumentCalc> calc = MOX::Query<IDocumentCalc>(hostDocument, IID_IDocumentCalc);
    ComPtr<IChildDataContainer> container;
    ULONG typeId = 0;
    if (!calc || FAILED(calc->GetChildDataContainer(container.ReleaseAndGetAddressOf())) || !container ||
        !MsgIdClass<&TavrinDocumentGUID, MessageIndex::LoopDataType>::TryGetMsgId(typeId))
        return nullptr;
    ComPtr<IUnknown> data;
    if (container->GetChildData(0, typeId, data.ReleaseAndGetAddressOf()) != S_OK) return nullptr;
    return MOX::Query<ITavrinLoopData>(data.Get(), IID_ITavrinLoopData);
}

}  // namespace Tavrin
