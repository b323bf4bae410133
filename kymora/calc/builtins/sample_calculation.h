#pragma once

#include "kymora/calc/builtins/source_reader.h"
#include "kymora/calc/calc_interfaces.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace kymora::calc {

// The units object the built-ins answer for their output: unit text "?", no prefix.
HRESULT unknown_units(IUnitName** units);

// Base of the built-in calculations that give a stream of samples: ICalcEnum with
// IEnumFloatEx on the same object. Settings are the numbers alone. The sources are sample
// streams, each read through its own cursor; a missing one refuses Start.
class SampleCalculation : public ICalcEnum, public IEnumFloatEx {
public:
    SampleCalculation(const SampleCalculation&) = delete;
    SampleCalculation& operator=(const SampleCalculation&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetClassId(ULONG* id) override;
    HRESULT GetClass(ICalcEnumClass2** calcClass) override;
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override;
    HRESULT SaveSettings(IVSKString** text) override;
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override;
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown* extra,
                  double tickPeriod, ULONG flags) override;
    HRESULT SetPosition(LONG tick) override;
    HRESULT DetachSources() override;
    HRESULT GetInputKindMask(ULONG sourceIndex, ULONG flags, ULONG* kind) override;
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override;
    HRESULT Reserved2(ULONG, ULONG, ULONG) override;
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override;
    HRESULT GetBlockLimit(ULONG* ticks) override;
    HRESULT GetDataKind(ULONG* kind) override;
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

protected:
    SampleCalculation(ICalcEnumClass2* calcClass, ULONG context, std::size_t sourceCount);
    virtual ~SampleCalculation() = default;

    // The numeric parameters: false refuses them (the old ones stay).
    virtual bool load(std::span<const double> numbers) = 0;
    virtual std::vector<double> save() const = 0;
    // A new calculation of the same class and settings, without sources.
    virtual SampleCalculation* copy() const = 0;
    // Called by Start once the sources are attached; false refuses the start.
    virtual bool started() { return true; }
    // Called on a clone once its sources are attached, before it moves to the original's
    // position: what Start fixed from the sources (they now stand elsewhere) is taken over.
    virtual void cloned_from(const SampleCalculation&) {}
    // Moves to `tick` (not negative); answers the tick reached, short of it where the stream
    // ends first.
    virtual LONG seek(LONG tick) = 0;
    // The values of the ticks from position() on: count of them, fewer when the stream ends
    // (ended() then true) or has nothing more yet.
    virtual ULONG read(float* out, ULONG count) = 0;
    virtual bool ended() const = 0;

    ICalcEnumClass2* class_object() const noexcept { return class_; }
    ULONG context() const noexcept { return context_; }
    LONG record() const noexcept { return record_; }
    double tick_period() const noexcept { return tick_period_; }
    LONG position() const noexcept { return position_; }
    std::vector<SourceReader>& sources() noexcept { return sources_; }

private:
    HRESULT attach(LONG record, std::vector<ComPtr<IEnumFloatEx>> streams, double tickPeriod);

    std::atomic<ULONG> references_{1};
    ICalcEnumClass2* class_;
    ULONG context_;
    std::size_t source_count_;
    LONG record_ = 0;
    double tick_period_ = 1.0;
    LONG position_ = 0;
    bool running_ = false;
    std::vector<SourceReader> sources_;
};

// The base's work for pointwise calculations: each output tick depends only on the sources'
// values at that same tick.
class PointwiseCalculation : public SampleCalculation {
protected:
    using SampleCalculation::SampleCalculation;

    // out[i] from the sources' values inputs[s][i], for ticks first_tick + i.
    virtual void compute(std::span<const std::vector<float>> inputs, LONG first_tick,
                         std::span<float> out) const = 0;

    LONG seek(LONG tick) override;
    ULONG read(float* out, ULONG count) override;
    bool ended() const override { return ended_; }

private:
    std::vector<std::vector<float>> inputs_;
    bool ended_ = false;
};

}  // namespace kymora::calc
