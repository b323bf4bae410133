#pragma once

#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/ref_counted.h"
#include "platform/com/com_ptr.h"

#include <cstddef>

namespace kymora {
class Document;
}

namespace kymora::calc {

// A calculation's sample stream as the document serves it: no further than the record's
// length (a stream such as random() never ends by itself). While the record grows, the end reached is
// "no data yet". Offers IEnumFloatEx only.
class BoundedSamples final : public IEnumFloatEx, public RefCounted<BoundedSamples> {
public:
    // One reference for the caller; `inner` gains one.
    static BoundedSamples* create(IEnumFloatEx* inner, const Document& document, std::size_t record);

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
    friend class RefCounted<BoundedSamples>;
    BoundedSamples(IEnumFloatEx* inner, const Document& document, std::size_t record)
        : inner_(inner), document_(document), record_(record)
    {
    }
    ~BoundedSamples() = default;

    LONG length() const;

    ComPtr<IEnumFloatEx> inner_;
    const Document& document_;
    std::size_t record_;
};

}  // namespace kymora::calc
