/*
 * Wraps a calculation's stream and cuts every forward read or skip at the current length of one
 * record. The wrapper keeps no position of its own: Next and Skip ask the inner stream where it
 * stands, work out what is left and forward the smaller request. The length is read afresh each
 * time, so a growing record lets later calls go further. The document is held by reference and
 * must outlive the stream and its clones.
 */
#include "kymora/calc/bounded_samples.h"

#include "kymora/document.h"

#include <algorithm>

namespace kymora::calc {

BoundedSamples* BoundedSamples::create(IEnumFloatEx* inner, const Document& document, std::size_t record)
{
    return new BoundedSamples(inner, document, record);
}

HRESULT BoundedSamples::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFloatEx)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IEnumFloatEx*>(this);
    return S_OK;
}

LONG BoundedSamples::length() const
{
    // Record lengths are 64-bit but stream positions are LONG, so the length is capped just below
    // the LONG maximum before the cast.
    return static_cast<LONG>(std::min<std::int64_t>(document_.record(record_).length(), 0x7FFFFFFE));
}

HRESULT BoundedSamples::Clone(IEnumFloatEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = nullptr;
    ComPtr<IEnumFloatEx> inner;
    const HRESULT hr = inner_->Clone(inner.ReleaseAndGetAddressOf());
    // A success that delivers no stream becomes E_FAIL, so a wrapper is never built around null.
    if (FAILED(hr) || !inner)
        return FAILED(hr) ? hr : E_FAIL;
    *copy = create(inner.Get(), document_, record_);
    return S_OK;
}

HRESULT BoundedSamples::Skip(LONG count, LONG* skipped)
{
    LONG position = 0;
    inner_->GetPosition(&position);
    // With length 100, position 90 and count 20, allowed is 10, and a full move of 10 returns
    // S_FALSE. A position past the end gives 0, while a zero or negative count goes to the inner
    // stream unchanged.
    const LONG allowed = count > 0 ? std::min<LONG>(count, std::max<LONG>(length() - position, 0)) : count;
    LONG moved = 0;
    const HRESULT hr = inner_->Skip(allowed, &moved);
    if (skipped) *skipped = moved;
    if (FAILED(hr))
        return hr;
    return moved == count ? S_OK : S_FALSE;
}

HRESULT BoundedSamples::GetPosition(LONG* position)
{
    return inner_->GetPosition(position);
}

HRESULT BoundedSamples::GetStatus(WORD* status)
{
    return inner_->GetStatus(status);
}

HRESULT BoundedSamples::GetStreamInfo(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = CalcStreamInfo{};
    return inner_->GetStreamInfo(info);
}

HRESULT BoundedSamples::Next(ULONG count, float* buffer, ULONG* fetched)
{
    LONG position = 0;
    inner_->GetPosition(&position);
    // The difference is raised to at least 0 while still signed; a negative one cast to ULONG
    // would become a huge allowance.
    const ULONG allowed = std::min<ULONG>(count, static_cast<ULONG>(std::max<LONG>(length() - position, 0)));
    ULONG got = 0;
    HRESULT hr = allowed > 0 ? inner_->Next(allowed, buffer, &got) : S_OK;
    if (fetched) *fetched = got;
    if (FAILED(hr))
        return hr;
    // With 10 of 20 values read, a finished record answers S_FALSE for the end. A growing one
    // keeps the inner stream's result, because more samples may follow.
    if (got < count && !document_.record(record_).growing())
        hr = S_FALSE;
    return hr;
}

}  // namespace kymora::calc
