#pragma once

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

#include <atomic>

namespace kymora::hostobjects {

// A host partner made "with this object as outer": its interfaces delegate QueryInterface,
// AddRef and Release to the outer object, and only its inner, non-delegating IUnknown counts
// its own references and reaches its interfaces. The factory hands out the inner IUnknown with
// one reference; the partner is deleted when the outer object releases it. Without an outer
// the partner is its own outer.
template <class... Interfaces>
class AggregatedPartner : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return outer_->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

    IUnknown* inner() { return &inner_; }

protected:
    explicit AggregatedPartner(IUnknown* outer) : outer_(outer != nullptr ? outer : &inner_) {}
    virtual ~AggregatedPartner() = default;

    // The partner's own interface for `iid` (IUnknown excluded), or null.
    virtual IUnknown* own_interface(REFIID iid) = 0;

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(AggregatedPartner& partner) : partner_(partner) {}

        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (object == nullptr) return E_POINTER;
            IUnknown* found = iid == IID_IUnknown ? this : partner_.own_interface(iid);
            *object = found;
            if (found == nullptr) return E_NOINTERFACE;
            found->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++references_; }
        ULONG Release() override
        {
            const ULONG left = --references_;
            if (left == 0) delete &partner_;
            return left;
        }

    private:
        AggregatedPartner& partner_;
        std::atomic<ULONG> references_{0};
    };

    Inner inner_{*this};
    IUnknown* const outer_;
};

// Makes a partner and hands out its inner IUnknown with one reference.
template <class Partner, class... Arguments>
HRESULT make_partner(IUnknown** partner, Arguments&&... arguments)
{
    if (partner == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) Partner(std::forward<Arguments>(arguments)...);
    *partner = made != nullptr ? made->inner() : nullptr;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->inner()->AddRef();
    return S_OK;
}

}  // namespace kymora::hostobjects
