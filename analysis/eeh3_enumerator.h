/*
 * Hands a host the events that a stepwise calculation finds in one record, in batches copied to
 * the host's buffer or one at a time by searching forwards or backwards. LoadSettings has to come
 * before the first search, because ParamsBase starts the limits at -1, which WindowFor turns into
 * an empty window. Start then attaches the sources and picks the record. Find and SetPosition move
 * within it, and Next collects from there. An event located by Find waits in pending_ until Next
 * delivers it.
 */
#pragma once

// The host-facing event enumerator of a calculation X (see eeh3_resumable_scan.h for what X
// supplies; besides, X::BlockLimit and X::EventTypeId(), and its Params read and write their
// numbers and wrap their sources:
//   void Read(std::wistream&); void Write(SettingsTextWriter&) const;
//   void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);, or bool to
//   refuse sources, which Start then answers with E_INVALIDARG).
// N = 8: four zero limits mean no limits; N = 0 keeps them, an empty window.

#include "analysis/calc_enum_answers.h"
#include "analysis/eeh3_resumable_scan.h"
#include "analysis/enumerator_base.h"
#include "analysis/settings_text.h"
#include "analysis/calc_interface_ids.h"
#include "foundation/wide_string.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <type_traits>

namespace EEH3 {

template <class X, int N>
class EEH3Enumerator : public SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1>, public EnumeratorBase {
public:
    using Params = typename X::Params;
    using Record = typename X::Record;
    // Next copies records out bytewise and TickOf reads the tick from their first bytes, so a
    // record must be trivially copyable and have room for its VSKEventBase head.
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) >= sizeof(VSKEventBase));

    EEH3Enumerator(ICalcEnumClass2* calcClass, ULONG context)
        : context_(context), class_(calcClass)
    {
        params_.Context = context;
    }
    // The Clone copy: same parameters, position and pending event; no sources, no kept states.
    EEH3Enumerator(const EEH3Enumerator& other)
        : SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1>(other), EnumeratorBase(other),
          context_(other.context_), class_(other.class_), position_(other.position_),
          resume_from_(other.resume_from_), tick_period_(other.tick_period_),
          more_data_(other.more_data_),
          online_(other.online_), params_(other.params_), pending_(other.pending_)
    {
    }
    EEH3Enumerator& operator=(const EEH3Enumerator&) = delete;

    // For a calculation of this module that takes this one as its source.
    Params& Parameters() { return params_; }
    // The record was started as one that may still grow.
    bool StartedOnline() const noexcept { return online_; }

    // ICalcEnum
    HRESULT GetClassId(ULONG* id) override { return CalcEnums::AnswerClassId(class_, id); }
    HRESULT GetClass(ICalcEnumClass2** calcClass) override { return CalcEnums::AnswerClass(class_, calcClass); }
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override
    {
        params_.ResetLimits();
        if (kind != nullptr)
            *kind = CalcKindEventSource;
        std::wistringstream in = OpenSettingsText(text);
        ReadSettingsValue(in, params_.SettingsInteger);
        params_.Read(in);
        // Left as four zeros, the limits would make WindowFor give [0, 0) for record 0 and an end
        // of 0 for later records, so no event would count.
        if (N == 8 && params_.LimitsAllZero())
            params_.ResetLimits();
        params_.NormaliseLimits();
        // The states kept for every record were computed under the old settings, so all of them
        // go, not just the one in progress as in SetPosition.
        scan_.Clear();
        pending_.reset();
        position_ = resume_from_ = 0;
        return S_OK;
    }
    HRESULT SaveSettings(IVSKString** text) override
    {
        if (text == nullptr)
            return E_POINTER;
        SettingsTextWriter out;
        out << params_.SettingsInteger;
        params_.Write(out);
        *text = VSK::String(out.Text().c_str()).GetInterface();
        return S_OK;
    }
    // The twin has no sources and needs a Start of its own; until then a search on it ends at once
    // with EndTick.
    HRESULT Clone(IUnknown*, IUnknown** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        auto* twin = new (std::nothrow) EEH3Enumerator(*this);
        *copy = twin != nullptr ? static_cast<ICalcEnum*>(twin) : nullptr;
        return twin != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Begins a record afresh: sources of an earlier Start are let go, no scan carries over.
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown* extra,
                  double tickPeriod, ULONG flags) override
    {
        // Both checks come before anything is changed, so a call they reject leaves the earlier
        // record and sources in place.
        if (sourceCount > 0 && sources == nullptr)
            return E_POINTER;
        // The record number indexes the scan's cache, which is grown up to it; a negative one
        // would turn into a huge unsigned index.
        if (record < 0)
            return E_INVALIDARG;
        params_.DetachSources();
        scan_.DropCurrent();
        pending_.reset();
        // In a record that may still grow, a search can stop where the data stop and go on from
        // there later; otherwise a step without an event moves the scan on to its limit.
        online_ = (flags & CalcStartOnline) != 0;
        position_ = resume_from_ = 0;
        // The scan runs no step while fewer sources are wrapped than this count.
        params_.SourceCount = sourceCount;
        params_.TickPeriod = tickPeriod;
        // A calculation whose parameters answer whether they take the sources refuses the
        // ones they do not.
        if constexpr (std::is_same_v<decltype(params_.AttachSources(sourceCount, sources, extra)), bool>) {
            if (!params_.AttachSources(sourceCount, sources, extra)) {
                // Some sources may already have been wrapped before the refusal; none may stay
                // behind for a later search.
                params_.DetachSources();
                return E_INVALIDARG;
            }
        } else {
            params_.AttachSources(sourceCount, sources, extra);
        }
        params_.CurrentRecord = record;
        tick_period_ = tickPeriod;
        more_data_ = true;
        return S_OK;
    }
    HRESULT SetPosition(LONG tick) override
    {
        scan_.DropCurrent();
        pending_.reset();
        // In the record where the limits begin, the position cannot lie before them: with
        // LimitStartTick 500, a request for 200 becomes 500.
        if (params_.CurrentRecord == params_.LimitStartRecord)
            tick = std::max(tick, params_.LimitStartTick);
        position_ = resume_from_ = tick;
        for (std::size_t i = 0; i < params_.SourceListSize(); ++i)
            params_.Source(i).StartAt(tick);
        return S_OK;
    }
    HRESULT DetachSources() override
    {
        scan_.DropCurrent();
        params_.DetachSources();
        return S_OK;
    }
    HRESULT GetInputKindMask(ULONG, ULONG isEvent, ULONG* kind) override
    {
        if (kind == nullptr)
            return E_POINTER;
        *kind = isEvent != 0 ? CalcKindEventSource : 0;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override
    {
        if (tickPeriod != nullptr)
            *tickPeriod = tick_period_;
        return units != nullptr ? GetUnits(units) : S_OK;
    }
    HRESULT GetBlockLimit(ULONG* ticks) override
    {
        if (ticks == nullptr)
            return E_POINTER;
        *ticks = X::BlockLimit;
        return S_OK;
    }
    HRESULT GetDataKind(ULONG* kind) override
    {
        if (kind == nullptr)
            return E_POINTER;
        *kind = CalcDataKindEvents;
        return S_OK;
    }
    // The first source gives the time base. Both tests are needed: after DetachSources, or in a
    // clone, SourceCount can still be nonzero while the list is empty, and Source(0) would throw.
    HRESULT GetTimeBase(CalcStreamInfo* info) override
    {
        if (info == nullptr)
            return E_POINTER;
        *info = params_.SourceCount != 0 && params_.SourceListSize() != 0
                    ? params_.Source(0).StreamInfo()
                    : CalcStreamInfo{};
        return S_OK;
    }

    // IEnumEventEx
    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        if (end < 0)
            end = EndTick;
        // Only whole records fit: 100 bytes hold four records of 24 bytes. A null buffer gives
        // room for none, so the call just reports the position.
        const ULONG capacity = buffer != nullptr ? bufferBytes / sizeof(Record) : 0;
        ULONG written = 0;
        // Room is tested before every step: an event found without room would be lost.
        while (position_ < end && written < capacity) {
            Record event{};
            // Find left position_ on this event's tick, so the loop condition has already made
            // sure that it lies before end.
            if (pending_) {
                event = *pending_;
                pending_.reset();
            } else if (params_.CurrentRecord == params_.LimitEndRecord &&
                       params_.LimitEndTick <= resume_from_) {
                // The limits close the record at or before the next search tick, so it is finished
                // without a scan.
                position_ = resume_from_ = EndTick;
                break;
            } else if (!scan_.FindForward(params_, online_, resume_from_, end, event)) {
                // EndTick if the record is done, otherwise where the scan stands; in a growing
                // record that can be short of end, and the next call resumes there.
                position_ = resume_from_ = scan_.NextPosition();
                break;
            }
            const LONG tick = TickOf(event);
            std::memcpy(static_cast<std::byte*>(buffer) + std::size_t{written} * sizeof(Record),
                        &event, sizeof(Record));
            ++written;
            position_ = tick;
            // After an event at tick 700 the host sees 700 but the next search starts at 701, so
            // the same event is not found again and a tick yields at most one.
            resume_from_ = tick + 1;
        }
        // S_FALSE means the record is exhausted and can come together with events written by this
        // same call. If the last event just fills the buffer, the answer is still S_OK and the
        // following call reports the end.
        more_data_ = position_ != EndTick;
        if (more_data_)
            position_ = std::min(position_, end);
        if (count != nullptr)
            *count = written;
        if (position != nullptr)
            *position = position_;
        return more_data_ ? S_OK : S_FALSE;
    }
    // Forwards this looks for the first event in [f, end), backwards for the last one in [start,
    // f). Next runs forwards either way: it delivers the event found here, then those after it.
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override
    {
        scan_.DropCurrent();
        pending_.reset();
        if (end < 0)
            end = EndTick;
        // No event lies before tick 0, so there is nothing to search backwards.
        if (backward != 0 && from == 0)
            return Settle(start, S_FALSE);
        if (end == 0 || start == end)
            return Settle(end, S_FALSE);
        // With start 100 and end 800, a from of 1000 becomes 799 and one of 50 becomes 100. The
        // inner min keeps the lower bound from exceeding the upper one, which std::clamp requires.
        const LONG f = std::clamp(from, std::min(start, end - 1), end - 1);
        const LONG first = backward != 0 ? start : f;
        if (params_.CurrentRecord == params_.LimitEndRecord && params_.LimitEndTick <= first)
            return Settle(EndTick, S_FALSE);

        Record event{};
        bool found = false;
        if (backward == 0) {
            found = scan_.FindForward(params_, online_, f, end, event);
            // In a growing record the scan may stand before f when its data run out; the position
            // then stays at f instead of falling back.
            position_ = found ? TickOf(event) : scan_.NextPosition();
            if (!found && f > position_)
                position_ = f;
        } else {
            found = scan_.FindBackward(params_, online_, f, start, event);
            position_ = found ? TickOf(event) : f;
        }
        // After a failed search the record may hold an event met outside the range, so its tick
        // means nothing without found.
        const LONG tick = TickOf(event);
        // Only an event the search reported is kept for Next.
        if (found && tick >= start && tick < end)
            pending_ = std::make_shared<const Record>(event);
        // The event's own tick, not one past it: Next hands out pending_ first and only then moves
        // beyond it.
        resume_from_ = position_;
        return found ? S_OK : S_FALSE;
    }
    HRESULT GetPosition(LONG* position) override
    {
        if (position == nullptr)
            return E_POINTER;
        *position = position_;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Clone(IEnumEventEx** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        auto* twin = new (std::nothrow) EEH3Enumerator(*this);
        *copy = twin != nullptr ? static_cast<IEnumEventEx*>(twin) : nullptr;
        return twin != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Next packs its records at exactly this spacing, so a host can size and walk its buffer by
    // it.
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        if (bytes == nullptr)
            return E_POINTER;
        *bytes = sizeof(Record);
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG* typeId) override
    {
        if (typeId == nullptr)
            return E_POINTER;
        *typeId = X::EventTypeId();
        return S_OK;
    }
    HRESULT Reserved2(void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_NOTIMPL;
    }

    // Steps the calculation has run; a measure of how much a search rescanned.
    std::uint64_t StepCount() const noexcept { return scan_.StepCount(); }

private:
    // The tick is the first member of the record's head; memcpy reads it without treating the
    // record as another type.
    static LONG TickOf(const Record& event)
    {
        LONG tick;
        std::memcpy(&tick, &event, sizeof tick);
        return tick;
    }
    // Ends a Find that needs no search; both ticks move together so that Next starts from the
    // settled place.
    HRESULT Settle(LONG position, HRESULT result)
    {
        position_ = resume_from_ = position;
        return result;
    }

    ULONG context_;
    // A plain pointer on which no reference is taken or released here, so the class object has to
    // outlive the enumerator and its clones.
    ICalcEnumClass2* class_;
    // The tick the host sees; EndTick when nothing more follows in this record.
    LONG position_ = -1;
    // Where the next search starts: one past the last event handed out.
    LONG resume_from_ = 0;
    double tick_period_ = 0.0;
    bool more_data_ = true;
    bool online_ = false;
    Params params_;
    ResumableScan<X> scan_;
    // The record is const, so a clone can share it; a reset on either side lets go of that side's
    // hold only.
    std::shared_ptr<const Record> pending_;
};

}  // namespace EEH3
