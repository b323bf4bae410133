#include "kymora/calc/units_object.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/ref_counted.h"
#include "kymora/record.h"
#include "kymora/unit_prefix.h"

#include <cmath>
#include <new>

namespace kymora::calc {
namespace {

// {0E6A3F1F-7C2B-4E55-9A1D-5B8C2F4D6E01}: how the host recognises its own units objects.
constexpr IID IID_HostUnitsObject = {0x0E6A3F1F, 0x7C2B, 0x4E55,
                                     {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};

BSTR allocate(const std::wstring& text) { return SysAllocString(text.c_str()); }

class UnitsObject final : public IUnitName, public IHostUnits, public RefCounted<UnitsObject> {
public:
    explicit UnitsObject(UnitsDescription description) : description_(std::move(description)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IUnitName || iid == IID_HostUnitsObject)
            *object = static_cast<IUnitName*>(this);
        else if (iid == IID_IHostUnits)
            *object = static_cast<IHostUnits*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT GetText(IVSKString** text) override
    {
        if (text == nullptr) return E_POINTER;
        const wchar_t letter = prefix_letter(named_prefix());
        *text = make_string(((letter != 0 ? std::wstring(1, letter) : std::wstring()) + named_unit()).c_str());
        return S_OK;
    }
    HRESULT GetBaseUnit(IVSKString** unit) override
    {
        if (unit == nullptr) return E_POINTER;
        *unit = make_string(named_unit().c_str());
        return S_OK;
    }
    HRESULT GetPrefixIndex(LONG* index) override
    {
        if (index == nullptr) return E_POINTER;
        *index = named_prefix();
        return S_OK;
    }
    HRESULT GetMultiplier(double* factor) override
    {
        if (factor == nullptr) return E_POINTER;
        *factor = prefix_multiplier(named_prefix());
        return S_OK;
    }

    HRESULT GetUnits(BSTR* rawUnit, UnitsRawRecord* raw, BSTR* convertedUnit,
                     UnitsConversionRecord* conversion) override
    {
        if (rawUnit == nullptr || raw == nullptr || convertedUnit == nullptr || conversion == nullptr)
            return E_POINTER;
        const UnitsDescription& d = description_;
        *rawUnit = allocate(d.raw_unit);
        *convertedUnit = allocate(d.converted_unit);
        raw->prefixIndex = static_cast<std::uint32_t>(d.raw_prefix);
        *conversion = {d.scale, d.offset, static_cast<std::uint32_t>(d.converted_prefix),
                       d.conversion_set ? 1u : 0u};
        return S_OK;
    }
    HRESULT GetConversionKind(ULONG* kind) override
    {
        if (kind == nullptr) return E_POINTER;
        *kind = description_.conversion_kind();
        return S_OK;
    }
    HRESULT GetPointTexts(ULONG* kind, LONG capacity, BSTR* texts, LONG* count) override
    {
        if (kind == nullptr || count == nullptr || (texts == nullptr && capacity > 0))
            return E_POINTER;
        const auto& points = description_.points;
        for (LONG i = 0; i < capacity && i < static_cast<LONG>(points.size()); ++i)
            texts[i] = allocate(points[static_cast<std::size_t>(i)]);
        *kind = description_.conversion_kind();
        *count = static_cast<LONG>(points.size());
        return S_OK;
    }

    const UnitsDescription& description() const { return description_; }

private:
    friend class RefCounted<UnitsObject>;
    ~UnitsObject() = default;

    const std::wstring& named_unit() const
    {
        return description_.conversion_set ? description_.converted_unit : description_.raw_unit;
    }
    LONG named_prefix() const
    {
        return description_.conversion_set ? description_.converted_prefix : description_.raw_prefix;
    }

    const UnitsDescription description_;
};

}  // namespace

ULONG UnitsDescription::conversion_kind() const
{
    if (!conversion_set) return UnitsNoConversion;
    return points.empty() ? UnitsLinearConversion : UnitsTwoPointConversion;
}

HRESULT make_units(UnitsDescription description, REFIID iid, void** units)
{
    if (units == nullptr) return E_POINTER;
    *units = nullptr;
    auto* made = new (std::nothrow) UnitsObject(std::move(description));
    if (made == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = made->QueryInterface(iid, units);
    made->Release();
    return result;
}

const UnitsDescription* describe_units(IUnknown* units)
{
    void* own = nullptr;
    if (units == nullptr || FAILED(units->QueryInterface(IID_HostUnitsObject, &own))) return nullptr;
    auto* object = static_cast<UnitsObject*>(static_cast<IUnitName*>(own));
    // The caller holds the object: the description lives as long as its reference.
    object->Release();
    return &object->description();
}

UnitsDescription units_of(const RecordChannel& part)
{
    UnitsDescription units;
    units.raw_unit = part.base_unit;
    const Conversion& conversion = part.conversion;
    units.conversion_set = part.calibrated_unit != part.base_unit || !(conversion == Conversion{});
    if (!units.conversion_set) {
        units.converted_unit = part.base_unit;
        return units;
    }
    // The record converts into its calibrated unit, prefix included; the units convert
    // between base units.
    const double multiplier = prefix_multiplier(conversion.prefix_index);
    const bool prefixed = prefix_letter(conversion.prefix_index) != 0 && !part.calibrated_unit.empty();
    units.converted_unit = prefixed ? part.calibrated_unit.substr(1) : part.calibrated_unit;
    units.converted_prefix = conversion.prefix_index;
    units.scale = conversion.scale * multiplier;
    units.offset = conversion.offset * multiplier;
    units.points = conversion.points;
    return units;
}

void apply_units(const UnitsDescription& units, RecordChannel& part)
{
    if (!units.conversion_set) {
        part.calibrated_unit = part.base_unit;
        part.conversion = Conversion{};
        return;
    }
    const wchar_t letter = prefix_letter(units.converted_prefix);
    const double multiplier = prefix_multiplier(units.converted_prefix);
    // The recording's own spelling of the same unit stands ("uL" stays "uL").
    const std::optional<PrefixedUnitText> own = split_unit_prefix(part.base_unit);
    const bool spelled_so = own && own->prefix_index == units.converted_prefix && own->unit == units.converted_unit;
    part.calibrated_unit = spelled_so ? part.base_unit
                                      : (letter != 0 ? std::wstring(1, letter) : std::wstring()) + units.converted_unit;
    part.conversion = Conversion{units.scale / multiplier, units.offset / multiplier,
                                 units.converted_prefix, units.points};
}

wchar_t prefix_letter(LONG index) { return unit_prefix(index).letter; }

double prefix_multiplier(LONG index) { return std::pow(10.0, unit_prefix(index).exponent); }

}  // namespace kymora::calc
