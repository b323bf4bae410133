/*
 * Builds units objects by putting a base unit text and a prefix index unchanged into a
 * UnitsDescription, which make_units turns into the object the caller asked for.
 */
#include "kymora/calc/prefixed_units.h"

#include "kymora/calc/units_object.h"

namespace kymora::calc {

namespace {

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
        UnitsDescription description;
        // A null text counts as an empty one, since a string cannot be taken from a null pointer.
        description.raw_unit = baseUnit != nullptr ? baseUnit : L"";
        description.raw_prefix = prefixIndex;
        description.converted_unit = description.raw_unit;
        return make_units(std::move(description), IID_IUnitName, reinterpret_cast<void**>(units));
    }
};

}  // namespace

IPrefixedUnitFactory* prefixed_unit_factory()
{
    // Constructed on the first call; the language makes that thread-safe.
    static PrefixedUnitFactory factory;
    return &factory;
}

}  // namespace kymora::calc
