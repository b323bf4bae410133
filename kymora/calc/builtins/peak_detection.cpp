/*
 * Turns a stream of samples into peak events that can be read in blocks, searched in both
 * directions and repositioned. Settings have to be loaded before Start, which binds the source and
 * builds a detector from them. Samples go from source_ through the detector scan_ into the queue
 * found_, from which next_peak serves both Next and forward Find. The scan may run ahead of the
 * caller, so position_, not the detector's tick, says what has been consumed. Going back resumes
 * from a detector state in checkpoints_, and those states hold good for one Start.
 */
#include "kymora/calc/builtins/peak_detection.h"

#include "kymora/calc/builtins/peak_detector.h"
#include "kymora/calc/builtins/sample_calculation.h"
#include "kymora/calc/builtins/settings_numbers.h"
#include "kymora/calc/builtins/source_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <optional>
#include <span>

namespace kymora::calc {

namespace {

// The detector's state is kept every so many ticks, so that a seek resumes near its target
// instead of scanning the record from its start.
constexpr LONG checkpoint_interval = 65536;
// Samples asked for per read; scan_more keeps them on the stack, 4096 bytes at this size.
constexpr ULONG scan_block = 1024;
constexpr ULONG block_limit = 32768;

class PeakDetection final : public ICalcEnum, public IEnumEventEx {
public:
    PeakDetection(ICalcEnumClass2* calcClass, ULONG context) : class_(calcClass), context_(context) {}
    PeakDetection(const PeakDetection&) = delete;
    PeakDetection& operator=(const PeakDetection&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // IUnknown is answered through the ICalcEnum base whichever interface is asked, as COM
        // compares that pointer to tell whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_ICalcEnum)
            *object = static_cast<ICalcEnum*>(this);
        else if (iid == IID_IEnumEventEx)
            *object = static_cast<IEnumEventEx*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // Kept in a local because no member may be read once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetClassId(ULONG* id) override
    {
        if (id == nullptr)
            return E_POINTER;
        return class_->GetMessageId(id);
    }
    HRESULT GetClass(ICalcEnumClass2** calcClass) override
    {
        if (calcClass == nullptr)
            return E_POINTER;
        class_->AddRef();
        *calcClass = class_;
        return S_OK;
    }

    // The leading settings integer, then height, period and optionally width.
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override
    {
        if (kind != nullptr)
            *kind = CalcKindEventSource;
        const auto numbers = settings_numbers(text);
        if (!numbers || numbers->size() < 3 || numbers->size() > 4)
            return E_INVALIDARG;
        const auto& n = *numbers;
        const bool has_width = n.size() == 4;
        const double width = has_width ? n[3] : 0.0;
        // Written as !(x >= 0) so that NaN is refused too. The width must be whole: 5 passes, 2.5
        // does not, since trunc gives 2. Its upper bound keeps the cast to int32 in range. Nothing
        // is stored until all checks pass, so refused text leaves the earlier settings in place.
        if (!std::isfinite(n[0]) || !(n[1] >= 0) || !std::isfinite(n[1]) || !(n[2] >= 0) ||
            !std::isfinite(n[2]) || !(width >= 0) || width != std::trunc(width) || width > 1e7)
            return E_INVALIDARG;
        leading_ = n[0];
        height_ = n[1];
        period_ = n[2];
        width_ = static_cast<std::int32_t>(width);
        has_width_ = has_width;
        return S_OK;
    }
    HRESULT SaveSettings(IVSKString** text) override
    {
        if (text == nullptr)
            return E_POINTER;
        // The width is written back only if one was loaded: three numbers come back as three,
        // while an explicit width of 0 comes back as a fourth.
        std::vector<double> numbers{leading_, height_, period_};
        if (has_width_)
            numbers.push_back(width_);
        *text = make_settings_text(numbers);
        return S_OK;
    }

    HRESULT Clone(IUnknown*, IUnknown** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        *copy = static_cast<ICalcEnum*>(settings_copy());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown*,
                  double tickPeriod, ULONG flags) override
    {
        // Dropped before the arguments are checked, so a refused Start leaves the object without a
        // source rather than running on the previous one.
        source_.reset();
        if (sourceCount < 1 || sources == nullptr || sources[0] == nullptr ||
            !(tickPeriod > 0.0) || !std::isfinite(tickPeriod))
            return E_INVALIDARG;
        ComPtr<IEnumFloatEx> stream;
        if (FAILED(sources[0]->QueryInterface(
                IID_IEnumFloatEx, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()))) ||
            !stream)
            return E_INVALIDARG;
        source_.emplace(std::move(stream));
        record_ = record;
        tick_period_ = tickPeriod;
        flags_ = flags;
        // Kept states describe the previous source, with the minimum distance counted in its
        // ticks. They must go before restart, which would otherwise resume from one.
        checkpoints_.clear();
        restart(0);
        return S_OK;
    }

    HRESULT SetPosition(LONG tick) override
    {
        if (!source_)
            return E_UNEXPECTED;
        move_to(std::max<LONG>(tick, 0));
        return S_OK;
    }
    HRESULT DetachSources() override
    {
        // From here on Next, Find and SetPosition answer E_UNEXPECTED until another Start
        // succeeds.
        source_.reset();
        return S_OK;
    }
    HRESULT GetInputKindMask(ULONG, ULONG, ULONG* kind) override
    {
        if (kind == nullptr)
            return E_POINTER;
        *kind = CalcKindSampleSource;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override
    {
        if (tickPeriod != nullptr)
            *tickPeriod = tick_period_;
        return units != nullptr ? unknown_units(units) : S_OK;
    }
    HRESULT GetBlockLimit(ULONG* ticks) override
    {
        if (ticks == nullptr)
            return E_POINTER;
        *ticks = block_limit;
        return S_OK;
    }
    HRESULT GetDataKind(ULONG* kind) override
    {
        if (kind == nullptr)
            return E_POINTER;
        *kind = CalcDataKindEvents;
        return S_OK;
    }
    HRESULT GetTimeBase(CalcStreamInfo* info) override
    {
        if (info == nullptr)
            return E_POINTER;
        *info = CalcStreamInfo{};
        return S_OK;
    }

    // Writes whole records for the peaks from position_ up to, not including, end; a negative end
    // means no limit. S_FALSE says the record's end was reached and can come together with
    // records, so a caller has to look at count in either case.
    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        if (count != nullptr)
            *count = 0;
        if (!source_)
            return E_UNEXPECTED;
        const ULONG capacity = bufferBytes / sizeof(PeakRecord);
        if (buffer == nullptr && capacity != 0)
            return E_POINTER;
        const LONG limit = end < 0 ? CalcEndTick : end;
        ULONG written = 0;
        while (position_ != CalcEndTick && position_ < limit) {
            if (const auto peak = next_peak(limit)) {
                // The peak stays queued and position_ has not moved, so the next call begins with
                // it. Testing here rather than in the loop condition lets a full buffer still
                // advance to the limit when no further peak lies before it.
                if (written == capacity)
                    break;
                const PeakRecord out{peak->tick, 0.0f, peak->value};
                std::memcpy(static_cast<unsigned char*>(buffer) + written * sizeof(PeakRecord),
                            &out, sizeof out);
                ++written;
                found_.pop_front();
                // One past the peak, so that it is not given twice: a peak at tick 120 leaves the
                // position at 121.
                position_ = peak->tick + 1;
            } else if (!waiting_) {
                // Nothing more before the limit, or the record's end.
                position_ = finished_ && found_.empty() ? CalcEndTick : limit;
            } else {
                // The source has nothing more for now. The position stays where it is, and S_OK
                // tells the caller that the end has not been reached.
                break;
            }
        }
        if (count != nullptr)
            *count = written;
        if (position != nullptr)
            *position = position_;
        return position_ == CalcEndTick ? S_FALSE : S_OK;
    }

    // Moves the position onto a peak without delivering it; a following Next then starts with that
    // peak. A forward search includes the tick from, a backward one excludes it.
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override
    {
        if (!source_)
            return E_UNEXPECTED;
        if (end == 0 || start == end) {
            position_ = end;
            return S_FALSE;
        }
        const LONG limit = end < 0 ? CalcEndTick : end;
        start = std::max<LONG>(start, 0);
        // Brings from into the range: with start 100 and end 200, a from of 250 becomes 199. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        from = std::clamp<LONG>(from, start, std::max<LONG>(limit - 1, start));
        if (backward == 0) {
            move_to(from);
            if (const auto peak = next_peak(limit)) {
                position_ = peak->tick;
                return S_OK;
            }
            position_ = from;
            return S_FALSE;
        }
        // The last peak in [start, from): from the nearest kept state before from, a state
        // further back at a time, each scan running until every peak before from is known.
        for (LONG upper = from; upper > start;) {
            // lower_bound finds the first state at or after upper, so the one before it lies
            // strictly earlier and the loop must end. With states at 65536 and 131072, from 140000
            // and start 0, the rounds scan from 131072, then 65536, then 0, stopping at the first
            // that finds a peak.
            const auto kept = checkpoints_.lower_bound(upper);
            const LONG lower = std::max(kept == checkpoints_.begin() ? 0 : std::prev(kept)->first, start);
            restart(lower);
            while (!finished_ && settled() < from)
                if (!scan_more())
                    break;
            const auto after = std::find_if(found_.begin(), found_.end(), [&](const PeakEvent& peak) {
                return peak.tick >= from;
            });
            // A resumed detector may still report a peak marked before lower. It does not count in
            // this round; a round further back meets it again if start allows.
            const auto first = std::find_if(found_.begin(), after, [&](const PeakEvent& peak) {
                return peak.tick >= lower;
            });
            if (first != after) {
                // Drops what precedes the chosen peak but keeps it and the later ones, so that
                // Next can go on from this scan without reading again.
                found_.erase(found_.begin(), std::prev(after));
                position_ = found_.front().tick;
                return S_OK;
            }
            upper = lower;
        }
        position_ = from;
        return S_FALSE;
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
    // A second enumerator over a copy of the source, at the same position.
    HRESULT Clone(IEnumEventEx** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        *copy = nullptr;
        PeakDetection* twin = settings_copy();
        if (twin == nullptr)
            return E_OUTOFMEMORY;
        if (source_) {
            ComPtr<IEnumFloatEx> stream;
            const HRESULT hr = source_->stream()->Clone(stream.ReleaseAndGetAddressOf());
            if (FAILED(hr) || !stream) {
                // Gives up the twin's sole reference, which destroys it.
                twin->Release();
                return FAILED(hr) ? hr : E_FAIL;
            }
            IUnknown* sources[] = {stream.Get()};
            twin->Start(record_, 1, sources, nullptr, tick_period_, flags_);
            if (position_ == CalcEndTick) {
                twin->position_ = CalcEndTick;
            } else {
                // The twin has no kept states: its scan begins at tick 0, and next_peak discards
                // the peaks before this position.
                twin->move_to(position_);
            }
        }
        *copy = twin;
        return S_OK;
    }
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        if (bytes == nullptr)
            return E_POINTER;
        *bytes = sizeof(PeakRecord);
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG* typeId) override { return GetClassId(typeId); }
    HRESULT Reserved2(void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_NOTIMPL;
    }

private:
    // Private, so that an instance ends through Release and cannot live on the stack.
    ~PeakDetection() = default;

    // The twin carries the settings but no source, position or kept states, so it needs its own
    // Start. Its one reference belongs to the caller; nullptr means that memory ran out.
    PeakDetection* settings_copy() const
    {
        auto* twin = new (std::nothrow) PeakDetection(class_, context_);
        if (twin != nullptr) {
            twin->leading_ = leading_;
            twin->height_ = height_;
            twin->period_ = period_;
            twin->width_ = width_;
            twin->has_width_ = has_width_;
        }
        return twin;
    }

    // The detector counts in ticks, so the period in seconds is divided by the tick period. 0.25 s
    // at 0.1 s per tick gives 2.5: of peaks 2 ticks apart one is dropped, while peaks 3 apart both
    // stay.
    PeakDetector fresh_detector() const
    {
        return PeakDetector(height_, period_ / tick_period_, width_);
    }

    // No peak before this tick is still to come. After the end it is CalcEndTick, which satisfies
    // any limit.
    std::int32_t settled() const
    {
        return finished_ ? CalcEndTick : scan_->settled_tick();
    }

    // Scans again from the latest checkpoint at or before `tick`.
    void restart(LONG tick)
    {
        // Peaks reported before a state was kept are missing from its later output, but they mark
        // samples before that state's tick, and so lie before the position asked for.
        auto checkpoint = checkpoints_.upper_bound(tick);
        if (checkpoint == checkpoints_.begin())
            scan_.emplace(fresh_detector());
        else
            scan_.emplace(std::prev(checkpoint)->second);
        // The detector numbers samples by counting them, so the source must stand on the same tick
        // or the peaks would be marked in the wrong place.
        source_->seek(scan_->next_tick());
        found_.clear();
        finished_ = false;
        waiting_ = false;
        position_ = tick;
    }

    // The found peaks from the position on stay queued, so a forward move keeps the scan.
    void move_to(LONG tick)
    {
        // Going back needs a new scan because peaks already passed have left the queue.
        if (position_ != CalcEndTick && tick >= position_)
            position_ = tick;
        else
            restart(tick);
    }

    // Reads on; false when the source has nothing more yet.
    bool scan_more()
    {
        float block[scan_block];
        const ULONG got = source_->read(block, scan_block);
        for (ULONG done = 0; done < got;) {
            // Splits the block so that states fall on exact multiples of the interval. At tick
            // 65000 with 1024 samples read, 536 go in first, the state at 65536 is kept, and the
            // other 488 follow.
            const auto to_checkpoint =
                static_cast<ULONG>(checkpoint_interval - scan_->next_tick() % checkpoint_interval);
            const ULONG part = std::min(got - done, to_checkpoint);
            scan_->push(std::span<const float>(block + done, part), emitted_);
            done += part;
            // On a rescan the state already kept for this tick stays, and no second copy is made.
            if (scan_->next_tick() % checkpoint_interval == 0)
                checkpoints_.try_emplace(scan_->next_tick(), *scan_);
        }
        // A short read alone may just mean that the source is waiting, so ended() is asked as
        // well. Callers test finished_ first, which keeps finish from running twice.
        if (got < scan_block && source_->ended()) {
            scan_->finish(emitted_);
            finished_ = true;
        }
        found_.insert(found_.end(), emitted_.begin(), emitted_.end());
        emitted_.clear();
        return got > 0 || finished_;
    }

    // The first peak in [position, limit), queued in front; none when there is none or the
    // source has nothing more yet (waiting_ then set).
    std::optional<PeakEvent> next_peak(LONG limit)
    {
        waiting_ = false;
        while (true) {
            while (!found_.empty() && found_.front().tick < position_)
                found_.pop_front();
            // Peaks are queued in rising tick order, so if the front one is at or past the limit,
            // none before it is left.
            if (!found_.empty())
                return found_.front().tick < limit ? std::optional(found_.front()) : std::nullopt;
            if (finished_ || settled() >= limit)
                return std::nullopt;
            if (!scan_more()) {
                waiting_ = true;
                return std::nullopt;
            }
        }
    }

    std::atomic<ULONG> references_{1};
    ICalcEnumClass2* class_;
    ULONG context_;
    double leading_ = 0.0;
    double height_ = 0.0;
    double period_ = 0.0;
    std::int32_t width_ = 0;
    bool has_width_ = false;

    std::optional<SourceReader> source_;
    LONG record_ = 0;
    double tick_period_ = 1.0;
    ULONG flags_ = 0;
    LONG position_ = 0;

    std::optional<PeakDetector> scan_;
    std::map<LONG, PeakDetector> checkpoints_;
    std::vector<PeakEvent> emitted_;
    // Reported peaks not yet consumed, possibly beyond the limit of the last call.
    std::deque<PeakEvent> found_;
    bool finished_ = false;
    bool waiting_ = false;
};

}  // namespace

ICalcEnum* create_peak_detection(ICalcEnumClass2* calcClass, ULONG context)
{
    return new (std::nothrow) PeakDetection(calcClass, context);
}

}  // namespace kymora::calc
