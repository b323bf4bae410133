#include "kymora/framework/host_object_factory.h"

#include "kymora/calc/prefixed_units.h"
#include "kymora/framework/two_point_units.h"
#include "kymora/framework/units_stream.h"
#include "kymora/hostobjects/channel_settings_object.h"

namespace kymora::framework {
namespace {

std::wstring text_of(BSTR text) { return text != nullptr ? text : L""; }

}  // namespace

HRESULT HostObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IPrefixedUnitFactory) return calc::prefixed_unit_factory()->QueryInterface(iid, object);
    if (iid == IID_IHostChannelSettingsFactory) {
        *object = static_cast<IHostChannelSettingsFactory*>(this);
        return S_OK;
    }
    if (iid != IID_IUnknown && iid != IID_IMOXObjectFactory && iid != IID_IHostUnitsFactory) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IHostUnitsFactory*>(this);
    return S_OK;
}

HRESULT HostObjectFactory::CreateEmptyUnits(IUnknown** units)
{
    return calc::make_units({}, IID_IUnknown, reinterpret_cast<void**>(units));
}

HRESULT HostObjectFactory::CreateTwoPointUnits(ULONG, const UnitsRawRecord* raw, BSTR rawUnit,
                                               BSTR rawText1, BSTR rawText2,
                                               BSTR convertedText1, BSTR convertedText2,
                                               BSTR convertedUnit, ULONG convertedPrefixIndex,
                                               ULONG, WORD, IUnknown** units, BSTR* text1,
                                               BSTR* text2, ULONG* value)
{
    if (units == nullptr || raw == nullptr) return E_POINTER;
    *units = nullptr;
    if (text1 != nullptr) *text1 = nullptr;
    if (text2 != nullptr) *text2 = nullptr;
    if (value != nullptr) *value = 0;
    const TwoPointTexts texts{text_of(rawUnit),
                              static_cast<LONG>(raw->prefixIndex),
                              {text_of(rawText1), text_of(rawText2)},
                              {text_of(convertedText1), text_of(convertedText2)},
                              text_of(convertedUnit),
                              static_cast<LONG>(convertedPrefixIndex)};
    auto line = two_point_units(texts);
    if (!line) return E_INVALIDARG;
    return calc::make_units(std::move(*line), IID_IUnknown, reinterpret_cast<void**>(units));
}

HRESULT HostObjectFactory::WriteUnits(IUnknown* units, IBinOutStream* stream)
{
    if (stream == nullptr) return E_POINTER;
    const calc::UnitsDescription* description = calc::describe_units(units);
    if (description == nullptr) return E_INVALIDARG;
    return write_units(*description, *stream);
}

HRESULT HostObjectFactory::BindUnits(IUnknown** units, ULONG* recordSize)
{
    if (units == nullptr || recordSize == nullptr) return E_POINTER;
    *recordSize = 0;
    if (calc::describe_units(*units) == nullptr) return E_INVALIDARG;
    *recordSize = UnitsConversionRecordSize;
    return S_OK;
}

HRESULT HostObjectFactory::ReadUnits(IBinInStream* stream, IUnknown** units)
{
    if (stream == nullptr || units == nullptr) return E_POINTER;
    *units = nullptr;
    std::optional<calc::UnitsDescription> read;
    try {
        read = read_units(*stream);
    } catch (...) {
        // The stream refused a string whose lengths disagree.
        read.reset();
    }
    if (!read) return E_FAIL;
    return calc::make_units(std::move(*read), IID_IUnknown, reinterpret_cast<void**>(units));
}

HRESULT HostObjectFactory::CreateChannelSettings(ULONG, const ChannelSettingsRecord* record, IVSKString* unit,
                                                 ULONG, ULONG, IUnknown** settings)
{
    if (settings != nullptr) *settings = nullptr;
    if (record == nullptr || unit == nullptr || settings == nullptr) return E_POINTER;
    return hostobjects::make_channel_settings(*record, unit->GetText(), settings);
}

}  // namespace kymora::framework
