/*
 * Serves float samples to a reader that pulls them, moving one position through the lead margin,
 * the samples and the trail margin. Next and Skip share that position, and both measure it against
 * the length that append() extends, so a reader that ran dry can go on once samples arrive.
 * Instances live on the heap and end with their last Release.
 */
#pragma once

#include "kymora/calc/calc_interfaces.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kymora::calc::test_support {

// A sample stream over a vector, written against the stream interface alone: lead and trail
// margins repeat the edge samples, as the module hands its buffers to the derivative filter.
// While `growing`, running out is "no data yet" (S_OK) rather than the end; append() adds
// samples as sampling would.
class VectorSource final : public IEnumFloatEx {
public:
    // The count starts at 1, so the caller already holds the reference it must release.
    static VectorSource* create(std::vector<float> values, LONG margin = 0, bool growing = false)
    {
        return new VectorSource(std::move(values), margin, growing);
    }

    void append(const std::vector<float>& more) { values_.insert(values_.end(), more.begin(), more.end()); }
    void stop_growing() { growing_ = false; }
    int reads() const { return reads_; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IEnumFloatEx)
            return E_NOINTERFACE;
        *object = static_cast<IEnumFloatEx*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Clone(IEnumFloatEx** copy) override
    {
        // The twin gets its own copy of the samples and its own read count from 0; a later
        // append() to one does not reach the other.
        auto* twin = new VectorSource(values_, margin_, growing_);
        twin->position_ = position_;
        *copy = twin;
        return S_OK;
    }
    HRESULT Skip(LONG count, LONG* skipped) override
    {
        // A negative count moves back. At position 8 of 10, Skip(5) stops at 10, reports 2 and
        // answers S_FALSE.
        const LONG target = std::clamp<LONG>(position_ + count, 0, length());
        *skipped = target - position_;
        position_ = target;
        return *skipped == count ? S_OK : S_FALSE;
    }
    HRESULT GetPosition(LONG* position) override
    {
        *position = position_;
        return S_OK;
    }
    HRESULT GetStatus(WORD* status) override
    {
        *status = 0;
        return S_OK;
    }
    HRESULT GetStreamInfo(CalcStreamInfo* info) override
    {
        *info = CalcStreamInfo{};
        return S_OK;
    }
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override
    {
        ++reads_;
        if (count > 128)
            return E_INVALIDARG;
        ULONG n = 0;
        for (; n < count && position_ < length(); ++n, ++position_) {
            // With samples a, b, c and a margin of 2, positions 0 to 6 give a, a, a, b, c, c, c.
            const LONG i = std::clamp<LONG>(position_ - margin_, 0, LONG(values_.size()) - 1);
            buffer[n] = values_[static_cast<std::size_t>(i)];
        }
        *fetched = n;
        return n == count || growing_ ? S_OK : S_FALSE;
    }

private:
    // Without samples there is no edge to repeat, so the margin drops to 0 and Next never clamps
    // to an index of -1. The test reads the member, which must stay declared before margin_.
    VectorSource(std::vector<float> values, LONG margin, bool growing)
        : values_(std::move(values)), margin_(values_.empty() ? 0 : margin), growing_(growing)
    {
    }
    ~VectorSource() = default;

    LONG length() const { return LONG(values_.size()) + 2 * margin_; }

    std::atomic<ULONG> references_{1};
    std::vector<float> values_;
    LONG margin_;
    bool growing_;
    LONG position_ = 0;
    int reads_ = 0;
};

}  // namespace kymora::calc::test_support
