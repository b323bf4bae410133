#pragma once

// One set of the module's four virtual channels in the host document: their names and
// creation, their expressions, the loop marks they put on a host channel, their reset, and
// random access by index to their event records through cached event cursors, each record kept
// once read. The event statistics (EventStats) count the events of channel 0 as the analysis
// reads them.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analysis/const_event_iter.h"
#include "document/loopdata/event_record_cache.h"
#include "document/loopdata/event_stats.h"
#include "document/loopdata/kept_event_stream.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {

struct TavrinEvent;
struct PVAEvent;

// Indices of the four channels of a set.
enum class VChan : int { Analysis = 0, Pva = 1, VolumeWithoutVp = 2, EventWithoutVp = 3 };

// A cursor over the events of one channel, one record at a time: the host's enumerator of the
// record with a buffer of eight events, and the event index and record it stands at (-2: none).
struct EventCursor {
    using Iterator = VSKEvent::ConstEventIterBase<IEnumEventEx, std::byte, VSKEvent::DynamicStoragePolicy,
                                                  VSKEvent::PODEventBufferSizePolicy, 8>;
    // None until a record is opened.
    std::optional<Iterator> iterator;
    LONG cachedIndex = -2;
    LONG cachedRecord = -2;
};

class VChanDataInit {
protected:
    VChanDataInit() = default;
    VChanDataInit(const VChanDataInit&) {}

    std::unique_ptr<EventStatsBase> m_stats;
    EventStats* m_eventStats = nullptr;
    // Of channels 0, 1 and 3.
    std::array<EventCursor, 3> m_cursors;
    // The records read through those cursors or given by the analysis, until the events are
    // counted again or an expression changes; then let go, not cleared, as a stream of them
    // lent to a calculation may still read them.
    std::array<std::shared_ptr<EventRecordCache>, 3> m_records;
    // The records whose analysis events were all given by the analysis, from the first to the
    // record's end, and what their stream answered of itself.
    std::map<LONG, EventStreamTraits> m_wholeRecords;
};

class VChanData final : public VChanDataInit {
public:
    // `hostDocument` answers the engine's document-data interface; it is held without a
    // reference and must outlive the set. The echo set's names end in "_echo".
    VChanData(IUnknown* hostDocument, bool echo);
    // The host document, the references and whether expressions are installed; no statistics
    // and no cursors.
    VChanData(const VChanData& other);
    VChanData& operator=(const VChanData&) = delete;

    // Finds or makes the four channels, once: nothing when channel 0 exists.
    void CreateChannels(IUnknown* hostDocument);
    // Reads each channel's text; the host keeps the channels.
    void UnbindChannels(IUnknown* hostDocument);
    // Channel 0 gets the analysis expression; when the host takes it, channels 2 and 3 get the
    // others. False when the host refuses channel 0's.
    bool SetExpressions(const VSK::String& analysisExpression, const VSK::String& volumeExpression,
                        const VSK::String& eventExpression);
    // The area expression reads the main set's analysis channel ("tavrin") as its loops.
    void SetPvaExpression(const VSK::String& expression);
    void SetVolumeWithoutVpExpression(const VSK::String& expression);
    void SetEventWithoutVpExpression(const VSK::String& expression);
    // Takes the loop marks off the host channel, resets the four channels in the host and drops
    // every cache; false, doing nothing, while no expressions are installed.
    bool ResetChannels(IUnknown* hostObject, LONG channel);
    // Takes the marks off oldChannel (unless -1) and, with show, puts them on newChannel.
    void BindToChannel(IUnknown* hostDocument, LONG newChannel, LONG oldChannel, bool show);
    // Channel 0's and 1's references and expressions; false while channel 0 does not exist.
    bool GetSourceChannelInfo(CalcChannelRef* analysis, VSK::String* analysisText, CalcChannelRef* pva,
                              VSK::String* pvaText);

    void AddEvent(LONG record, std::uint32_t state);
    // Keeps the analysis channel's record of the event just added, as the analysis read it.
    void KeepAnalysisEvent(const TavrinEvent& event);
    // The analysis, which read the record from its first tick, offline, has had its last event:
    // the events kept of it are all the analysis channel gives there.
    void KeepAnalysisRecordEnd(LONG record, const EventStreamTraits& traits);
    // Statistics, cursors and kept records dropped.
    void ResetCaches();

    // Event access by event index or by loop index. False for an index outside the counted
    // events or loops, an event the host cannot give, or a record smaller than the type's.
    // The loop records' state word shows 1 when the user excluded the loop.
    bool FindLoopEventByEventIndex(LONG eventIndex, TavrinEvent* event);
    bool FindLoopEventAt(LONG loopIndex, TavrinEvent* event, LONG* record);
    bool FindPvaEventByEventIndex(LONG eventIndex, PVAEvent* event);
    bool FindPvaEventAt(LONG loopIndex, PVAEvent* event);
    // Where the loops without the parallel volume are the analysis's own (no volume calibration,
    // the expressions this set gave, the record read whole offline), they are the kept loops
    // with no tau, and that channel is not opened.
    bool FindVpEventByEventIndex(LONG eventIndex, TavrinEvent* event);
    bool FindVpEventAt(LONG loopIndex, TavrinEvent* event);

    // (tick, record) of loop n's event; (0x7FFFFFFF, 0x7FFFFFFF) when there is none.
    std::pair<LONG, LONG> GetLoopPosition(LONG loopIndex);
    // The event index of channel 0's event at the tick of the record; -1 when there is none.
    LONG FindLoopIndexByPosition(LONG position, LONG record);

    const CalcChannelRef& Channel(VChan which) const { return m_channels[static_cast<std::size_t>(which)]; }
    bool HasChannels() const { return Channel(VChan::Analysis) != CalcChannelRef{}; }
    bool IsInstalled() const { return m_installed != 0; }
    // Null before the first event.
    EventStats* Stats() const { return m_eventStats; }

private:
    // A new expression changes what the channel and those that read it give: their cursors and
    // kept records go.
    bool SendExpression(VChan which, const VSK::String& expression);
    void ForgetReadEvents(VChan changed);
    EventRecordCache& Kept(VChan which);
    // The area calculation behind `stream`, opened on the record, takes the kept loops of the
    // record instead of analysing it again, where they are the ones its own analyzer would give:
    // the main set's, the whole record's, with the host holding the expressions this set gave.
    void LendKeptLoops(IUnknown* stream, LONG record);
    // What the analysis's stream answered of the record when it kept all its loops, where the
    // host holds the expressions this set gave the `given` channels and the name of `named`
    // stands for this set's channel; null otherwise.
    const EventStreamTraits* KeptWholeRecord(LONG record, std::initializer_list<VChan> given, VChan named);
    bool HoldsExpressionsGiven(std::initializer_list<VChan> given, VChan named);
    // Whether the loops without the parallel volume of the event's record are the analysis's:
    // their analyzer is the analysis's own on a volume channel that is the analysis's volume.
    // Asked once a record.
    bool SharesAnalysisLoops(LONG eventIndex);
    bool ReadVpLoopEvent(LONG eventIndex, TavrinEvent* event);
    // The event of the channel at the event index into `record` (at least `bytes` bytes); false
    // for a negative index.
    bool ReadEvent(VChan which, LONG eventIndex, void* record, std::size_t bytes, LONG* recordIndex);
    // A loop record of the channel; one the user excluded shows state 1.
    bool ReadLoopEvent(VChan which, LONG eventIndex, TavrinEvent* event, LONG* record);
    // Turns a loop index into its event index; -1 outside the counted loops.
    LONG EventIndexOfLoop(LONG loopIndex) const;

    IUnknown* m_hostDocument;
    bool m_echo;
    std::array<CalcChannelRef, 4> m_channels{};
    // The expression this set last gave each channel.
    std::array<std::wstring, 4> m_expressions{};
    LONG m_installed = 0;
    // The record SharesAnalysisLoops last answered (-2: none) and its answer.
    LONG m_sharesAskedRecord = -2;
    bool m_sharesAnalysisLoops = false;
};

}  // namespace Tavrin
