#pragma once

// Reference-counted IUnknown for the module's COM-style objects. QueryInterface answers through
// InternalQueryInterface (no reference added) so that an aggregate can reuse the same table.

#include <atomic>

#include "platform/com/unknown.h"

// Each interface a SimpleUnknownImp answers names its identifier here, beside its declaration.
template <class I>
struct InterfaceId;

// Count at 0: the object marks itself dead (0xC0000001) before it deletes itself.
inline constexpr ULONG DeadReferenceCount = 0xC0000001;

template <class I, ULONG Initial>
class SimpleUnknownImp1 : public I {
public:
    SimpleUnknownImp1() = default;
    // A copy is a new object: its own count.
    SimpleUnknownImp1(const SimpleUnknownImp1&) : I() {}
    SimpleUnknownImp1& operator=(const SimpleUnknownImp1&) = delete;
    virtual ~SimpleUnknownImp1() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        const HRESULT hr = InternalQueryInterface(iid, object);
        if (SUCCEEDED(hr))
            static_cast<IUnknown*>(*object)->AddRef();
        return hr;
    }
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }

    // The interface without a reference; E_NOINTERFACE with null for any other.
    virtual HRESULT InternalQueryInterface(REFIID iid, void** object)
    {
        if (iid == IID_IUnknown || iid == InterfaceId<I>::iid) {
            *object = static_cast<I*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG InternalAddRef() noexcept { return ++count_; }
    ULONG InternalRelease()
    {
        const ULONG left = --count_;
        if (left == 0) {
            count_ = DeadReferenceCount;
            delete this;
        }
        return left;
    }

private:
    std::atomic<ULONG> count_{Initial};
};

// As SimpleUnknownImp1, with a second interface answered by its own part.
template <class I1, class I2, ULONG Initial>
class SimpleUnknownImp2 : public SimpleUnknownImp1<I1, Initial>, public I2 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return SimpleUnknownImp1<I1, Initial>::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return SimpleUnknownImp1<I1, Initial>::AddRef(); }
    ULONG Release() override { return SimpleUnknownImp1<I1, Initial>::Release(); }

    HRESULT InternalQueryInterface(REFIID iid, void** object) override
    {
        if (iid == InterfaceId<I2>::iid) {
            *object = static_cast<I2*>(this);
            return S_OK;
        }
        return SimpleUnknownImp1<I1, Initial>::InternalQueryInterface(iid, object);
    }
};

// As SimpleUnknownImp1, with four further interfaces, each answered by its own part.
template <class I1, class I2, class I3, class I4, class I5, ULONG Initial>
class SimpleUnknownImp5 : public SimpleUnknownImp1<I1, Initial>,
                          public I2,
                          public I3,
                          public I4,
                          public I5 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return SimpleUnknownImp1<I1, Initial>::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return SimpleUnknownImp1<I1, Initial>::AddRef(); }
    ULONG Release() override { return SimpleUnknownImp1<I1, Initial>::Release(); }

    HRESULT InternalQueryInterface(REFIID iid, void** object) override
    {
        if (Answers<I2>(iid, object) || Answers<I3>(iid, object) || Answers<I4>(iid, object) ||
            Answers<I5>(iid, object))
            return S_OK;
        return SimpleUnknownImp1<I1, Initial>::InternalQueryInterface(iid, object);
    }

private:
    template <class I>
    bool Answers(REFIID iid, void** object)
    {
        if (iid != InterfaceId<I>::iid) return false;
        *object = static_cast<I*>(this);
        return true;
    }
};
