/*
 * Serves in-memory records and samples through the document and stream interfaces that the loop
 * data reads from. A channel is made by name first, because event records are filed under the
 * index of its reference. OpenChannel then finds the data by channel and record and hands out a
 * counted stream over its own copy, or starts an area calculation fed by such streams. A stream
 * deletes itself on its last Release, while the host is not counted and must outlive the area
 * streams, which write to its read counter.
 */
#include "document/loopdata/tests/event_host.h"

#include <algorithm>
#include <cstring>

#include "analysis/relation_class_objects.h"
#include "foundation/wide_string.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace loopdata_tests {
namespace {

constexpr std::uint32_t FirstReference = 0x10000;

// Whole records from the position up to the end tick.
class EventStream final : public IEnumEventEx {
public:
    // Moves to the first record at or after the start: with ticks 100, 200 and 300, a start of 150
    // begins at 200. Records must be in tick order, and their size must not be zero because Count
    // divides by it.
    EventStream(const RecordEvents& events, LONG start, int* reads = nullptr) : m_events(events), m_reads(reads)
    {
        while (m_next < Count() && TickAt(m_next) < start) ++m_next;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IEnumEventEx ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        if (m_reads != nullptr) ++*m_reads;
        ULONG written = 0;
        // A record at the end tick itself is left for a later fetch, and one that would not fit
        // whole is not begun: 600 bytes of buffer take two records of 280.
        while (m_next < Count() && TickAt(m_next) < end && (written + 1) * m_events.size <= bufferBytes) {
            std::memcpy(static_cast<std::byte*>(buffer) + written * m_events.size,
                        m_events.bytes.data() + m_next * m_events.size, m_events.size);
            ++written;
            ++m_next;
        }
        *count = written;
        // The fetch that gives the last record already answers S_FALSE, so a caller must use the
        // count before stopping on that result. Otherwise the position is the earlier of the end
        // and the next tick: with 300 next and an end of 250 it is 250, but a buffer filled before
        // 200 gives 200.
        const bool finished = m_next == Count();
        *position = finished ? CalcEndTick : std::min(end, TickAt(m_next));
        return finished ? S_FALSE : S_OK;
    }
    HRESULT Find(ULONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG* position) override
    {
        *position = m_next == Count() ? CalcEndTick : TickAt(m_next);
        return S_OK;
    }
    HRESULT Reserved1(ULONG, void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Clone(IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        *bytes = m_events.size;
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved2(void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetTimeBase(CalcStreamInfo*) override { return E_NOTIMPL; }

private:
    std::size_t Count() const { return m_events.bytes.size() / m_events.size; }
    LONG TickAt(std::size_t index) const
    {
        // The tick must be the first four bytes of a record. It is copied out because a record's
        // place in the byte buffer need not be aligned for an integer.
        std::int32_t tick = 0;
        std::memcpy(&tick, m_events.bytes.data() + index * m_events.size, sizeof tick);
        return tick;
    }

    // A copy, so an open stream keeps its records when a test replaces those of the host.
    const RecordEvents m_events;
    int* m_reads;
    std::size_t m_next = 0;
    // Starts at zero, so the creator must AddRef before handing the stream on; otherwise the first
    // Release would wrap the count and delete nothing.
    ULONG m_references = 0;
};

// Samples of a vector from a position on.
class SampleStream final : public IEnumFloatEx {
public:
    // The start is used directly as a sample index, and a negative one reads from the first
    // sample.
    SampleStream(const std::vector<float>& samples, LONG start)
        : m_samples(samples), m_next(static_cast<std::size_t>(std::max<LONG>(start, 0)))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IEnumFloatEx ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Clone(IEnumFloatEx**) override { return E_NOTIMPL; }
    HRESULT Skip(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG* position) override
    {
        *position = static_cast<LONG>(m_next);
        return S_OK;
    }
    HRESULT GetStatus(WORD*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(CalcStreamInfo*) override { return E_NOTIMPL; }
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override
    {
        // The count is cut to what is left: 10 asked with 4 left copies 4 and answers S_FALSE.
        // Asking for exactly those 4 answers S_OK, and the end shows only at the next call.
        const std::size_t n = std::min<std::size_t>(count, m_samples.size() - std::min(m_next, m_samples.size()));
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_next), n, buffer);
        m_next += n;
        *fetched = static_cast<ULONG>(n);
        return n == count ? S_OK : S_FALSE;
    }

private:
    const std::vector<float> m_samples;
    std::size_t m_next;
    ULONG m_references = 0;
};

}  // namespace

HRESULT EventHost::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    // The casts matter because the two interfaces lie at different addresses in the host. IUnknown
    // goes through IDocumentData each time, so callers comparing identities see one pointer.
    // AddRef is left out because the host's count is fixed.
    if (iid == IID_IUnknown || iid == IID_IDocumentData) *object = static_cast<IDocumentData*>(this);
    if (iid == IID_IHostSampling) *object = static_cast<IHostSampling*>(this);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT EventHost::CreateChannel(ULONG, WORD, const wchar_t* name, BSTR* createdName, CalcChannelRef* channel)
{
    // Asking for a name again gives its first reference and leaves the creation count alone. A
    // reference is 0x10000 plus the place in the list, so the third name gets 0x10002; removing or
    // reordering names would break references already given.
    auto found = std::ranges::find(m_names, name);
    if (found == m_names.end()) {
        m_names.emplace_back(name);
        ++creations;
        // The insertion may have moved the storage, so the earlier iterator can't be used.
        found = m_names.end() - 1;
    }
    *channel = {FirstReference + static_cast<std::uint32_t>(found - m_names.begin()), 0};
    if (createdName != nullptr) *createdName = SysAllocString(name);
    return S_OK;
}

HRESULT EventHost::GetChannelText(ULONG, CalcChannelRef channel, BSTR* text)
{
    // A channel without text is no failure: the caller gets S_OK with a null string.
    const auto found = texts.find(channel.index);
    *text = found != texts.end() ? SysAllocString(found->second.c_str()) : nullptr;
    return S_OK;
}

HRESULT EventHost::ResolveChannel(ULONG, const wchar_t* name, CalcChannelRef* channel)
{
    *channel = Channel(name);
    // An unknown name gives the default reference, which can't be mistaken for a made channel
    // because those start at 0x10000.
    return *channel != CalcChannelRef{} ? S_OK : E_INVALIDARG;
}

HRESULT EventHost::OpenChannel(ULONG, LONG channel, ULONG kind, LONG record, LONG start, LONG, IUnknown** stream)
{
    *stream = nullptr;
    // Samples are found under the plain channel number given to SetSamples, not under a reference
    // made by name.
    if (kind == CalcKindSampleSource) {
        const auto samples = m_samples.find({channel, record});
        if (samples == m_samples.end()) return E_INVALIDARG;
        *stream = new SampleStream(samples->second, start);
        (*stream)->AddRef();
        return S_OK;
    }
    // This test comes before the stored events, so records set on the served channel itself are
    // not reached. The start is not passed on: the calculation reads its record from tick 0.
    // Openings here and of samples leave the count of opens unchanged.
    if (!m_areas.first.empty() && static_cast<std::uint32_t>(channel) == Channel(m_areas.first).index)
        return OpenAreas(record, stream);
    const auto found = m_events.find({static_cast<std::uint32_t>(channel), record});
    if (found == m_events.end()) return E_INVALIDARG;
    ++opens;
    *stream = new EventStream(found->second, start);
    (*stream)->AddRef();
    return S_OK;
}

// Only the names are kept and they are looked up at each opening, so the channels may be made
// later. Another call replaces the pair.
void EventHost::ServeAreas(const std::wstring& area, const std::wstring& loops) { m_areas = {area, loops}; }

HRESULT EventHost::OpenAreas(LONG record, IUnknown** stream)
{
    const auto loops = m_events.find({Channel(m_areas.second).index, record});
    if (loops == m_events.end()) return E_INVALIDARG;
    ComPtr<IUnknown> sources[3];
    // A new stream has no references and Attach adds none, so the AddRef after it supplies the one
    // that the ComPtr releases.
    sources[0].Attach(static_cast<IEnumEventEx*>(new EventStream(loops->second, 0, &areaLoopReads)));
    sources[0]->AddRef();
    // Channel 0 feeds source 1 and channel 1 feeds source 2; a channel without samples for this
    // record leaves its source null.
    for (LONG channel : {0, 1})
        if (const auto samples = m_samples.find({channel, record}); samples != m_samples.end()) {
            sources[channel + 1].Attach(static_cast<IEnumFloatEx*>(new SampleStream(samples->second, 0)));
            sources[channel + 1]->AddRef();
        }
    ComPtr<ICalcEnum> areas;
    if (Tavrin::PvaCalcClass().CreateEnum(0, areas.ReleaseAndGetAddressOf()) != S_OK) return E_FAIL;
    IVSKString* settings = VSK::String(L"0\t0\t0\t0\t0\t0\t1\t0\t0\t0").GetInterface();
    ULONG kind = 0;
    areas->LoadSettings(settings, &kind);
    settings->Release();
    IUnknown* const given[3] = {sources[0].Get(), sources[1].Get(), sources[2].Get()};
    // The sampling state is taken when the calculation starts, so a test must set it before the
    // area channel is opened.
    if (FAILED(areas->Start(record, 3, given, nullptr, 0.001, sampling ? CalcStartOnline : 0))) return E_FAIL;
    *stream = areas.Detach();
    return S_OK;
}

CalcChannelRef EventHost::Channel(const std::wstring& name) const
{
    const auto found = std::ranges::find(m_names, name);
    if (found == m_names.end()) return {};
    return {FirstReference + static_cast<std::uint32_t>(found - m_names.begin()), 0};
}

void EventHost::SetLoops(const std::wstring& channel, LONG record, const std::vector<Tavrin::TavrinEvent>& loops)
{
    RecordEvents events{sizeof(Tavrin::TavrinEvent), std::vector<std::byte>(loops.size() * sizeof(Tavrin::TavrinEvent))};
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!loops.empty()) std::memcpy(events.bytes.data(), loops.data(), events.bytes.size());
    SetRecords(channel, record, std::move(events));
}

void EventHost::SetRecords(const std::wstring& channel, LONG record, RecordEvents events)
{
    // The channel must already be made, as its index is part of the key. Setting a record again
    // replaces it for later openings only.
    m_events[{Channel(channel).index, record}] = std::move(events);
}

void EventHost::SetSamples(LONG channel, LONG record, std::vector<float> samples)
{
    m_samples[{channel, record}] = std::move(samples);
}

Tavrin::TavrinEvent Loop(std::int32_t tick, std::int32_t state, double strokeWork)
{
    Tavrin::TavrinEvent event;
    // Fields not assigned below stay zero, so records differ only by the three arguments.
    std::memset(&event, 0, sizeof event);
    event.tick = tick;
    event.state = state;
    event.sw = strokeWork;
    event.hr = 600;
    return event;
}

}  // namespace loopdata_tests
