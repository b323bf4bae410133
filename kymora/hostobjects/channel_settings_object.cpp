/*
 * Wraps a copy of a channel's settings record and its unit in a reference-counted object for the
 * host to read. make_channel_settings builds it and hands it over as IUnknown; the caller then
 * queries for IHostChannelSettings and reads both parts, which never change after construction.
 */
#include "kymora/hostobjects/channel_settings_object.h"

#include "kymora/hostobjects/counted_object.h"

#include <new>

namespace kymora::hostobjects {
namespace {

class ChannelSettings final : public CountedObject<IHostChannelSettings> {
public:
    ChannelSettings(const ChannelSettingsRecord& record, std::wstring unit) : record_(record), unit_(std::move(unit)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostChannelSettings ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetRecord(ChannelSettingsRecord* record) override
    {
        if (record == nullptr) return E_POINTER;
        *record = record_;
        return S_OK;
    }
    HRESULT GetUnit(BSTR* unit) override
    {
        // The caller gets its own string and frees it with SysFreeString.
        if (unit == nullptr) return E_POINTER;
        *unit = SysAllocString(unit_.c_str());
        return S_OK;
    }

private:
    const ChannelSettingsRecord record_;
    const std::wstring unit_;
};

}  // namespace

HRESULT make_channel_settings(const ChannelSettingsRecord& record, std::wstring unit, IUnknown** settings)
{
    if (settings == nullptr) return E_POINTER;
    *settings = nullptr;
    auto* made = new (std::nothrow) ChannelSettings(record, std::move(unit));
    if (made == nullptr) return E_OUTOFMEMORY;
    // The object is made with a count of zero, so this is the caller's reference.
    made->AddRef();
    *settings = made;
    return S_OK;
}

}  // namespace kymora::hostobjects
