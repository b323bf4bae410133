/*
 * Moves samples from a data source into new records of a document and tells the engine and the
 * online sinks about each stage. SetChannel fills the table of sampled channels, StartRecord turns
 * that table into open streams, TicksAvailable drains them into the record, and EndRecord drops
 * them. The optional record number is the state that matters most: while it is set, channels
 * cannot be changed and no second record can start, and without it no ticks are taken.
 */
#include "kymora/hostobjects/document_sampling.h"

#include "host/channel_settings.h"
#include "kymora/calc/calc_document.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace kymora::hostobjects {
namespace {

// Missing settings, a missing interface or a failing GetUnit all give an empty unit. The text is
// copied before the BSTR is freed, and SysFreeString accepts null.
std::wstring unit_of(IUnknown* settings)
{
    ComPtr<IHostChannelSettings> channel;
    if (settings == nullptr ||
        FAILED(settings->QueryInterface(IID_IHostChannelSettings, reinterpret_cast<void**>(channel.ReleaseAndGetAddressOf()))))
        return L"";
    BSTR unit = nullptr;
    if (FAILED(channel->GetUnit(&unit))) return L"";
    std::wstring text = unit != nullptr ? unit : L"";
    SysFreeString(unit);
    return text;
}

}  // namespace

HRESULT DocumentSampling::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IDocumentSampling || iid == IID_ISamplingLink) {
        *object = static_cast<ISamplingLink*>(this);
        AddRef();
        return S_OK;
    }
    return owner_.QueryInterface(iid, object);
}

ULONG DocumentSampling::AddRef() { return owner_.AddRef(); }

ULONG DocumentSampling::Release() { return owner_.Release(); }

HRESULT DocumentSampling::CanSample(BSTR* reason, VARIANT_BOOL* can)
{
    if (reason == nullptr || can == nullptr) return E_POINTER;
    *can = record_ ? VARIANT_FALSE : VARIANT_TRUE;
    *reason = record_ ? SysAllocString(L"a record is being recorded") : nullptr;
    return S_OK;
}

HRESULT DocumentSampling::BeginSampling(ULONG)
{
    if (sampling_) return S_FALSE;
    sampling_ = true;
    owner_.engine().set_sampling(true);
    owner_.online().tell([](IOnlineDataSink& sink) { sink.SamplingStarted(0); });
    return S_OK;
}

HRESULT DocumentSampling::SetChannel(LONG channel, LONG enabled, VARIANT_BOOL, IUnknown* settings,
                                     SamplingPeriod channelPeriod, const SamplingPeriod* tickPeriod, ULONG,
                                     IVazorDataSource*)
{
    if (tickPeriod == nullptr) return E_POINTER;
    if (channel < 0 || channelPeriod != *tickPeriod) return E_INVALIDARG;
    if (record_) return E_UNEXPECTED;
    kymora::Document& document = owner_.document();
    const auto index = static_cast<std::size_t>(channel);
    if (document.channel_count() <= index) {
        // Channels are only added at the end, so gaps are filled on the way: channel 3 in a
        // document with one channel adds Channel 2, Channel 3 and Channel 4, all with this unit.
        // In the sampled table the skipped ones start as false.
        while (document.channel_count() <= index)
            document.add_channel(L"Channel " + std::to_wstring(document.channel_count() + 1), unit_of(settings));
        owner_.install_refused_expressions();
    }
    if (sampled_.size() <= index) sampled_.resize(index + 1, false);
    sampled_[index] = enabled != 0;
    return S_OK;
}

HRESULT DocumentSampling::StartRecord(ULONG, IVazorDataSource* source, double tickInterval, double startTime,
                                      double, ULONG, ULONG, ULONG, VARIANT_BOOL)
{
    if (source == nullptr) return E_POINTER;
    if (record_) return E_UNEXPECTED;
    // Written as a negated comparison so that a NaN interval is refused too.
    if (!(tickInterval > 0.0) || !std::isfinite(tickInterval) || !std::isfinite(startTime)) return E_INVALIDARG;
    // Streams are gathered in a local list, so a failure on a later channel leaves both the
    // document and the members as they were.
    std::vector<Stream> streams;
    for (std::size_t channel = 0; channel < sampled_.size(); ++channel) {
        if (!sampled_[channel]) continue;
        ComPtr<IUnknown> stream;
        ComPtr<IEnumFloatEx> samples;
        if (FAILED(source->CreateChannelCalculation(0, static_cast<LONG>(channel), stream.ReleaseAndGetAddressOf())) ||
            !stream ||
            FAILED(stream->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf()))))
            return E_FAIL;
        streams.push_back({channel, samples});
    }
    kymora::Document& document = owner_.document();
    document.add_record(startTime, tickInterval).set_growing(true);
    const std::size_t index = document.record_count() - 1;
    record_ = index;
    streams_ = std::move(streams);
    // The record number and streams are already stored here, so a sink that calls back finds the
    // record open.
    owner_.online().tell([&](IOnlineDataSink& sink) {
        sink.BlockStarted(static_cast<LONG>(index), 0, 0, 0, 0, 0, 0, 0, OnlineTrue);
    });
    return S_OK;
}

HRESULT DocumentSampling::TicksAvailable(LONG count)
{
    if (!record_) return E_UNEXPECTED;
    if (count < 0) return E_INVALIDARG;
    kymora::Document& document = owner_.document();
    buffer_.resize(static_cast<std::size_t>(count));
    for (const Stream& stream : streams_) {
        // Starts at 0 for each stream, and only the fetched part of the shared buffer is appended:
        // if 100 ticks are announced and a stream delivers 80, that channel grows by 80.
        ULONG fetched = 0;
        stream.samples->Next(static_cast<ULONG>(count), buffer_.data(), &fetched);
        document.append_samples(*record_, stream.channel, std::span<const float>(buffer_.data(), fetched));
    }
    owner_.online().tell([](IOnlineDataSink& sink) { sink.NewData(0); });
    return S_OK;
}

HRESULT DocumentSampling::EndRecord(ULONG, ULONG* word)
{
    if (word != nullptr) *word = 0;
    if (!record_) return E_UNEXPECTED;
    const std::size_t index = *record_;
    Record& record = owner_.document().record(index);
    record.set_growing(false);
    // The state is cleared before the sinks are told, so a sink calling back finds no open record;
    // the index was copied above because the notice still needs it.
    record_.reset();
    streams_.clear();
    const auto length = static_cast<LONG>(std::min<std::int64_t>(record.length(), 0x7FFFFFFF));
    owner_.online().tell([&](IOnlineDataSink& sink) { sink.BlockEnded(static_cast<LONG>(index), length); });
    return S_OK;
}

HRESULT DocumentSampling::EndSampling(VARIANT_BOOL)
{
    // An open record is closed first, even if sampling was never begun, so the sinks hear the
    // block end before sampling stops.
    if (record_) EndRecord(0, nullptr);
    if (!sampling_) return S_FALSE;
    sampling_ = false;
    owner_.engine().set_sampling(false);
    owner_.online().tell([](IOnlineDataSink& sink) { sink.SamplingStopped(0); });
    return S_OK;
}

}  // namespace kymora::hostobjects
