#include "analysis/parameter_selector.h"

#include "analysis/calc_enum_answers.h"
#include "analysis/pva_event.h"
#include "analysis/settings_text.h"
#include "analysis/tavrin_event.h"
#include "analysis/vsk_event_base.h"
#include "foundation/wide_string.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Tavrin::Enum {
namespace {

// The output record: the position of the input record and the value.
struct SelectedEvent {
    std::int32_t tick;
    float fraction;
    double value;
};
static_assert(sizeof(SelectedEvent) == 16);

constexpr ULONG SelectorBlockLimit = 0x10000000;

std::int32_t CalcIndexFromSettings(double value)
{
    if (!(value == value))
        return 0;
    const double rounded = std::trunc(value + 0.5);
    if (rounded <= 0.0)
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

Selector::Selector(ICalcEnumClass2* calcClass, ULONG context) : CalcEnumEventBase(calcClass, context) {}

Selector::Selector(const Selector& other)
    : CalcEnumEventBase(other), source_(other.source_), calc_index_(other.calc_index_),
      pressure_factor_(other.pressure_factor_), volume_factor_(other.volume_factor_)
{
}

HRESULT Selector::LoadSettings(IVSKString* text, ULONG* kind)
{
    if (kind != nullptr)
        *kind = 0;
    std::wistringstream in = EEH3::OpenSettingsText(text);
    double index = 0.0;
    EEH3::ReadSettingsValue(in, index);
    calc_index_ = CalcIndexFromSettings(index);
    pressure_factor_ = volume_factor_ = 1.0;
    EEH3::ReadSettingsValue(in, pressure_factor_);
    EEH3::ReadSettingsValue(in, volume_factor_);
    return S_OK;
}

HRESULT Selector::SaveSettings(IVSKString** text)
{
    if (text == nullptr)
        return E_POINTER;
    const std::wstring saved = EEH3::FormatSettingsNumber(calc_index_) + L' ' +
                               EEH3::FormatSettingsNumber(pressure_factor_) + L' ' +
                               EEH3::FormatSettingsNumber(volume_factor_);
    *text = VSK::String(saved.c_str()).GetInterface();
    return S_OK;
}

HRESULT Selector::Clone(IUnknown*, IUnknown** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    Selector* twin = NewCopy();
    *copy = twin != nullptr ? static_cast<ICalcEnum*>(twin) : nullptr;
    if (twin == nullptr)
        return E_OUTOFMEMORY;
    twin->source_ = nullptr;
    return S_OK;
}

HRESULT Selector::Start(LONG, ULONG sourceCount, IUnknown* const* sources, IUnknown*, double, ULONG)
{
    source_ = nullptr;
    if (sourceCount == 0 || sources == nullptr || sources[0] == nullptr)
        return E_FAIL;
    ComPtr<IEnumEventEx> events;
    if (FAILED(sources[0]->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()))) ||
        !events)
        return E_FAIL;
    ULONG size = 0;
    if (FAILED(events->GetRecordSize(&size)) || size != InputRecordSize())
        return E_INVALIDARG;
    source_ = std::move(events);
    return S_OK;
}

HRESULT Selector::SetPosition(LONG tick)
{
    ComPtr<ICalcEnum> calculation;
    if (!source_ ||
        FAILED(source_->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()))) ||
        !calculation)
        return S_FALSE;
    return calculation->SetPosition(tick);
}

HRESULT Selector::DetachSources()
{
    source_ = nullptr;
    return S_OK;
}

HRESULT Selector::GetInputKindMask(ULONG, ULONG isEvent, ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = isEvent != 0 ? CalcKindEventSource : 0;
    return S_OK;
}

HRESULT Selector::GetTickInfo(double* tickPeriod, IUnitName** units)
{
    ComPtr<ICalcEnum> calculation;
    if (!source_ ||
        FAILED(source_->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()))) ||
        !calculation)
        return S_FALSE;
    return calculation->GetTickInfo(tickPeriod, units);
}

HRESULT Selector::GetBlockLimit(ULONG* ticks)
{
    if (ticks == nullptr)
        return E_POINTER;
    *ticks = SelectorBlockLimit;
    return S_OK;
}

HRESULT Selector::GetTimeBase(CalcStreamInfo* info)
{
    return source_ ? source_->GetTimeBase(info) : E_FAIL;
}

HRESULT Selector::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position)
{
    if (count != nullptr)
        *count = 0;
    if (!source_)
        return E_FAIL;
    const ULONG capacity = buffer != nullptr ? bufferBytes / sizeof(SelectedEvent) : 0;
    const std::size_t recordSize = InputRecordSize();
    std::vector<std::byte> input;
    try {
        input.assign(std::size_t{capacity} * recordSize, std::byte{0});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ULONG read = 0;
    const HRESULT result = source_->Next(static_cast<ULONG>(input.size()), end, input.data(), &read, position);
    read = std::min(read, capacity);
    auto* out = static_cast<SelectedEvent*>(buffer);
    for (ULONG i = 0; i < read; ++i) {
        const std::byte* record = input.data() + std::size_t{i} * recordSize;
        VSKEventBase head;
        std::memcpy(&head, record, sizeof head);
        const double at = static_cast<double>(head.tick) + static_cast<double>(head.fraction);
        SelectedEvent selected;
        selected.tick = static_cast<std::int32_t>(std::trunc(at + 0.5));
        selected.fraction = static_cast<float>(at - selected.tick);
        selected.value = Value(record);
        std::memcpy(out + i, &selected, sizeof selected);
    }
    if (count != nullptr)
        *count = read;
    return result;
}

HRESULT Selector::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    return source_ ? source_->Find(backward, from, start, end) : E_FAIL;
}

HRESULT Selector::GetPosition(LONG* position)
{
    if (!source_)
        return E_FAIL;
    LONG at = 0;
    const HRESULT result = source_->GetPosition(&at);
    if (position != nullptr)
        *position = at;
    return result;
}

HRESULT Selector::Reserved1(ULONG, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT Selector::Clone(IEnumEventEx** copy)
{
    return CalcEnums::CloneAs(static_cast<ICalcEnum&>(*this), IID_IEnumEventEx, copy);
}

HRESULT Selector::GetRecordSize(ULONG* bytes)
{
    if (bytes == nullptr)
        return E_POINTER;
    *bytes = sizeof(SelectedEvent);
    return S_OK;
}

HRESULT Selector::GetEventTypeId(ULONG* typeId)
{
    if (typeId == nullptr)
        return E_POINTER;
    *typeId = 0;
    return S_OK;
}

HRESULT Selector::Reserved2(void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return E_NOTIMPL;
}

ULONG Selector::InputRecordSize() const { return sizeof(TavrinEvent); }

double Selector::Value(const std::byte* record) const
{
    TavrinEvent loop;
    std::memcpy(&loop, record, sizeof loop);
    bool pressure = false, volume = false, perVolume = false;
    double value = loop.GetParameter(calc_index_, &pressure, &volume, &perVolume);
    if (pressure)
        value *= pressure_factor_;
    if (volume)
        value *= volume_factor_;
    if (perVolume)
        value /= volume_factor_;
    return value;
}

Selector* Selector::NewCopy() const { return new (std::nothrow) Selector(*this); }

ULONG PVASelector::InputRecordSize() const { return sizeof(PVAEvent); }

double PVASelector::Value(const std::byte* record) const
{
    PVAEvent area;
    std::memcpy(&area, record, sizeof area);
    bool pressure = false, volume = false;
    double value = area.GetParameter(CalcIndex(), &pressure, &volume);
    if (pressure)
        value *= PressureFactor();
    if (volume)
        value *= VolumeFactor();
    return value;
}

Selector* PVASelector::NewCopy() const { return new (std::nothrow) PVASelector(*this); }

}  // namespace Tavrin::Enum
