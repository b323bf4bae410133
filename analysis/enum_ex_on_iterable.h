#pragma once

// A float container offered as a sample stream, with lead and trail margins that repeat the
// edge samples so that a centred filter window has data at the container's edges. It lives on
// its user's stack: AddRef and Release answer 1, and its user detaches it before it goes.

#include "kymora/calc/calc_interfaces.h"

#include <algorithm>
#include <cstddef>

namespace VSK {

template <class Container>
class EnumExOnIterable final : public IEnumFloatEx {
public:
    EnumExOnIterable(const Container& data, LONG leadMargin, LONG trailMargin)
        : data_(data), lead_(std::max<LONG>(leadMargin, 0)), trail_(std::max<LONG>(trailMargin, 0))
    {
    }
    EnumExOnIterable(const EnumExOnIterable&) = delete;
    EnumExOnIterable& operator=(const EnumExOnIterable&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumFloatEx) {
            *object = static_cast<IEnumFloatEx*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT Clone(IEnumFloatEx** copy) override
    {
        if (copy != nullptr)
            *copy = nullptr;
        return E_NOTIMPL;
    }

    HRESULT Skip(LONG count, LONG* skipped) override
    {
        const long long target = std::clamp<long long>(
            static_cast<long long>(position_) + count, 0, static_cast<long long>(Length()));
        const auto moved = static_cast<LONG>(target - position_);
        position_ = static_cast<LONG>(target);
        if (skipped != nullptr)
            *skipped = moved;
        return moved == count ? S_OK : S_FALSE;
    }

    HRESULT GetPosition(LONG* position) override
    {
        if (position == nullptr)
            return E_POINTER;
        *position = position_;
        return S_OK;
    }

    HRESULT GetStatus(WORD* status) override
    {
        if (status == nullptr)
            return E_POINTER;
        *status = 0;
        return S_OK;
    }

    HRESULT GetStreamInfo(CalcStreamInfo* info) override
    {
        if (info == nullptr)
            return E_POINTER;
        info->numerator = 1;
        info->denominator = 1;
        return S_OK;
    }

    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override
    {
        ULONG copied = 0;
        if (buffer != nullptr) {
            const LONG length = Length();
            while (copied < count && position_ < length)
                buffer[copied++] = ValueAt(position_++);
        }
        if (fetched != nullptr)
            *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }

private:
    // An empty container has no edge sample to repeat: its stream is empty.
    LONG Length() const
    {
        return data_.empty() ? 0 : lead_ + static_cast<LONG>(data_.size()) + trail_;
    }
    float ValueAt(LONG position) const
    {
        const long long index = std::clamp<long long>(static_cast<long long>(position) - lead_, 0,
                                                      static_cast<long long>(data_.size()) - 1);
        return data_[static_cast<std::size_t>(index)];
    }

    const Container& data_;
    LONG position_ = 0;
    LONG lead_;
    LONG trail_;
};

}  // namespace VSK
