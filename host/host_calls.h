#pragma once

// Free functions through which the module's document, views, dialogs and self-tests reach
// host objects. None throws: failure shows in the result.

#include "foundation/wide_string.h"
#include "host/data_document_interfaces.h"
#include "platform/com/com_ptr.h"

namespace WTL {
class CMessageFilter;
class CIdleHandler;
}  // namespace WTL

namespace MOX {

// The largest of the data document's channel count, record count and count of kind 0; each is
// 16 for a null document or a count that cannot be read.
LONG MaxOfHostCounts(IUnknown* document);
// The data object of `source` as a channel item, when the document has the item `first`,
// `second`; 1 with one reference in *item, else 0.
LONG QueryHostDataObject(IUnknown* document, IUnknown* source, LONG first, ULONG second,
                         IChannelItem** item);
// Sends the host's generic two-value message about the document's item (channel, secondWord)
// and waits for its result; true only when every step succeeded. About a virtual channel's
// reference the host installs the first text as the channel's expression, and refuses (false)
// a text it cannot take.
bool SendStringPairMessage(IUnknown* document, const VSK::String& first,
                           const VSK::String& second, LONG channel = 0, ULONG secondWord = 0);
bool SendValueMessage(IUnknown* document, double first, double second);
// Sends the two texts as that message about the target's data item (first, second) and waits
// for the result of the result service registered under `resultKey` (the callers use
// GetMessageIdBase()); true only when every step succeeded.
bool SendDataMessageAndWait(IUnknown* target, ULONG resultKey, const VSK::String& firstText,
                            const VSK::String& secondText, LONG first, ULONG second);
// Hands the document's item `index` to the source; a missing interface skips the step.
void SendObjectMessage(IUnknown* document, IUnknown* source, LONG index);
// The range object of [start, end] read into *range; when the first request fails it is
// retried once with the start 0x7FFFFFFE. False when nothing could be read.
bool GetHostRangeObject(IUnknown* document, LONG start, LONG end, HostRangeRecord* range);
// The same through the second range getter, retried with 0xFFFFFFFE.
bool GetHostRangeObject2(IUnknown* document, LONG start, LONG end, HostRangeRecord* range);
// True when the document accepts the range.
bool IsHostRangeValid(IUnknown* document, LONG start, LONG end);
// The host's object service, fetched once.
IHostObjectService* GetObjectService();
ComPtr<IUnknown> CreateHostObject(ULONG a, ULONG b, ULONG c);
// The button pressed; 1 without a host application object.
LONG ShowErrorMessageBox(const VSK::String& text, const VSK::String& caption, HWND parent);
// The class id of the host's generic message class << 16 (0 while it is unknown).
ULONG GetMessageIdBase();
// Opens the module's help topic under its help key "TavrinHelp" through the host application
// object; nothing without one.
void ShowTavrinHelp(IUnknown* application, const VSK::String& topic);
// A filter of the host application's message loop, or an idle handler it runs: added and
// removed through the application object; nothing without one.
void AddMessageFilter(WTL::CMessageFilter* filter);
void RemoveMessageFilter(WTL::CMessageFilter* filter);
void AddIdleHandler(WTL::CIdleHandler* handler);
void RemoveIdleHandler(WTL::CIdleHandler* handler);

}  // namespace MOX

namespace Tavrin {

// Ticks of `channel` from (firstRecord, startTick) to (lastRecord, endTick): the whole of each
// record between, each record's share clamped at 0 and at its length. 0 when first > last; a
// null document or a record whose length cannot be read counts 0.
ULONG CountTicksInRange(IUnknown* document, LONG channel, LONG startTick, LONG firstRecord,
                        LONG endTick, LONG lastRecord);
// False without the collection interface; an item without flags counts (true); a failing flag
// read does not; bit 31 always counts, bit 30 only when not strict.
bool IsChannelFlagged(IUnknown* collection, LONG index, bool strict);
// The channel object of `channel` in the record the view points at: the start of its selection
// when both ends are set and the document accepts that record, else its current position; the
// view's own channel object when neither is usable or the record has none. False (null) for a
// null argument or when no object is found; one reference for the caller.
bool GetSelectedOrCurrentRecord(IUnknown* document, IUnknown* view, LONG channel,
                                IUnknown** channelObject);
// The unit text of that channel object into *text (left alone on failure; callers then show
// "V").
bool GetChannelUnitString(IUnknown* document, IUnknown* view, LONG channel, VSK::String* text,
                          LONG flag);
// The unit text of the channel object of (record, channel) of the host document; false (text
// left alone) when the host has no such object.
bool GetRecordChannelUnitString(IUnknown* document, LONG record, LONG channel, VSK::String* text);
// Calls the calculation item of the item's owner with `argument`; true when the call
// succeeds, false when an object is missing or the call fails.
bool CallCalculationItem(IUnknown* item, LONG argument);

}  // namespace Tavrin
