#pragma once

// "TavrinParamSelector" and "TavrinPVAParamSelector": for every record of an event stream of
// loop records (the loop analyzer's) or pressure-volume-area records (the area calculation's),
// one 16-byte event at the record's position holding the parameter picked by its Calc Index,
// scaled by the pressure and volume prefix factors its unit class calls for.

#include "analysis/calc_enum_event_base.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin::Enum {

class Selector : public CalcEnums::CalcEnumEventBase {
public:
    Selector(ICalcEnumClass2* calcClass, ULONG context);
    // Everything, the source too (one more reference): an aggregate's clone.
    Selector(const Selector& other);

    // ICalcEnum
    // The Calc Index (rounded, within 0..2147483647, NaN as 0), then the pressure and the volume
    // prefix factors; a factor the text does not give is 1.
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override;
    // "index pressure volume", each number as the shortest text that reads back.
    HRESULT SaveSettings(IVSKString** text) override;
    // The same calculation and settings without a source.
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override;
    // The first source's event stream; E_FAIL without one, E_INVALIDARG (and no source) for
    // records of another size than the selector reads.
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown* extra,
                  double tickPeriod, ULONG flags) override;
    HRESULT SetPosition(LONG tick) override;
    HRESULT DetachSources() override;
    HRESULT GetInputKindMask(ULONG sourceIndex, ULONG isEvent, ULONG* kind) override;
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override;
    HRESULT GetBlockLimit(ULONG* ticks) override;
    // Also IEnumEventEx's last operation: the source's.
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    // IEnumEventEx; without a source Next, Find and GetPosition answer E_FAIL.
    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override;
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT Reserved1(ULONG, void** out) override;
    HRESULT Clone(IEnumEventEx** copy) override;
    HRESULT GetRecordSize(ULONG* bytes) override;
    HRESULT GetEventTypeId(ULONG* typeId) override;
    HRESULT Reserved2(void** out) override;

    std::int32_t CalcIndex() const noexcept { return calc_index_; }

protected:
    ~Selector() override = default;

    // The size of the records read, and the value of one record.
    virtual ULONG InputRecordSize() const;
    virtual double Value(const std::byte* record) const;
    // A new selector of the same kind, copied from this one.
    virtual Selector* NewCopy() const;

    double PressureFactor() const noexcept { return pressure_factor_; }
    double VolumeFactor() const noexcept { return volume_factor_; }

private:
    ComPtr<IEnumEventEx> source_;
    std::int32_t calc_index_ = 0;
    double pressure_factor_ = 1.0;
    double volume_factor_ = 1.0;
};

class PVASelector : public Selector {
public:
    using Selector::Selector;

protected:
    ~PVASelector() override = default;

    ULONG InputRecordSize() const override;
    double Value(const std::byte* record) const override;
    Selector* NewCopy() const override;
};

}  // namespace Tavrin::Enum
