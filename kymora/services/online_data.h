#pragma once

// The document's online-data service: sinks registered with it are told when sampling stops.
// A minimal stand-in; data blocks are not offered yet.

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

#include <algorithm>
#include <vector>

// {91BC9AF0-D20B-11D3-80E8-00A0C9E26433}
inline constexpr IID IID_IOnlineDataService = {0x91BC9AF0, 0xD20B, 0x11D3,
                                               {0x80, 0xE8, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// The host's own.
// {5B0E7A61-3C2D-4E8F-9A14-6D2B8C7E0F31}
inline constexpr IID IID_IOnlineDataSink = {0x5B0E7A61, 0x3C2D, 0x4E8F,
                                            {0x9A, 0x14, 0x6D, 0x2B, 0x8C, 0x7E, 0x0F, 0x31}};

struct IOnlineDataSink : IUnknown {
    virtual HRESULT SamplingStopped() = 0;

protected:
    ~IOnlineDataSink() = default;
};

struct IOnlineDataService : IUnknown {
    // Keeps the sink without a reference: a sink unregisters before it goes. E_POINTER for null.
    virtual HRESULT RegisterSink(IOnlineDataSink* sink) = 0;
    // S_FALSE for a sink that is not registered.
    virtual HRESULT UnregisterSink(IOnlineDataSink* sink) = 0;

protected:
    ~IOnlineDataService() = default;
};

namespace kymora::services {

// The service of one document. It lives as long as its document: AddRef and Release answer 1.
class OnlineDataService final : public IOnlineDataService {
public:
    OnlineDataService() = default;
    OnlineDataService(const OnlineDataService&) = delete;
    OnlineDataService& operator=(const OnlineDataService&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IOnlineDataService) {
            *object = static_cast<IOnlineDataService*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT RegisterSink(IOnlineDataSink* sink) override
    {
        if (sink == nullptr)
            return E_POINTER;
        sinks_.push_back(sink);
        return S_OK;
    }
    HRESULT UnregisterSink(IOnlineDataSink* sink) override
    {
        const auto found = std::find(sinks_.begin(), sinks_.end(), sink);
        if (found == sinks_.end())
            return S_FALSE;
        sinks_.erase(found);
        return S_OK;
    }

    std::size_t sink_count() const noexcept { return sinks_.size(); }

    // Sampling has stopped: every registered sink is told, each kept alive for its call.
    void notify_sampling_stopped()
    {
        const std::vector<IOnlineDataSink*> sinks = sinks_;
        for (IOnlineDataSink* sink : sinks)
            sink->AddRef();
        for (IOnlineDataSink* sink : sinks) {
            sink->SamplingStopped();
            sink->Release();
        }
    }

private:
    std::vector<IOnlineDataSink*> sinks_;
};

}  // namespace kymora::services
