#pragma once

// Base of the calculations that transform a sample channel interval by interval, an interval
// being the samples between two successive events. The output is a sample stream of the input's
// length and time base; samples outside complete intervals read as the fill value (a NaN).

#include "analysis/calc_enum_base2.h"
#include "analysis/inter_event_side.h"
#include "foundation/wide_string.h"

#include <vector>

namespace InterEventEnums {

class InterEventDataEnumBase : public CalcEnums::CalcEnumBase2 {
public:
    // The bits of the samples outside complete intervals.
    static constexpr std::uint32_t FillBits = 0x7F886000;
    // Answered by LoadSettings and GetBlockLimit.
    static constexpr ULONG SettingsKind = 0x20000000;
    static constexpr ULONG BlockLimit = 0x20008000;

    InterEventDataEnumBase(ICalcEnumClass2* calcClass, ULONG context);
    // The clone copy: class, context and settings text; no sources.
    InterEventDataEnumBase(const InterEventDataEnumBase& other);

    // ICalcEnum
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override;
    HRESULT SaveSettings(IVSKString** text) override;
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override;
    // Source 1 the samples, source 2 the events (an event stream or an item list).
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown* extra,
                  double tickPeriod, ULONG flags) override;
    HRESULT SetPosition(LONG tick) override;
    HRESULT DetachSources() override;
    HRESULT GetInputKindMask(ULONG sourceIndex, ULONG flags, ULONG* kind) override;
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override;
    HRESULT GetBlockLimit(ULONG* ticks) override;
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    // IEnumFloatEx
    using CalcEnums::CalcEnumBase2::Clone;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

protected:
    ~InterEventDataEnumBase() override = default;

    // One interval's output from its samples; the base copies them. An output of another
    // length is cut or filled to the interval's.
    virtual void TransformInterval(const std::vector<float>& samples, std::vector<float>& output);

    const VSK::String& SettingsText() const noexcept { return settings_; }

private:
    enum class IntervalState { BeforeFirstEvent, AtStart, Gathering, Emitting };

    void BeginStream();
    LONG SamplePosition() const;
    // Reads `count` samples of the source into `out` as the fill value; the count read.
    ULONG ReadFill(float* out, ULONG count, HRESULT& result);

    LONG position_ = -1;
    double sampleInterval_ = 0;
    EventSide events_;
    ComPtr<IEnumFloatEx> samples_;
    bool streaming_ = false;
    IntervalState state_ = IntervalState::BeforeFirstEvent;
    ULONG gathered_ = 0;
    ULONG emitted_ = 0;
    std::vector<float> intervalSamples_;
    std::vector<float> intervalOutput_;
    LONG intervalStart_ = -1;
    LONG intervalEnd_ = -1;
    ComPtr<IUnknown> context_;
    VSK::String settings_;
    float fill_;
};

}  // namespace InterEventEnums
