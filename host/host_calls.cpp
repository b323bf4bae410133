/*
 * Wraps the host's COM interfaces in plain functions that query for an interface, make the host
 * call and report failure as null, false, zero or a default where there is a result. The message
 * senders share one path: FilledPairMessage creates and fills a two-value message, then
 * PostMessageAbout attaches it to a document item, posts it and waits. The range, record and
 * channel readers go through IDataDocument, with ViewRecord choosing the record where a view is
 * involved. The registry, application object and object service come from the cached getters of
 * host_getters.
 */
#include "host/host_calls.h"

#include <algorithm>

#include "host/com_helpers.h"
#include "host/framework_interfaces.h"
#include "host/host_getters.h"
#include "host/host_view_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/vazor_interfaces.h"

namespace {

using MOX::Query;

// Null stands alike for a missing IDataDocument and for a failed GetItem. Resetting `item` drops
// whatever a failing call may have left in the out parameter; the same guard recurs below.
ComPtr<IUnknown> DocumentItem(IUnknown* document, LONG index, ULONG kind)
{
    ComPtr<IUnknown> item;
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    if (data && FAILED(data->GetItem(index, kind, item.ReleaseAndGetAddressOf()))) item = nullptr;
    return item;
}

// Asks the registry for an empty message of the class that GetMessageIdBase also uses, here with 1
// in place of 0. Null comes back when the registry is absent, the id is unknown or creation fails.
ComPtr<IUnknown> CreatePairMessage()
{
    ComPtr<IUnknown> message;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ULONG id = 0;
    if (registry == nullptr || !MsgIdClass<&HostMsgGUID_C3397303, 1>::TryGetMsgId(id))
        return message;
    if (FAILED(registry->CreateMessage(0, id, IID_IHostMessage,
                                       reinterpret_cast<void**>(message.ReleaseAndGetAddressOf()))))
        message = nullptr;
    return message;
}

// Sends the message about the document's item (first, second) and waits for the result of the
// service under `resultKey`.
bool PostMessageAbout(IUnknown* document, IUnknown* message, LONG first = 0, ULONG second = 0,
                      ULONG resultKey = MOX::GetMessageIdBase())
{
    const ComPtr<IUnknown> item = DocumentItem(document, first, second);
    const ComPtr<IDataSource> source = Query<IDataSource>(item.Get(), IID_IDataSource);
    // The message is set on the item before Post names that item. The test is for S_OK exactly, so
    // another success code such as S_FALSE also ends the call with false.
    if (!source || source->SetObject(message) != S_OK) return false;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return false;
    ComPtr<IResultService> results;
    if (registry->GetClassObject(resultKey, IID_IResultService,
                                 reinterpret_cast<void**>(results.ReleaseAndGetAddressOf())) != S_OK ||
        !results)
        return false;
    ComPtr<IUnknown> result;
    if (results->Post(item.Get(), message, 0, result.ReleaseAndGetAddressOf()) != S_OK) return false;
    // The service hands its result out as IUnknown and need not answer a query for IHostResult:
    // it is waited on as it was handed out.
    return result && static_cast<IHostResult*>(result.Get())->Wait(0, 0xFFFF) == S_OK;
}

// `set` writes the values through IValuePairMessage and returns an HRESULT; anything but S_OK
// discards the message, so callers get either a filled message or null and need no other test.
template <class Set>
ComPtr<IUnknown> FilledPairMessage(Set set)
{
    ComPtr<IUnknown> message = CreatePairMessage();
    const ComPtr<IValuePairMessage> pair =
        Query<IValuePairMessage>(message.Get(), IID_IValuePairMessage);
    if (!pair || set(pair.Get()) != S_OK) message = nullptr;
    return message;
}

// Takes the defaults of PostMessageAbout: item 0 of kind 0 and the result service under
// GetMessageIdBase(). That key is looked up at each call, after the message is known to exist.
template <class Set>
bool SendPairMessage(IUnknown* document, Set set)
{
    const ComPtr<IUnknown> message = FilledPairMessage(set);
    return message && PostMessageAbout(document, message.Get());
}

HRESULT SetStrings(IValuePairMessage* pair, const VSK::String& first, const VSK::String& second)
{
    // GetInterface is taken to return a reference for the caller, so Attach adopts it without
    // adding another; `a` and `b` release both after SetStrings has run.
    ComPtr<IVSKString> a, b;
    a.Attach(first.GetInterface());
    b.Attach(second.GetInterface());
    return pair->SetStrings(a.Get(), b.Get());
}

bool IsSet(const HostPosition& position)
{
    return position.record != NoPosition && position.tick != NoPosition;
}

// The record the view points at, or NoPosition.
LONG ViewRecord(IUnknown* document, IVazorDocument* view)
{
    ComPtr<IUnknown> object;
    if (FAILED(view->GetPart65(0, object.ReleaseAndGetAddressOf()))) return NoPosition;
    const ComPtr<IHostSelection> selection = Query<IHostSelection>(object.Get(), IID_IHostSelection);
    if (!selection) return NoPosition;
    HostPosition start{NoPosition, NoPosition}, end{NoPosition, NoPosition};
    // Only the start record is tested with the document, as a range of one record. A selection
    // from record 3 to record 7 gives 3 if the document accepts 3; otherwise the current position
    // decides, and that one is not tested.
    if (SUCCEEDED(selection->GetRegion(0, &start, &end)) && IsSet(start) && IsSet(end) &&
        MOX::IsHostRangeValid(document, start.record, start.record))
        return start.record;
    HostPosition current{NoPosition, NoPosition};
    if (SUCCEEDED(selection->GetPosition(&current)) && IsSet(current)) return current.record;
    return NoPosition;
}


using RangeGetter = HRESULT (IDataDocument::*)(ULONG, LONG, LONG, IUnknown**);

// `getter` chooses between two range getters of IDataDocument with the same signature; the call
// through the member pointer still dispatches virtually. Only the start changes on the retry, and
// the end is asked for again as it was.
bool ReadRange(IUnknown* document, LONG start, LONG end, HostRangeRecord* range,
               RangeGetter getter, LONG retryStart)
{
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    if (!data || range == nullptr) return false;
    ComPtr<IUnknown> object;
    if (FAILED((data.Get()->*getter)(HostRangeCode, start, end, object.ReleaseAndGetAddressOf())) &&
        FAILED((data.Get()->*getter)(HostRangeCode, retryStart, end, object.ReleaseAndGetAddressOf())))
        return false;
    const ComPtr<IHostRangeObject> reader = Query<IHostRangeObject>(object.Get(), IID_IHostRangeObject);
    return reader && SUCCEEDED(reader->Read(HostRangeCode, range));
}

}  // namespace

namespace MOX {

LONG MaxOfHostCounts(IUnknown* document)
{
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    LONG channels = 16, records = 16, others = 16;
    if (data) {
        // A failing call may have changed its variable, so 16 is put back. With 4 channels, 2
        // records and a failed GetCount the result is max(4, 2, 16) = 16; with counts of 4, 2 and
        // 1 it is 4, so 16 is no lower bound.
        if (FAILED(data->GetChannelCount(&channels))) channels = 16;
        if (FAILED(data->GetRecordCount(&records))) records = 16;
        if (FAILED(data->GetCount(0, &others))) others = 16;
    }
    return std::max({channels, records, others});
}

LONG QueryHostDataObject(IUnknown* document, IUnknown* source, LONG first, ULONG second,
                         IChannelItem** item)
{
    if (item == nullptr) return 0;
    *item = nullptr;
    // The document's item serves only as a condition; what goes out in *item is taken from
    // `source`.
    const ComPtr<IUnknown> documentItem = DocumentItem(document, first, second);
    const ComPtr<IDataSource> dataSource = Query<IDataSource>(source, IID_IDataSource);
    if (!documentItem || !dataSource) return 0;
    ComPtr<IUnknown> data;
    if (FAILED(dataSource->GetDataObject(data.ReleaseAndGetAddressOf()))) return 0;
    ComPtr<IChannelItem> channel = Query<IChannelItem>(data.Get(), IID_IChannelItem);
    if (!channel) return 0;
    *item = channel.Detach();
    return 1;
}

bool SendStringPairMessage(IUnknown* document, const VSK::String& first,
                           const VSK::String& second, LONG channel, ULONG secondWord)
{
    const ComPtr<IUnknown> message = FilledPairMessage(
        [&](IValuePairMessage* pair) { return SetStrings(pair, first, second); });
    return message && PostMessageAbout(document, message.Get(), channel, secondWord);
}

// Differs from SendStringPairMessage only in letting the caller name the result service.
bool SendDataMessageAndWait(IUnknown* target, ULONG resultKey, const VSK::String& firstText,
                            const VSK::String& secondText, LONG first, ULONG second)
{
    const ComPtr<IUnknown> message = FilledPairMessage(
        [&](IValuePairMessage* pair) { return SetStrings(pair, firstText, secondText); });
    return message && PostMessageAbout(target, message.Get(), first, second, resultKey);
}

bool SendValueMessage(IUnknown* document, double first, double second)
{
    return SendPairMessage(document,
                           [&](IValuePairMessage* pair) { return pair->SetNumbers(first, second); });
}

void SendObjectMessage(IUnknown* document, IUnknown* source, LONG index)
{
    const ComPtr<IUnknown> item = DocumentItem(document, index, 0);
    // Runs opposite to PostMessageAbout: here the document's item is the object handed over and
    // the source receives it. Nothing is posted or waited for.
    if (const ComPtr<IDataSource> target = Query<IDataSource>(source, IID_IDataSource))
        target->SetObject(item.Get());
}

bool GetHostRangeObject(IUnknown* document, LONG start, LONG end, HostRangeRecord* range)
{
    return ReadRange(document, start, end, range, &IDataDocument::GetRangeObject, 0x7FFFFFFE);
}

bool GetHostRangeObject2(IUnknown* document, LONG start, LONG end, HostRangeRecord* range)
{
    // The cast turns 0xFFFFFFFE into the LONG -2, so this retry starts from a negative value,
    // while GetHostRangeObject retries from 2147483646.
    return ReadRange(document, start, end, range, &IDataDocument::GetRangeObject2,
                     static_cast<LONG>(0xFFFFFFFE));
}

bool IsHostRangeValid(IUnknown* document, LONG start, LONG end)
{
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    if (!data) return false;
    ComPtr<IUnknown> object;
    // The object decides, not the HRESULT: the range is valid exactly when TestRange hands one
    // out. It is released on return, so the caller gets only the answer.
    data->TestRange(HostRangeCode, start, end, object.ReleaseAndGetAddressOf());
    return static_cast<bool>(object);
}

IHostObjectService* GetObjectService() { return GetHostObjectService(); }

ComPtr<IUnknown> CreateHostObject(ULONG a, ULONG b, ULONG c)
{
    ComPtr<IUnknown> object;
    IHostObjectService* service = GetHostObjectService();
    if (service != nullptr &&
        FAILED(service->CreateObject(a, b, c, 0, object.ReleaseAndGetAddressOf())))
        object = nullptr;
    return object;
}

LONG ShowErrorMessageBox(const VSK::String& text, const VSK::String& caption, HWND parent)
{
    const ComPtr<IMOXApplication> application =
        Query<IMOXApplication>(GetApplicationObject(), IID_IMOXApplication);
    if (!application) return 1;
    ComPtr<IVSKString> textValue, captionValue;
    textValue.Attach(text.GetInterface());
    captionValue.Attach(caption.GetInterface());
    // Starts at 1, so a call that succeeds without storing a button gives the same answer as a
    // missing application object or a failed call.
    LONG button = 1;
    if (FAILED(application->ShowMessageBox(parent, textValue.Get(), captionValue.Get(), 0x2010,
                                           &button)))
        return 1;
    return button;
}

void ShowTavrinHelp(IUnknown* application, const VSK::String& topic)
{
    static const VSK::String helpKey = L"TavrinHelp";
    const ComPtr<IMOXApplication> host = Query<IMOXApplication>(application, IID_IMOXApplication);
    if (!host) return;
    ComPtr<IVSKString> topicText, keyText;
    topicText.Attach(topic.GetInterface());
    keyText.Attach(helpKey.GetInterface());
    host->ShowHelp(topicText.Get(), keyText.Get());
}

namespace {

// Queries anew at each call and returns a counted reference, which the four functions below hold
// just for their `if` statement. They pass raw pointers on and take no ownership of the filter or
// handler.
ComPtr<IMOXApplication> Application()
{
    return Query<IMOXApplication>(GetApplicationObject(), IID_IMOXApplication);
}

}  // namespace

void AddMessageFilter(WTL::CMessageFilter* filter)
{
    if (const auto application = Application()) application->AddMessageFilter(filter);
}

void RemoveMessageFilter(WTL::CMessageFilter* filter)
{
    if (const auto application = Application()) application->RemoveMessageFilter(filter);
}

void AddIdleHandler(WTL::CIdleHandler* handler)
{
    if (const auto application = Application()) application->AddIdleHandler(handler);
}

void RemoveIdleHandler(WTL::CIdleHandler* handler)
{
    if (const auto application = Application()) application->RemoveIdleHandler(handler);
}

ULONG GetMessageIdBase()
{
    ULONG base = 0;
    MsgIdClass<&HostMsgGUID_C3397303, 0>::TryGetMsgId(base);
    return base;
}

}  // namespace MOX

namespace Tavrin {

// The range is half-open: endTick itself is not counted. For records 2 to 4 of lengths 100, 50 and
// 80, with startTick 30 and endTick 20, the sum is 100 - 30 = 70, then 50, then 20, giving 140.
ULONG CountTicksInRange(IUnknown* document, LONG channel, LONG startTick, LONG firstRecord,
                        LONG endTick, LONG lastRecord)
{
    if (firstRecord > lastRecord) return 0;
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    if (!data) return 0;
    ULONG total = 0;
    for (LONG index = firstRecord; index <= lastRecord; ++index) {
        ComPtr<IUnknown> record;
        LONG length = 0;
        if (FAILED(data->GetRecord(index, record.ReleaseAndGetAddressOf())) ||
            FAILED(data->GetTickCount(record.Get(), channel, TickCountCode, &length)))
            continue;
        // Must precede the clamps: std::clamp requires that its lower bound not exceed the upper
        // one, which a negative length would break.
        length = std::max(length, LONG{0});
        const LONG from = index == firstRecord ? std::clamp(startTick, LONG{0}, length) : 0;
        const LONG to = index == lastRecord ? std::clamp(endTick, LONG{0}, length) : length;
        // Reversed limits within one record, such as 30 to 20, add nothing; without the test the
        // negative difference would wrap in the unsigned total.
        if (to > from) total += static_cast<ULONG>(to - from);
    }
    return total;
}

bool IsChannelFlagged(IUnknown* collection, LONG index, bool strict)
{
    const ComPtr<IDataDocument> data = Query<IDataDocument>(collection, IID_IDataDocument);
    if (!data) return false;
    ComPtr<IUnknown> item;
    if (FAILED(data->GetItem(index, ChannelItemKind, item.ReleaseAndGetAddressOf()))) return false;
    const ComPtr<IChannelItem> channel = Query<IChannelItem>(item.Get(), IID_IChannelItem);
    if (!channel) return true;
    ULONG flags = 0;
    if (FAILED(channel->GetFlags(&flags))) return false;
    // Bit 31 is tested before `strict` is looked at. Flags of 0x40000000 give true when not strict
    // and false when strict; 0x80000000 gives true in both cases.
    if ((flags & 0x80000000u) != 0) return true;
    if (strict) return false;
    return (flags & 0x40000000u) != 0;
}

bool GetSelectedOrCurrentRecord(IUnknown* document, IUnknown* view, LONG channel,
                                IUnknown** channelObject)
{
    if (channelObject == nullptr) return false;
    *channelObject = nullptr;
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    const ComPtr<IVazorDocument> vazor = Query<IVazorDocument>(view, IID_IVazorDocument);
    if (!data || !vazor) return false;
    ComPtr<IUnknown> found;
    const LONG record = ViewRecord(document, vazor.Get());
    if (record != NoPosition &&
        FAILED(data->GetRangeObject(ChannelObjectCode, record, channel, found.ReleaseAndGetAddressOf())))
        found = nullptr;
    // Covers both a view without a usable record and a record without an object for this channel.
    // The view's own part is then asked by channel alone.
    if (!found) {
        ComPtr<IUnknown> part;
        if (SUCCEEDED(vazor->GetPart52(part.ReleaseAndGetAddressOf())))
            if (const auto source = Query<IHostChannelSource>(part.Get(), IID_IHostChannelSource))
                if (FAILED(source->GetChannelObject(channel, found.ReleaseAndGetAddressOf())))
                    found = nullptr;
    }
    *channelObject = found.Detach();
    return *channelObject != nullptr;
}

namespace {

// The unit text of a channel object.
bool UnitTextOf(IUnknown* object, LONG flag, VSK::String* text)
{
    const ComPtr<IHostChannelObject> channelObject = Query<IHostChannelObject>(object, IID_IHostChannelObject);
    ComPtr<IUnknown> units;
    if (!channelObject || FAILED(channelObject->GetUnits(units.ReleaseAndGetAddressOf()))) return false;
    // The BSTR is this function's to free once GetUnitText fills it, so it is freed after the copy
    // whatever the HRESULT; SysFreeString accepts null. A null BSTR with a success code becomes an
    // empty text.
    BSTR unitText = nullptr;
    const HRESULT result = channelObject->GetUnitText(units.Get(), flag, &unitText);
    if (SUCCEEDED(result)) *text = VSK::String(unitText != nullptr ? unitText : L"");
    SysFreeString(unitText);
    return SUCCEEDED(result);
}

}  // namespace

bool GetChannelUnitString(IUnknown* document, IUnknown* view, LONG channel, VSK::String* text,
                          LONG flag)
{
    if (text == nullptr) return false;
    ComPtr<IUnknown> object;
    if (!GetSelectedOrCurrentRecord(document, view, channel, object.ReleaseAndGetAddressOf()))
        return false;
    return UnitTextOf(object.Get(), flag, text);
}

bool GetRecordChannelUnitString(IUnknown* document, LONG record, LONG channel, VSK::String* text)
{
    if (text == nullptr) return false;
    const ComPtr<IDataDocument> data = Query<IDataDocument>(document, IID_IDataDocument);
    ComPtr<IUnknown> object;
    // There is no view to fall back on here, so a failed request for this record and channel ends
    // the call.
    if (!data || FAILED(data->GetRangeObject(ChannelObjectCode, record, channel, object.ReleaseAndGetAddressOf())))
        return false;
    return UnitTextOf(object.Get(), 0, text);
}

bool CallCalculationItem(IUnknown* item, LONG argument)
{
    ULONG key = 0;
    if (!MsgIdClass<&CalculationItemKeyGUID, 0>::TryGetMsgId(key)) return false;
    // The way to the calculation item leads over the owner: item, GetOwner, GetItemByKey,
    // ICalculationItem. `item` is only the starting point and is not passed to Calculate.
    const ComPtr<IHostOwnedItem> owned = Query<IHostOwnedItem>(item, IID_IHostOwnedItem);
    ComPtr<IUnknown> owner;
    if (!owned || FAILED(owned->GetOwner(owner.ReleaseAndGetAddressOf()))) return false;
    const ComPtr<IHostItemOwner> items = Query<IHostItemOwner>(owner.Get(), IID_IHostItemOwner);
    ComPtr<IUnknown> object;
    if (!items || FAILED(items->GetItemByKey(key, object.ReleaseAndGetAddressOf()))) return false;
    const ComPtr<ICalculationItem> calculation =
        Query<ICalculationItem>(object.Get(), IID_ICalculationItem);
    return calculation && SUCCEEDED(calculation->Calculate(argument));
}

}  // namespace Tavrin
