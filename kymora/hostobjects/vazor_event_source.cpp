/*
 * Reads the events of one channel through a cursor. move_to() sets the cursor, the position calls
 * answer for the event under it, and GetEventWords and GetTypeText work without it. The event list
 * is fetched anew on each call, so the cursor is checked against its present size every time.
 */
#include "kymora/hostobjects/vazor_event_source.h"

#include "foundation/wide_string.h"
#include "kymora/document.h"
#include "kymora/hostobjects/event_types.h"

namespace kymora::hostobjects {
namespace {

// The only flags value that GetTypeText accepts.
constexpr ULONG DisplayText = 0xC0000000;

}  // namespace

VazorEventSource::VazorEventSource(const Document& document, std::size_t channel)
    : document_(document), channel_(channel)
{
}

// An index past the end leaves the cursor where it was.
bool VazorEventSource::move_to(std::size_t index)
{
    if (index >= document_.channel(channel_).events().size()) return false;
    current_ = index;
    return true;
}

HRESULT VazorEventSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IVazorEventSource) return E_NOINTERFACE;
    *object = static_cast<IVazorEventSource*>(this);
    AddRef();
    return S_OK;
}

HRESULT VazorEventSource::GetCurrentTick(LONG* tick)
{
    if (tick == nullptr) return E_POINTER;
    const auto events = document_.channel(channel_).events();
    if (current_ >= events.size()) return E_FAIL;
    *tick = events[current_].position.tick;
    return S_OK;
}

// Gives the ticks of all records before the event's own, not the event's tick. With records of
// 1005, 0 and 20 ticks, an event in record 2 gives 1005.
HRESULT VazorEventSource::GetCurrentOffset(LONG* offset)
{
    if (offset == nullptr) return E_POINTER;
    const auto events = document_.channel(channel_).events();
    if (current_ >= events.size()) return E_FAIL;
    std::int64_t ticks = 0;
    for (std::int32_t record = 0; record < events[current_].position.record; ++record)
        ticks += document_.record_length(static_cast<std::size_t>(record));
    *offset = static_cast<LONG>(ticks);
    return S_OK;
}

// Counts from the start of the event's record, while GetPosition64 counts from the start of the
// document.
HRESULT VazorEventSource::GetPosition(LONG* position) { return GetCurrentTick(position); }

HRESULT VazorEventSource::GetPosition64(LONGLONG* position)
{
    if (position == nullptr) return E_POINTER;
    LONG offset = 0;
    LONG tick = 0;
    if (GetCurrentOffset(&offset) != S_OK || GetCurrentTick(&tick) != S_OK) return E_FAIL;
    *position = LONGLONG{offset} + tick;
    return S_OK;
}

HRESULT VazorEventSource::GetTypeText(ULONG flags, ULONG typeKey, IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    if (flags != DisplayText) return E_INVALIDARG;
    const auto name = event_type_name(typeKey);
    // An unknown key is no error: the text stays null and S_FALSE says so.
    if (!name) return S_FALSE;
    *text = VSK::String(name->c_str()).GetInterface();
    return S_OK;
}

// `index` counts only the events of the given record. With events in records 0, 2 and 2, record 2
// and index 1 give the third event. If there is none, both outputs stay as they were.
HRESULT VazorEventSource::GetEventWords(ULONG record, ULONG index, ULONG* value, ULONG* showText)
{
    if (value == nullptr || showText == nullptr) return E_POINTER;
    std::size_t seen = 0;
    for (const Event& event : document_.channel(channel_).events()) {
        if (event.position.record != static_cast<std::int32_t>(record)) continue;
        // Compared before it is incremented, so the first event of the record has index 0.
        if (seen++ == index) {
            *value = static_cast<ULONG>(event.position.tick);
            *showText = 0;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

}  // namespace kymora::hostobjects
