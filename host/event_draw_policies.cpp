/*
 * Picks the colour of an event's mark and builds its tooltip text. The tooltip of a loop event
 * needs a loop number, which FindLoopIndex looks up by going from the host document to its child
 * data container and on to the module's loop data. Each step needs the result of the one before,
 * and a failure ends the lookup with -1 instead of an error.
 */
#include "host/event_draw_policies.h"

#include "foundation/string_streams.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/vazor_interfaces.h"
#include "kymora/services/document_calc.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

DWORD TavrinEventDrawPolicy::Colour(const TavrinEvent& event)
{
    switch (event.state) {
    case LoopTerminal: return 0x808080;
    case LoopExcluded: return 0x404040;
    default: return 0x00FF00;
    }
}

VSK::String TavrinEventDrawPolicy::Tooltip(IUnknown* hostDocument, LONG record,
                                           const TavrinEvent& event)
{
    VSK::OStringStream text;
    if (event.state == LoopTerminal) {
        text << L"Last in block.";
    } else {
        // Index 4 is shown as loop 5, and the failure value -1 becomes 0.
        text << L"Tavrin: " << FindLoopIndex(hostDocument, event.tick, record) + 1
             << (event.state == LoopExcluded ? L", Excluded." : L";");
    }
    text << L" Value = " << event.value;
    // The period is 60 seconds divided by hr: 75 gives 0.8 s.
    if (event.state != LoopTerminal) text << L"; Period = " << 60.0 / event.hr << L" s";
    return text.Str();
}

VSK::String TavrinEdpEventDrawPolicy::Tooltip(IUnknown*, LONG, const TavrinEdpEvent&)
{
    static const VSK::String text(L"EDP Event");
    return text;
}

LONG FindLoopIndex(IUnknown* hostDocument, LONG position, LONG record)
{
    if (hostDocument == nullptr) return -1;
    ComPtr<IDocumentCalc> document;
    if (FAILED(hostDocument->QueryInterface(
            IID_IDocumentCalc, reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()))) ||
        !document)
        return -1;
    ComPtr<IChildDataContainer> container;
    if (FAILED(document->GetChildDataContainer(container.ReleaseAndGetAddressOf())) || !container)
        return -1;
    ULONG loopDataType = 0;
    if (!MsgIdClass<&TavrinDocumentGUID, MessageIndex::LoopDataType>::TryGetMsgId(loopDataType))
        return -1;
    ComPtr<IUnknown> data;
    // Compared with S_OK rather than tested with FAILED, so S_FALSE also counts as no data.
    if (container->GetChildData(0, loopDataType, data.ReleaseAndGetAddressOf()) != S_OK || !data)
        return -1;
    ComPtr<ITavrinLoopData> loops;
    if (FAILED(data->QueryInterface(IID_ITavrinLoopData,
                                    reinterpret_cast<void**>(loops.ReleaseAndGetAddressOf()))) ||
        !loops)
        return -1;
    const LONG index = loops->FindLoopIndexByPosition(position, record);
    // A negative index means the position was not found, so it is not passed on to
    // EventToLoopIndex.
    return index < 0 ? -1 : loops->EventToLoopIndex(index);
}

}  // namespace Tavrin
