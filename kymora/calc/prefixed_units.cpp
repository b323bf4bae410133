#include "kymora/calc/prefixed_units.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/ref_counted.h"

#include <cmath>
#include <string>

namespace kymora::calc {

namespace {

// Prefix letter and power of ten of a host prefix index.
struct Prefix {
    wchar_t letter;
    int exponent;
};

Prefix prefix_of(LONG index)
{
    switch (index) {
    case 2: return {L'a', -18};
    case 3: return {L'f', -15};
    case 4: return {L'p', -12};
    case 5: return {L'n', -9};
    case 6: return {L'\u00B5', -6};
    case 7: return {L'm', -3};
    case 9: return {L'k', 3};
    case 10: return {L'M', 6};
    case 11: return {L'G', 9};
    default: return {0, 0};
    }
}

class UnitName final : public IUnitName, public RefCounted<UnitName> {
public:
    UnitName(std::wstring base, LONG prefixIndex) : base_(std::move(base)), prefix_index_(prefixIndex) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IUnitName)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IUnitName*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT GetText(IVSKString** text) override
    {
        if (text == nullptr)
            return E_POINTER;
        const wchar_t letter = prefix_of(prefix_index_).letter;
        *text = make_string(((letter != 0 ? std::wstring(1, letter) : std::wstring()) + base_).c_str());
        return S_OK;
    }
    HRESULT GetBaseUnit(IVSKString** unit) override
    {
        if (unit == nullptr)
            return E_POINTER;
        *unit = make_string(base_.c_str());
        return S_OK;
    }
    HRESULT GetPrefixIndex(LONG* index) override
    {
        if (index == nullptr)
            return E_POINTER;
        *index = prefix_index_;
        return S_OK;
    }
    HRESULT GetMultiplier(double* factor) override
    {
        if (factor == nullptr)
            return E_POINTER;
        *factor = std::pow(10.0, prefix_of(prefix_index_).exponent);
        return S_OK;
    }

private:
    friend class RefCounted<UnitName>;
    ~UnitName() = default;

    std::wstring base_;
    LONG prefix_index_;
};

class PrefixedUnitFactory final : public IPrefixedUnitFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IPrefixedUnitFactory ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT CreateUnits(const wchar_t* baseUnit, LONG prefixIndex, IUnitName** units) override
    {
        if (units == nullptr)
            return E_POINTER;
        *units = new UnitName(baseUnit != nullptr ? baseUnit : L"", prefixIndex);
        return S_OK;
    }
};

}  // namespace

IPrefixedUnitFactory* prefixed_unit_factory()
{
    static PrefixedUnitFactory factory;
    return &factory;
}

}  // namespace kymora::calc
