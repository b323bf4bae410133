#pragma once

#include "host/sampling_link.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

#include <optional>
#include <string>
#include <vector>

namespace kymora::hostobjects {

class HostDocument;

// A host document's sampling part (IID_IDocumentSampling) and its sampling link: a data source
// records into the document through it, as the host records from its hardware. It is a part of
// the document: its references are the document's, and QueryInterface answers the document's
// other interfaces.
//
// - SetChannel makes the document's channel when it has none of that index ("ch<n>", with the
//   settings' unit; virtual channels refused for naming it then take their expressions) and
//   sets whether it samples. This host records every channel at the tick
//   rate: another channel period is E_INVALIDARG. E_UNEXPECTED while a record is open.
// - StartRecord asks the source for the stream of every sampling channel first (a failure
//   there adds nothing; what the source throws passes through), then adds the record, growing,
//   with the tick interval and start time given; the online sinks hear it begin.
// - TicksAvailable reads that many samples of every sampling channel from its stream and appends
//   them; the sinks hear the new data. Its cost follows the count, not the record's length.
// - EndRecord stops the record growing and tells the sinks its end; BeginSampling and
//   EndSampling mark the document sampling and tell the sinks.
// - CanSample answers VARIANT_FALSE while a record is open.
class DocumentSampling final : public ISamplingLink {
public:
    explicit DocumentSampling(HostDocument& owner) : owner_(owner) {}
    DocumentSampling(const DocumentSampling&) = delete;
    DocumentSampling& operator=(const DocumentSampling&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CanSample(BSTR* reason, VARIANT_BOOL* can) override;
    HRESULT BeginSampling(ULONG reserved) override;
    HRESULT StartRecord(ULONG reserved, IVazorDataSource* source, double tickInterval, double startTime,
                        double reserved2, ULONG reserved3, ULONG reserved4, ULONG recordOption,
                        VARIANT_BOOL reserved5) override;
    HRESULT TicksAvailable(LONG count) override;
    HRESULT EndRecord(ULONG reserved, ULONG* word) override;
    HRESULT EndSampling(VARIANT_BOOL reserved) override;
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT SetChannel(LONG channel, LONG enabled, VARIANT_BOOL enabledFlag, IUnknown* settings,
                       SamplingPeriod channelPeriod, const SamplingPeriod* tickPeriod, ULONG kind,
                       IVazorDataSource* source) override;

private:
    struct Stream {
        std::size_t channel;
        ComPtr<IEnumFloatEx> samples;
    };

    HostDocument& owner_;
    std::vector<bool> sampled_;
    bool sampling_ = false;
    std::optional<std::size_t> record_;
    std::vector<Stream> streams_;
    std::vector<float> buffer_;
};

}  // namespace kymora::hostobjects
