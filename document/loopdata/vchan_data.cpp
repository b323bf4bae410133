/*
 * Creates and feeds four calculated channels in the host document and reads their loop events back
 * by event or loop index. Expressions go out through SendExpression, which also drops what was
 * read under the old text. As the analysis runs, AddEvent, KeepAnalysisEvent and
 * KeepAnalysisRecordEnd build the event statistics and the kept records. ReadEvent then answers
 * from a kept record, from a cursor already open on the record, or from a newly opened stream, in
 * that order. The statistics translate indices, so reads fail until AddEvent has run.
 */
#include "document/loopdata/vchan_data.h"

#include <cstring>

#include "analysis/loop_analyzer.h"
#include "analysis/pva_calc.h"
#include "analysis/pva_event.h"
#include "analysis/record_tags.h"
#include "analysis/tavrin_event.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_calls.h"
#include "kymora/services/document_calc.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {

// Indexed by the VChan value, so the order here must follow the enumerators; CreateChannels walks
// the same four positions.
constexpr const wchar_t* ChannelNames[4] = {L"tavrin", L"pva", L"pvvolumewithoutvp", L"pveventwithoutvp"};
// The records a tag stands on: every record of the channel.
constexpr ULONG AllRecords = 0xC0000000;

std::uint64_t TagKey(const CalcChannelRef& channel)
{
    // The kind is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    // Kind 2 with index 5 gives 0x0000000200000005, so channels of different kinds cannot share a
    // key.
    return std::uint64_t{channel.kind} << 32 | channel.index;
}

std::wstring ChannelName(VChan which, bool echo)
{
    std::wstring name = ChannelNames[static_cast<int>(which)];
    return echo ? name + L"_echo" : name;
}

// The cursor slot of channels 0, 1 and 3.
std::size_t CursorOf(VChan which)
{
    // VolumeWithoutVp has no slot and would fall into slot 2 beside EventWithoutVp, so it must not
    // be passed here.
    return which == VChan::Analysis ? 0 : which == VChan::Pva ? 1 : 2;
}

}  // namespace

VChanData::VChanData(IUnknown* hostDocument, bool echo) : m_hostDocument(hostDocument), m_echo(echo) {}

// The expressions are copied together with the channels, because HoldsExpressionsGiven compares
// the two. Any nonzero installed state becomes -1, the value SetExpressions writes, so
// ResetChannels also acts on a copy.
VChanData::VChanData(const VChanData& other)
    : VChanDataInit(other),
      m_hostDocument(other.m_hostDocument),
      m_echo(other.m_echo),
      m_channels(other.m_channels),
      m_expressions(other.m_expressions),
      m_installed(other.m_installed != 0 ? -1 : 0)
{
}

void VChanData::CreateChannels(IUnknown* hostDocument)
{
    if (HasChannels()) return;
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(hostDocument, IID_IDocumentData);
    if (!data) return;
    for (int index = 0; index < 4; ++index) {
        const VChan which = static_cast<VChan>(index);
        BSTR text = nullptr;
        CalcChannelRef made;
        const std::wstring name = ChannelName(which, m_echo);
        // A channel that cannot be created leaves its slot in m_channels as it was, and the loop
        // goes on to the next one.
        if (SUCCEEDED(data->CreateChannel(0, 0, name.c_str(), &text, &made))) {
            m_channels[static_cast<std::size_t>(index)] = made;
            if (which == VChan::Analysis && text != nullptr) {
                data->SetChannelProperty(0, text, -1);
                data->SetChannelTitle(0, text, L"Tavrin");
            }
        }
        // Freed on success and failure alike; SysFreeString accepts null.
        SysFreeString(text);
    }
}

// Asks the host for the text of each channel and discards it. m_channels and the stored
// expressions do not change.
void VChanData::UnbindChannels(IUnknown* hostDocument)
{
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(hostDocument, IID_IDocumentData);
    if (!data) return;
    for (const CalcChannelRef& channel : m_channels) {
        BSTR text = nullptr;
        data->GetChannelText(0, channel, &text);
        SysFreeString(text);
    }
}

bool VChanData::SendExpression(VChan which, const VSK::String& expression)
{
    // Events read so far belong to the old expression, so they go before the text changes.
    ForgetReadEvents(which);
    const CalcChannelRef& channel = Channel(which);
    // What the host holds is compared with this text before the channel's records are reused.
    m_expressions[static_cast<std::size_t>(which)] = expression.CStr();
    // The text is stored above whatever this returns. If the host did not take it and holds
    // another text, HoldsExpressionsGiven sees the difference and kept records are not reused.
    return MOX::SendStringPairMessage(m_hostDocument, expression, VSK::String(),
                                      static_cast<LONG>(channel.index), channel.kind);
}

bool VChanData::SetExpressions(const VSK::String& analysisExpression, const VSK::String& volumeExpression,
                               const VSK::String& eventExpression)
{
    // Set before the first send, so ResetChannels still does its work when the analysis expression
    // fails to go out.
    m_installed = -1;
    // Only the analysis expression decides the result. When it fails the other two are not sent,
    // and their own failures are not reported.
    if (!SendExpression(VChan::Analysis, analysisExpression)) return false;
    SetVolumeWithoutVpExpression(volumeExpression);
    SetEventWithoutVpExpression(eventExpression);
    return true;
}

void VChanData::SetPvaExpression(const VSK::String& expression)
{
    // An empty expression is sent here too, unlike in the two setters below, where empty leaves
    // the channel with its present text.
    if (HasChannels()) SendExpression(VChan::Pva, expression);
}

void VChanData::SetVolumeWithoutVpExpression(const VSK::String& expression)
{
    if (!expression.IsEmpty()) SendExpression(VChan::VolumeWithoutVp, expression);
}

void VChanData::SetEventWithoutVpExpression(const VSK::String& expression)
{
    if (!expression.IsEmpty()) SendExpression(VChan::EventWithoutVp, expression);
}

bool VChanData::ResetChannels(IUnknown* hostObject, LONG channel)
{
    // Makes a second reset in a row a no-op that returns false, until SetExpressions runs again.
    if (m_installed == 0) return false;
    const std::uint64_t key = TagKey(Channel(VChan::Analysis));
    if (HasRecordTag(hostObject, channel, key)) RemoveRecordTag(hostObject, channel, key);
    // Stays null when the host object offers no calculation interface. The sources are then
    // skipped, but the installed state and the caches are still cleared.
    ComPtr<IChannelContainer> container;
    if (const ComPtr<IDocumentCalc> calc = MOX::Query<IDocumentCalc>(hostObject, IID_IDocumentCalc))
        calc->GetChannelContainer(container.ReleaseAndGetAddressOf());
    for (const VChan which : {VChan::Analysis, VChan::VolumeWithoutVp, VChan::EventWithoutVp, VChan::Pva}) {
        ComPtr<IUnknown> found;
        if (!container || FAILED(container->FindChannel(Channel(which), found.ReleaseAndGetAddressOf())))
            continue;
        if (const ComPtr<IDataSource> source = MOX::Query<IDataSource>(found.Get(), IID_IDataSource)) source->Reset();
    }
    m_installed = 0;
    ResetCaches();
    return true;
}

void VChanData::BindToChannel(IUnknown* hostDocument, LONG newChannel, LONG oldChannel, bool show)
{
    const std::uint64_t key = TagKey(Channel(VChan::Analysis));
    // An old channel of -1 means there is none. The tag comes off even when show is false, which
    // is how a channel is released without binding another.
    if (oldChannel != -1 && HasRecordTag(hostDocument, oldChannel, key))
        RemoveRecordTag(hostDocument, oldChannel, key);
    if (!show || !HasChannels()) return;
    if (const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(hostDocument, IID_IDocumentData)) {
        // Carries the same key that HasRecordTag and RemoveRecordTag are given, so a later rebind
        // or reset can find this tag.
        const CalcChannelItem tag{key, 4, RecordTagType, 0};
        data->AddItem(0, newChannel, AllRecords, &tag);
    }
}

// Each output pointer may be null. Without a document interface the text outputs keep their old
// contents, and a channel without text gives an empty string. The result tells whether the
// channels exist, not whether the texts were read.
bool VChanData::GetSourceChannelInfo(CalcChannelRef* analysis, VSK::String* analysisText, CalcChannelRef* pva,
                                     VSK::String* pvaText)
{
    if (analysis != nullptr) *analysis = Channel(VChan::Analysis);
    if (pva != nullptr) *pva = Channel(VChan::Pva);
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
    const auto read = [&](VChan which, VSK::String* text) {
        if (text == nullptr || !data) return;
        BSTR value = nullptr;
        data->GetChannelText(0, Channel(which), &value);
        *text = VSK::String(value != nullptr ? value : L"");
        SysFreeString(value);
    };
    read(VChan::Analysis, analysisText);
    read(VChan::Pva, pvaText);
    return HasChannels();
}

void VChanData::AddEvent(LONG record, std::uint32_t state)
{
    if (m_eventStats == nullptr) {
        auto stats = std::make_unique<EventStats>();
        // m_eventStats is a plain pointer to the object m_stats owns. Moving the unique_ptr leaves
        // the object in place, so the pointer stays valid until ResetCaches clears both.
        m_eventStats = stats.get();
        m_stats = std::move(stats);
    }
    m_eventStats->AddEvent(record, state);
}

void VChanData::KeepAnalysisEvent(const TavrinEvent& event)
{
    if (m_eventStats == nullptr || m_eventStats->TotalEvents() == 0) return;
    // Files the record under the newest event, so AddEvent must already have counted it: with
    // seven events counted, the key is 6. Called before AddEvent, it would overwrite the previous
    // event's place.
    Kept(VChan::Analysis).Keep(static_cast<LONG>(m_eventStats->TotalEvents() - 1), &event, sizeof event);
}

void VChanData::KeepAnalysisRecordEnd(LONG record, const EventStreamTraits& traits)
{
    // Marks the record as completely kept, which KeptWholeRecord requires before its loops are
    // reused.
    m_wholeRecords[record] = traits;
    // SharesAnalysisLoops may have answered no for this record while it was incomplete, so the
    // remembered answer is dropped.
    m_sharesAskedRecord = -2;
}

void VChanData::ResetCaches()
{
    m_stats.reset();
    m_eventStats = nullptr;
    // A change of the analysis channel clears all three cursors and their kept records, whose
    // event indices came from the statistics just dropped.
    ForgetReadEvents(VChan::Analysis);
}

void VChanData::ForgetReadEvents(VChan changed)
{
    // The area channel reads the analysis channel's loops; the event channel without the
    // parallel volume reads the volume channel without it.
    for (const VChan which : {VChan::Analysis, VChan::Pva, VChan::EventWithoutVp}) {
        // Analysis clears all three slots, VolumeWithoutVp clears the EventWithoutVp slot, and the
        // other two channels clear just their own.
        const bool reads = which == changed || changed == VChan::Analysis ||
                           (changed == VChan::VolumeWithoutVp && which == VChan::EventWithoutVp);
        if (!reads) continue;
        EventCursor& cursor = m_cursors[CursorOf(which)];
        cursor.iterator.reset();
        // With -2 the next index expected is -1, which ReadEvent rejects beforehand. The
        // sequential branch therefore cannot be taken while the iterator is empty.
        cursor.cachedIndex = -2;
        cursor.cachedRecord = -2;
        // The pointer is dropped rather than the cache emptied, so another holder of the shared
        // pointer keeps its records. Kept makes a new cache on the next use.
        m_records[CursorOf(which)].reset();
    }
    if (changed == VChan::Analysis) m_wholeRecords.clear();
    m_sharesAskedRecord = -2;
}

EventRecordCache& VChanData::Kept(VChan which)
{
    std::shared_ptr<EventRecordCache>& kept = m_records[CursorOf(which)];
    if (!kept) kept = std::make_shared<EventRecordCache>();
    return *kept;
}

// Tells whether kept records still match the host: each given channel must hold exactly the text
// last sent, and a missing or empty text counts as a mismatch. The name must also resolve to this
// object's own channel, because expressions refer to channels by name.
bool VChanData::HoldsExpressionsGiven(std::initializer_list<VChan> given, VChan named)
{
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
    if (!data) return false;
    for (const VChan which : given) {
        const std::wstring& expression = m_expressions[static_cast<std::size_t>(which)];
        BSTR text = nullptr;
        const bool same = SUCCEEDED(data->GetChannelText(0, Channel(which), &text)) && text != nullptr &&
                          !expression.empty() && expression == text;
        SysFreeString(text);
        if (!same) return false;
    }
    CalcChannelRef resolved;
    return SUCCEEDED(data->ResolveChannel(0, ChannelName(named, false).c_str(), &resolved)) &&
           resolved == Channel(named);
}

const EventStreamTraits* VChanData::KeptWholeRecord(LONG record, std::initializer_list<VChan> given, VChan named)
{
    const auto whole = m_wholeRecords.find(record);
    // The local tests come first, so the host is asked only when there is something to reuse. The
    // record bound also covers the lookup in the statistics that LendKeptLoops makes next.
    if (m_echo || whole == m_wholeRecords.end() || m_eventStats == nullptr || record >= m_eventStats->RecordCount() ||
        !HoldsExpressionsGiven(given, named))
        return nullptr;
    // Points into m_wholeRecords, so it must not be held across a ForgetReadEvents for the
    // analysis channel.
    return &whole->second;
}

void VChanData::LendKeptLoops(IUnknown* stream, LONG record)
{
    const EventStreamTraits* traits = KeptWholeRecord(record, {VChan::Analysis, VChan::Pva}, VChan::Analysis);
    if (traits == nullptr) return;
    const EventStats::RecordStats& stats = m_eventStats->Record(record);
    // The kept events of one record form a contiguous run: a first index of 12 and a count of 5
    // cover events 12 to 16.
    const ComPtr<IEnumEventEx> loops = KeptEventStream::Create(m_records[CursorOf(VChan::Analysis)],
                                                               stats.firstEventIndex, stats.eventCount, *traits);
    if (loops) LendLoopsToAreaCalculation(stream, loops.Get());
}

bool VChanData::SharesAnalysisLoops(LONG eventIndex)
{
    if (m_eventStats == nullptr || eventIndex < 0 ||
        static_cast<std::uint32_t>(eventIndex) >= m_eventStats->TotalEvents())
        return false;
    LONG offset = 0;
    const LONG record = m_eventStats->RecordOfEvent(eventIndex, &offset);
    if (record == m_sharesAskedRecord) return m_sharesAnalysisLoops;
    // The record is noted with the answer no before the checks, so each early return below is
    // remembered as well and the host is not asked again for every event of the record.
    m_sharesAskedRecord = record;
    m_sharesAnalysisLoops = false;
    LONG sampling = 0;
    const ComPtr<IHostSampling> host = MOX::Query<IHostSampling>(m_hostDocument, IID_IHostSampling);
    if ((host && SUCCEEDED(host->GetSamplingState(0, -1, &sampling)) && sampling != 0) ||
        KeptWholeRecord(record, {VChan::Analysis, VChan::VolumeWithoutVp, VChan::EventWithoutVp},
                        VChan::VolumeWithoutVp) == nullptr)
        return false;
    // The event analyzer reads the volume channel by name; in its place the volume channel's own
    // expression must make it the analysis expression, which it does only when that is the
    // plain channel the analysis reads.
    std::wstring analyzer = m_expressions[static_cast<std::size_t>(VChan::EventWithoutVp)];
    const std::wstring volume = ChannelName(VChan::VolumeWithoutVp, false);
    const std::size_t at = analyzer.find(volume);
    if (at == std::wstring::npos) return false;
    // If the analyzer text is "f(pvvolumewithoutvp)" and the volume text is "x", this gives
    // "f(x)", which must equal the analysis expression character for character. Only the first
    // occurrence of the name is replaced.
    analyzer.replace(at, volume.size(), m_expressions[static_cast<std::size_t>(VChan::VolumeWithoutVp)]);
    m_sharesAnalysisLoops = analyzer == m_expressions[static_cast<std::size_t>(VChan::Analysis)];
    return m_sharesAnalysisLoops;
}

LONG VChanData::EventIndexOfLoop(LONG loopIndex) const
{
    // The -1 can be passed on unchecked, because ReadEvent and SharesAnalysisLoops both refuse
    // negative indices.
    if (m_eventStats == nullptr || loopIndex < 0 ||
        static_cast<std::uint32_t>(loopIndex) >= m_eventStats->TotalLoops())
        return -1;
    return m_eventStats->LoopToEventIndex(loopIndex);
}

bool VChanData::ReadEvent(VChan which, LONG eventIndex, void* record, std::size_t bytes, LONG* recordIndex)
{
    // The conversions answer record 0 for an index past the last event: such an index reads
    // nothing rather than an event of the first record.
    if (m_eventStats == nullptr || eventIndex < 0 ||
        static_cast<std::uint32_t>(eventIndex) >= m_eventStats->TotalEvents())
        return false;
    LONG offset = 0;
    const LONG r = m_eventStats->RecordOfEvent(eventIndex, &offset);
    // A hit leaves the cursor where it stood, so a later miss may have to reopen the stream even
    // though the caller is reading in order.
    if (const auto& kept = m_records[CursorOf(which)]; kept && kept->Find(eventIndex, record, bytes)) {
        if (recordIndex != nullptr) *recordIndex = r;
        return true;
    }
    EventCursor& cursor = m_cursors[CursorOf(which)];
    // Reading forward in one record costs one step: after event 6, event 7 just advances. Event 9
    // or a step back reopens the stream, and repeating event 6 moves nothing.
    if (r == cursor.cachedRecord && eventIndex == cursor.cachedIndex + 1) {
        cursor.iterator->Advance();
        cursor.cachedIndex = eventIndex;
    } else if (r != cursor.cachedRecord || eventIndex != cursor.cachedIndex) {
        // Invalidated before the open, so a failed open cannot leave the cursor claiming a
        // position it no longer has.
        cursor.cachedIndex = cursor.cachedRecord = -2;
        const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
        ComPtr<IUnknown> stream;
        const CalcChannelRef& channel = Channel(which);
        if (!data || FAILED(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindEventSource,
                                              r, 0, CalcEndTick, stream.ReleaseAndGetAddressOf())) ||
            !stream)
            return false;
        // Lending the loops and sparing the tau fits both come before Refill, so they are in place
        // before the first event is pulled.
        if (which == VChan::Pva) LendKeptLoops(stream.Get(), r);
        // The loops without the parallel volume are read for their volumes alone.
        if (which == VChan::EventWithoutVp) SpareTauFits(stream.Get());
        cursor.iterator.emplace();
        cursor.iterator->Attach(stream.Get());
        cursor.iterator->Refill();
        // The offset is the event's place within its record: if the record starts at event 12,
        // event 15 needs three steps. The loop stops early if the stream ends first.
        for (LONG skipped = 0; skipped < offset && cursor.iterator->Current() != nullptr; ++skipped)
            cursor.iterator->Advance();
        cursor.cachedIndex = eventIndex;
        cursor.cachedRecord = r;
    }
    const std::byte* current = cursor.iterator->Current();
    // Rejects a stream that ended early and records shorter than the caller's structure, which the
    // copy would otherwise read past.
    if (current == nullptr || cursor.iterator->RecordSize() < bytes) return false;
    std::memcpy(record, current, bytes);
    Kept(which).Keep(eventIndex, record, bytes);
    if (recordIndex != nullptr) *recordIndex = r;
    return true;
}

bool VChanData::ReadLoopEvent(VChan which, LONG eventIndex, TavrinEvent* event, LONG* record)
{
    if (!ReadEvent(which, eventIndex, event, sizeof *event, record)) return false;
    // Exclusion is kept in the statistics, not in the stored record. It is laid over the caller's
    // copy after the record was kept, so the cached one retains its own state.
    if (m_eventStats->GetEventState(static_cast<std::uint32_t>(eventIndex)) == static_cast<std::uint32_t>(LoopExcluded))
        event->state = LoopExcluded;
    return true;
}

bool VChanData::FindLoopEventByEventIndex(LONG eventIndex, TavrinEvent* event)
{
    return ReadLoopEvent(VChan::Analysis, eventIndex, event, nullptr);
}

bool VChanData::FindLoopEventAt(LONG loopIndex, TavrinEvent* event, LONG* record)
{
    return ReadLoopEvent(VChan::Analysis, EventIndexOfLoop(loopIndex), event, record);
}

bool VChanData::FindPvaEventByEventIndex(LONG eventIndex, PVAEvent* event)
{
    return ReadEvent(VChan::Pva, eventIndex, event, sizeof *event, nullptr);
}

bool VChanData::FindPvaEventAt(LONG loopIndex, PVAEvent* event)
{
    return ReadEvent(VChan::Pva, EventIndexOfLoop(loopIndex), event, sizeof *event, nullptr);
}

bool VChanData::ReadVpLoopEvent(LONG eventIndex, TavrinEvent* event)
{
    // When both channels would give the same loops, the analysis records serve and the other
    // channel is not opened.
    if (!SharesAnalysisLoops(eventIndex)) return ReadLoopEvent(VChan::EventWithoutVp, eventIndex, event, nullptr);
    if (!ReadLoopEvent(VChan::Analysis, eventIndex, event, nullptr)) return false;
    // As that channel's analyzer, which fits no tau, gives it; a terminal record has no values.
    if (event->state != LoopTerminal) event->tau = UnsetValue;
    return true;
}

bool VChanData::FindVpEventByEventIndex(LONG eventIndex, TavrinEvent* event)
{
    return ReadVpLoopEvent(eventIndex, event);
}

bool VChanData::FindVpEventAt(LONG loopIndex, TavrinEvent* event)
{
    return ReadVpLoopEvent(EventIndexOfLoop(loopIndex), event);
}

std::pair<LONG, LONG> VChanData::GetLoopPosition(LONG loopIndex)
{
    TavrinEvent event;
    LONG record = 0;
    if (!FindLoopEventAt(loopIndex, &event, &record)) return {NoPosition, NoPosition};
    return {event.tick, record};
}

// Scans the record's analysis events from the start and returns the event index of the first whose
// tick equals the position: in a record starting at event 12, a match on the third event gives 14.
// It opens a stream of its own, so the cursors of ReadEvent keep their places.
LONG VChanData::FindLoopIndexByPosition(LONG position, LONG record)
{
    if (m_eventStats == nullptr) return -1;
    const LONG first = m_eventStats->FirstEventIndexOf(record);
    if (first < 0) return -1;
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
    ComPtr<IUnknown> stream;
    const CalcChannelRef& channel = Channel(VChan::Analysis);
    if (!data || FAILED(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindEventSource, record,
                                          0, CalcEndTick, stream.ReleaseAndGetAddressOf())) ||
        !stream)
        return -1;
    EventCursor::Iterator events;
    events.Attach(stream.Get());
    LONG index = first;
    if (events.RecordSize() < sizeof(std::int32_t)) return -1;
    for (bool more = events.Refill(); more; more = events.Advance(), ++index) {
        std::int32_t tick = 0;
        // Relies on the tick being the first four bytes of each event; the size check above
        // ensures they are there.
        std::memcpy(&tick, events.Current(), sizeof tick);
        if (tick == position) return index;
    }
    return -1;
}

}  // namespace Tavrin
