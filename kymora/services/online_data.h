#pragma once

// The document's online-data service and the sinks that hear what sampling brings: sampling
// starting, each record starting, its new data, its end, and sampling stopping, in that
// order. The service's sinks are told in the order they were added.

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

#include <algorithm>
#include <vector>

// {91BC9AF0-D20B-11D3-80E8-00A0C9E26433}
inline constexpr IID IID_IOnlineDataService = {0x91BC9AF0, 0xD20B, 0x11D3,
                                               {0x80, 0xE8, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {C4AEA2A0-0F3D-11D4-80F2-00A0C9E26433}
inline constexpr IID IID_IOnlineDataSink = {0xC4AEA2A0, 0x0F3D, 0x11D4,
                                            {0x80, 0xF2, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};

// A 16-bit truth value as the host passes it: 0xFFFF true, 0 false.
inline constexpr WORD OnlineTrue = 0xFFFF;

struct IOnlineDataSink : IUnknown {
    // What the sink wants of the host: a word and a 16-bit flag.
    virtual HRESULT GetSinkInfo(ULONG* word, WORD* flag) = 0;
    // Sampling starts.
    virtual HRESULT SamplingStarted(ULONG argument) = 0;
    // A record starts: its number, the host's timing values, and whether it is a new record.
    virtual HRESULT BlockStarted(LONG record, LONG value, LONGLONG time1, LONGLONG time2, LONGLONG time3,
                                 LONG value2, LONG value3, LONG value4, WORD newRecord) = 0;
    // Samples were added to the record.
    virtual HRESULT NewData(ULONG argument) = 0;
    // The record has ended at `position` (its length); its sources have seen the end.
    virtual HRESULT BlockEnded(LONG record, LONG position) = 0;
    // Sampling has stopped.
    virtual HRESULT SamplingStopped(WORD argument) = 0;
    virtual HRESULT Reserved9(ULONG argument1, ULONG argument2) = 0;
    virtual HRESULT Reserved10(ULONG argument, ULONG* value) = 0;
    virtual HRESULT Reserved11(ULONG argument, ULONG* value) = 0;
    virtual HRESULT Reserved12(ULONG argument) = 0;
    virtual HRESULT GetValue(ULONG* value) = 0;
    virtual HRESULT GetPosition(LONG argument1, LONG argument2, LONG argument3, LONG argument4,
                                LONG* position) = 0;

protected:
    ~IOnlineDataSink() = default;
};

struct IOnlineDataService : IUnknown {
    // Keeps the sink without a reference: a sink is removed before it goes. E_POINTER for null;
    // S_FALSE for a sink already added.
    virtual HRESULT AddSink(IOnlineDataSink* sink) = 0;
    // S_FALSE for a sink that is not added.
    virtual HRESULT RemoveSink(IOnlineDataSink* sink) = 0;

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

    HRESULT AddSink(IOnlineDataSink* sink) override
    {
        if (sink == nullptr)
            return E_POINTER;
        if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end())
            return S_FALSE;
        sinks_.push_back(sink);
        return S_OK;
    }
    HRESULT RemoveSink(IOnlineDataSink* sink) override
    {
        const auto found = std::find(sinks_.begin(), sinks_.end(), sink);
        if (found == sinks_.end())
            return S_FALSE;
        sinks_.erase(found);
        return S_OK;
    }

    std::size_t sink_count() const noexcept { return sinks_.size(); }

    // Tells every sink, each kept alive for its call; a sink may remove itself meanwhile.
    template <class Call>
    void tell(Call call)
    {
        const std::vector<IOnlineDataSink*> sinks = sinks_;
        for (IOnlineDataSink* sink : sinks)
            sink->AddRef();
        for (IOnlineDataSink* sink : sinks) {
            call(*sink);
            sink->Release();
        }
    }

private:
    std::vector<IOnlineDataSink*> sinks_;
};

}  // namespace kymora::services
