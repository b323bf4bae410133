/*
 * Answers the host's two interfaces from one object and leaves the arithmetic to overrides. Start,
 * or the Clone of a running stream, goes through attach, which wraps the source streams in readers
 * and lets started() refuse them; until that succeeds, and again after DetachSources, moving and
 * reading answer E_UNEXPECTED. SetPosition, Skip and Next pass on to seek() and read(), and
 * position_ records what these report. The pointwise part implements both over several sources,
 * bringing the readers to the output's own tick so that compute() gets matching values.
 */
#include "kymora/calc/builtins/sample_calculation.h"

#include "kymora/calc/builtins/settings_numbers.h"
#include "kymora/calc/prefixed_units.h"

#include <algorithm>
#include <new>

namespace kymora::calc {

namespace {
// What LoadSettings answers for a calculation that gives samples.
constexpr ULONG value_stream_kind = 0x20000000;
// GetBlockLimit tells callers this number; Next does not itself cap its count at it.
constexpr ULONG sample_block_limit = 32768;
}  // namespace

HRESULT unknown_units(IUnitName** units)
{
    return prefixed_unit_factory()->CreateUnits(L"?", 1, units);
}

SampleCalculation::SampleCalculation(ICalcEnumClass2* calcClass, ULONG context,
                                     std::size_t sourceCount)
    : class_(calcClass), context_(context), source_count_(sourceCount)
{
}

HRESULT SampleCalculation::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the ICalcEnum base each time, since COM identity needs one and
    // the same pointer for it.
    if (iid == IID_IUnknown || iid == IID_ICalcEnum)
        *object = static_cast<ICalcEnum*>(this);
    else if (iid == IID_IEnumFloatEx)
        *object = static_cast<IEnumFloatEx*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG SampleCalculation::AddRef()
{
    return ++references_;
}

ULONG SampleCalculation::Release()
{
    // The count is kept in a local because the member is gone once the object deletes itself.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT SampleCalculation::GetClassId(ULONG* id)
{
    if (id == nullptr)
        return E_POINTER;
    return class_->GetMessageId(id);
}

HRESULT SampleCalculation::GetClass(ICalcEnumClass2** calcClass)
{
    if (calcClass == nullptr)
        return E_POINTER;
    class_->AddRef();
    *calcClass = class_;
    return S_OK;
}

HRESULT SampleCalculation::LoadSettings(IVSKString* text, ULONG* kind)
{
    if (kind != nullptr)
        *kind = value_stream_kind;
    const auto numbers = settings_numbers(text);
    if (!numbers || !load(*numbers))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT SampleCalculation::SaveSettings(IVSKString** text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = make_settings_text(save());
    return S_OK;
}

HRESULT SampleCalculation::Clone(IUnknown*, IUnknown** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = static_cast<ICalcEnum*>(this->copy());
    // The copy carries the one reference it was constructed with, which passes to the caller.
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SampleCalculation::attach(LONG record, std::vector<ComPtr<IEnumFloatEx>> streams,
                                  double tickPeriod)
{
    sources_.clear();
    for (auto& stream : streams)
        sources_.emplace_back(std::move(stream));
    record_ = record;
    tick_period_ = tickPeriod;
    position_ = 0;
    // Record, tick period and position are set before this call because an override may use them,
    // as a shift does when it turns seconds into ticks and seeks.
    running_ = started();
    if (!running_) {
        sources_.clear();
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT SampleCalculation::Start(LONG record, ULONG sourceCount, IUnknown* const* sources,
                                 IUnknown*, double tickPeriod, ULONG)
{
    // The streams are gathered in a local first, so a missing or unsuitable source leaves the
    // present attachment as it was. Sources beyond source_count_ are ignored.
    std::vector<ComPtr<IEnumFloatEx>> streams(source_count_);
    for (std::size_t i = 0; i < source_count_; ++i) {
        if (i >= sourceCount || sources == nullptr || sources[i] == nullptr)
            return E_INVALIDARG;
        if (FAILED(sources[i]->QueryInterface(
                IID_IEnumFloatEx, reinterpret_cast<void**>(streams[i].ReleaseAndGetAddressOf()))) ||
            !streams[i])
            return E_INVALIDARG;
    }
    return attach(record, std::move(streams), tickPeriod);
}

HRESULT SampleCalculation::SetPosition(LONG tick)
{
    if (!running_)
        return E_UNEXPECTED;
    // A negative tick acts as 0. S_OK comes back even when the stream ends short of the tick;
    // GetPosition tells where it stands.
    position_ = seek(std::max<LONG>(tick, 0));
    return S_OK;
}

HRESULT SampleCalculation::DetachSources()
{
    sources_.clear();
    running_ = false;
    return S_OK;
}

HRESULT SampleCalculation::GetInputKindMask(ULONG, ULONG, ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcKindSampleSource;
    return S_OK;
}

HRESULT SampleCalculation::Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG)
{
    return S_OK;
}

HRESULT SampleCalculation::Reserved2(ULONG, ULONG, ULONG)
{
    return 0;
}

HRESULT SampleCalculation::GetTickInfo(double* tickPeriod, IUnitName** units)
{
    if (tickPeriod != nullptr)
        *tickPeriod = tick_period_;
    return units != nullptr ? unknown_units(units) : S_OK;
}

HRESULT SampleCalculation::GetBlockLimit(ULONG* ticks)
{
    if (ticks == nullptr)
        return E_POINTER;
    *ticks = sample_block_limit;
    return S_OK;
}

HRESULT SampleCalculation::GetDataKind(ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = CalcDataKindValues;
    return S_OK;
}

HRESULT SampleCalculation::GetTimeBase(CalcStreamInfo* info)
{
    return GetStreamInfo(info);
}

HRESULT SampleCalculation::Clone(IEnumFloatEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = nullptr;
    if (!running_)
        return E_UNEXPECTED;
    // The twin gets cloned streams, so that its reads do not move this object's cursors. They are
    // gathered before the twin exists, so a failure here has nothing to undo.
    std::vector<ComPtr<IEnumFloatEx>> streams;
    for (const SourceReader& source : sources_) {
        ComPtr<IEnumFloatEx> stream;
        const HRESULT hr = source.stream()->Clone(stream.ReleaseAndGetAddressOf());
        if (FAILED(hr) || !stream)
            return FAILED(hr) ? hr : E_FAIL;
        streams.push_back(std::move(stream));
    }
    SampleCalculation* twin = this->copy();
    if (twin == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT hr = twin->attach(record_, std::move(streams), tick_period_);
    if (FAILED(hr)) {
        // Gives up the twin's only reference, which deletes it.
        twin->Release();
        return hr;
    }
    twin->cloned_from(*this);
    // attach left the twin at tick 0, so it is moved to the original's position last.
    twin->position_ = twin->seek(position_);
    *copy = twin;
    return S_OK;
}

HRESULT SampleCalculation::Skip(LONG count, LONG* skipped)
{
    if (!running_)
        return E_UNEXPECTED;
    const LONG from = position_;
    // A skip back past the start stops at 0: from position 5, a count of -8 targets 0, and
    // reaching it reports -5 with S_FALSE.
    const LONG target = count < 0 && -count > from ? 0 : from + count;
    position_ = seek(target);
    if (skipped != nullptr)
        *skipped = position_ - from;
    return position_ - from == count ? S_OK : S_FALSE;
}

HRESULT SampleCalculation::GetPosition(LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = position_;
    return S_OK;
}

HRESULT SampleCalculation::GetStatus(WORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = 0;
    return S_OK;
}

HRESULT SampleCalculation::GetStreamInfo(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = CalcStreamInfo{};
    return S_OK;
}

HRESULT SampleCalculation::Next(ULONG count, float* buffer, ULONG* fetched)
{
    if (fetched != nullptr)
        *fetched = 0;
    if (!running_)
        return E_UNEXPECTED;
    if (buffer == nullptr && count != 0)
        return E_POINTER;
    const ULONG done = count == 0 ? 0 : read(buffer, count);
    // Advanced only after read(), which takes position() as the first tick of the block.
    position_ += static_cast<LONG>(done);
    if (fetched != nullptr)
        *fetched = done;
    // A short block with S_OK means nothing more yet; S_FALSE means the stream has ended.
    return done == count || !ended() ? S_OK : S_FALSE;
}

LONG PointwiseCalculation::seek(LONG tick)
{
    // The first pass finds the tick that all sources can reach, the second brings the others back
    // to it. For tick 100 with sources reaching 100 and 80, both end at 80 and ended_ is set.
    // Without sources the tick itself is reached.
    LONG reached = tick;
    for (SourceReader& source : sources())
        reached = std::min(reached, source.seek(tick));
    for (SourceReader& source : sources())
        if (source.position() != reached)
            source.seek(reached);
    ended_ = reached < tick;
    return reached;
}

ULONG PointwiseCalculation::read(float* out, ULONG count)
{
    auto& readers = sources();
    const LONG from = position();
    // The input buffers are members so that their memory can serve later reads.
    inputs_.resize(readers.size());
    std::vector<ULONG> got(readers.size());
    std::vector<bool> finished(readers.size());
    for (std::size_t i = 0; i < readers.size(); ++i) {
        inputs_[i].resize(count);
        // A source that cannot reach the position ends before it.
        if (readers[i].position() != from && readers[i].seek(from) != from) {
            // got stays 0 here, which makes the whole block empty.
            finished[i] = true;
            continue;
        }
        got[i] = readers[i].read(inputs_[i].data(), count);
        // Noted now, because stepping back below moves the reader again.
        finished[i] = readers[i].ended();
    }
    // The shortest source sets the block's length; without sources it stays at count.
    ULONG done = count;
    for (ULONG n : got)
        done = std::min(done, n);
    ended_ = false;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        // Only a source that limited the block can end the stream. With count 10 and sources
        // giving 6 and 8, done is 6: the second source's end lies two ticks further on and does
        // not count yet.
        ended_ = ended_ || (done < count && got[i] == done && finished[i]);
        // Sources that read further than the others step back, to stay in line.
        if (readers[i].position() != from + static_cast<LONG>(done))
            readers[i].seek(from + static_cast<LONG>(done));
    }
    // Each input still has count elements, of which just the first done are valid for all sources;
    // the length of out is the bound to use.
    compute(inputs_, from, std::span<float>(out, done));
    return done;
}

}  // namespace kymora::calc
