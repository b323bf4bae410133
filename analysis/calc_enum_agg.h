#pragma once

// The aggregatable form of an enumerator E: every interface delegates IUnknown to the outer
// object; the non-delegating part answers E's interfaces and owns the object's lifetime.
// E provides E(ICalcEnumClass2*, ULONG context), a copy constructor that makes its Clone copy,
// and InternalQueryInterface / InternalAddRef / InternalRelease (host/simple_unknown.h).

#include "kymora/calc/calc_interfaces.h"

#include <new>

namespace CalcEnums {

template <class E>
class CalcEnumAgg final : public E {
public:
    // A null outer makes the object its own outer: it then behaves as a plain enumerator.
    CalcEnumAgg(ICalcEnumClass2* calcClass, ULONG context, IUnknown* outer)
        : E(calcClass, context), outer_(outer != nullptr ? outer : &inner_)
    {
    }
    CalcEnumAgg(const E& source, IUnknown* outer)
        : E(source), outer_(outer != nullptr ? outer : &inner_)
    {
    }

    // A new aggregate under `outer`: its non-delegating IUnknown with one reference; null when
    // it cannot be made.
    static IUnknown* Create(IUnknown* outer, ICalcEnumClass2* calcClass, ULONG context)
    {
        auto* aggregate = new (std::nothrow) CalcEnumAgg(calcClass, context, outer);
        return aggregate != nullptr ? aggregate->NonDelegatingUnknown() : nullptr;
    }

    IUnknown* NonDelegatingUnknown() noexcept { return &inner_; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return outer_->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

    // An aggregate copy: with an outer, its non-delegating IUnknown; without, its ICalcEnum.
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        *copy = nullptr;
        auto* twin = new (std::nothrow) CalcEnumAgg(static_cast<const E&>(*this), outer);
        if (twin == nullptr)
            return E_OUTOFMEMORY;
        *copy = outer != nullptr ? twin->NonDelegatingUnknown()
                                 : static_cast<IUnknown*>(static_cast<ICalcEnum*>(twin));
        return S_OK;
    }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(CalcEnumAgg& owner) : owner_(owner) {}

        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (object == nullptr)
                return E_POINTER;
            if (iid == IID_IUnknown) {
                *object = this;
                owner_.InternalAddRef();
                return S_OK;
            }
            const HRESULT hr = owner_.InternalQueryInterface(iid, object);
            if (FAILED(hr))
                return hr;
            // The reference goes through the interface handed out, so to the outer object.
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return owner_.InternalAddRef(); }
        ULONG Release() override { return owner_.InternalRelease(); }

    private:
        CalcEnumAgg& owner_;
    };

    Inner inner_{*this};
    IUnknown* outer_;
};

}  // namespace CalcEnums
