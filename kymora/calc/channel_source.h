#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/ref_counted.h"

#include <cstddef>

namespace kymora {
class Document;
}

namespace kymora::calc {

// The samples of one document channel in one record as a float stream, read in blocks from
// the record's storage. Calibrated unless `base`. While the record grows, running out of
// samples is "no data yet" (S_OK), not the end.
class KYMORA_CALC_API ChannelSource final : public IEnumFloatEx, public RefCounted<ChannelSource> {
public:
    // One reference for the caller.
    static ChannelSource* create(const Document& document, std::size_t record, std::size_t channel,
                                 bool base);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

private:
    friend class RefCounted<ChannelSource>;
    ChannelSource(const Document& document, std::size_t record, std::size_t channel, bool base)
        : document_(document), record_(record), channel_(channel), base_(base)
    {
    }
    ~ChannelSource() = default;

    LONG length() const;

    const Document& document_;
    std::size_t record_;
    std::size_t channel_;
    bool base_;
    LONG position_ = 0;
};

// Seconds into the record at every tick, up to the record's length; or, of no record, at every
// tick of a tick period of its own from 0 and without end: the time of a channel that is being
// generated.
class KYMORA_CALC_API TimeSource final : public IEnumFloatEx, public RefCounted<TimeSource> {
public:
    static TimeSource* create(const Document& document, std::size_t record);
    static TimeSource* create(double tickPeriod);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

private:
    friend class RefCounted<TimeSource>;
    TimeSource(const Document* document, std::size_t record, double tickPeriod)
        : document_(document), record_(record), period_(tickPeriod)
    {
    }
    ~TimeSource() = default;

    LONG length() const;
    double period() const;
    bool growing() const;

    const Document* document_;
    std::size_t record_;
    double period_;
    LONG position_ = 0;
};

}  // namespace kymora::calc
