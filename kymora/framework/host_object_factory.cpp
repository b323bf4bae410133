/*
 * Turns host calls for units and channel settings into calls on the calculation engine and the
 * host objects. Creating and reading both end in calc::make_units, from an empty description, from
 * two calibration points or from a stream; writing and binding go the other way and first ask
 * calc::describe_units whether the object is one the engine knows. The factory keeps no state of
 * its own. A failed read leaves its reason in the thread's error object, which the caller must
 * fetch before another call replaces it.
 */
#include "kymora/framework/host_object_factory.h"

#include "kymora/calc/prefixed_units.h"
#include "kymora/framework/two_point_units.h"
#include "kymora/framework/units_stream.h"
#include "kymora/hostobjects/channel_settings_object.h"
#include "kymora/utf8.h"
#include "platform/com/com_ptr.h"

#include <string>

namespace kymora::framework {
namespace {

// A null BSTR counts as an empty text. The copy ends at the first null character, whatever length
// the BSTR records.
std::wstring text_of(BSTR text) { return text != nullptr ? text : L""; }

// Leaves the thread an error object of the units factory saying why; none for no reason.
void tell_why(const std::string& why)
{
    ComPtr<ICreateErrorInfo> created;
    ComPtr<IErrorInfo> error;
    if (!why.empty() && SUCCEEDED(CreateErrorInfo(created.ReleaseAndGetAddressOf())) &&
        SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(error.ReleaseAndGetAddressOf())))) {
        created->SetGUID(IID_IHostUnitsFactory);
        // A reason that is not valid UTF-8 leaves an empty description, but the error object is
        // still set.
        created->SetDescription(decode_utf8(why).value_or(L"").c_str());
    }
    // With no reason, or when the error object could not be made, this passes null and so clears
    // the thread's previous error, which could otherwise be taken for the cause of this failure.
    SetErrorInfo(0, error.Get());
}

}  // namespace

HRESULT HostObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // The engine's factory answers this query itself, so the pointer belongs to a different
    // object, and querying it further does not lead back here.
    if (iid == IID_IPrefixedUnitFactory) return calc::prefixed_unit_factory()->QueryInterface(iid, object);
    if (iid == IID_IHostChannelSettingsFactory) {
        *object = static_cast<IHostChannelSettingsFactory*>(this);
        return S_OK;
    }
    if (iid == IID_ISupportErrorInfo) {
        *object = static_cast<ISupportErrorInfo*>(this);
        return S_OK;
    }
    // IUnknown, IMOXObjectFactory and IHostUnitsFactory all get the same base pointer. The class
    // has three bases that derive from IUnknown, so one must be chosen and kept as its identity.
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
    // The three extra outputs are optional. They are cleared here and not filled later, so the
    // caller finds null texts and 0 on success as well as on failure.
    if (text1 != nullptr) *text1 = nullptr;
    if (text2 != nullptr) *text2 = nullptr;
    if (value != nullptr) *value = 0;
    const TwoPointTexts texts{text_of(rawUnit),
                              static_cast<LONG>(raw->prefixIndex),
                              {text_of(rawText1), text_of(rawText2)},
                              {text_of(convertedText1), text_of(convertedText2)},
                              text_of(convertedUnit),
                              static_cast<LONG>(convertedPrefixIndex)};
    // No result means the texts do not yield a units description; the caller then gets
    // E_INVALIDARG and a null object.
    auto line = two_point_units(texts);
    if (!line) return E_INVALIDARG;
    return calc::make_units(std::move(*line), IID_IUnknown, reinterpret_cast<void**>(units));
}

HRESULT HostObjectFactory::WriteUnits(IUnknown* units, IBinOutStream* stream)
{
    if (stream == nullptr) return E_POINTER;
    // A null result marks an object the engine cannot describe, and nothing has been written to
    // the stream by then.
    const calc::UnitsDescription* description = calc::describe_units(units);
    if (description == nullptr) return E_INVALIDARG;
    return write_units(*description, *stream);
}

HRESULT HostObjectFactory::BindUnits(IUnknown** units, ULONG* recordSize)
{
    if (units == nullptr || recordSize == nullptr) return E_POINTER;
    *recordSize = 0;
    // The object behind units is only checked and never replaced, so the caller's pointer and its
    // reference stay as they were. The size remains 0 when the check fails.
    if (calc::describe_units(*units) == nullptr) return E_INVALIDARG;
    *recordSize = UnitsConversionRecordSize;
    return S_OK;
}

HRESULT HostObjectFactory::ReadUnits(IBinInStream* stream, IUnknown** units)
{
    if (stream == nullptr || units == nullptr) return E_POINTER;
    *units = nullptr;
    std::optional<calc::UnitsDescription> read;
    std::string why;
    // No exception may cross the COM interface, so a throw while reading becomes an ordinary
    // failure with whatever reason was set before it.
    try {
        read = read_units(*stream, why);
    } catch (...) {
        // The stream refused a string whose lengths disagree.
        read.reset();
    }
    if (!read) {
        // Called even when the reason is empty, since that clears an older error from the thread.
        tell_why(why);
        return E_FAIL;
    }
    return calc::make_units(std::move(*read), IID_IUnknown, reinterpret_cast<void**>(units));
}

HRESULT HostObjectFactory::CreateChannelSettings(ULONG, const ChannelSettingsRecord* record, IVSKString* unit,
                                                 ULONG, ULONG, IUnknown** settings)
{
    // Cleared before the arguments are checked, so that a caller who passes a null record or unit
    // still gets a null result.
    if (settings != nullptr) *settings = nullptr;
    if (record == nullptr || unit == nullptr || settings == nullptr) return E_POINTER;
    return hostobjects::make_channel_settings(*record, unit->GetText(), settings);
}

HRESULT HostObjectFactory::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IID_IHostUnitsFactory ? S_OK : S_FALSE;
}

}  // namespace kymora::framework
