#pragma once

#include <utility>

// Holds one reference to an interface: copies add a reference, destruction releases it.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes its own reference; use Attach to adopt one the caller already holds.
    explicit ComPtr(T* pointer) : pointer_(pointer) { add_ref(); }
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) { add_ref(); }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ~ComPtr() { release(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Adopts a reference the caller owns, releasing the one held.
    void Attach(T* pointer)
    {
        release();
        pointer_ = pointer;
    }
    // Hands the held reference to the caller.
    T* Detach() { return std::exchange(pointer_, nullptr); }
    void Reset()
    {
        release();
        pointer_ = nullptr;
    }
    // For out-arguments: whatever is held is released first, so the callee's reference is
    // the only one kept.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &pointer_;
    }
    void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.pointer_ == b.pointer_; }

private:
    void add_ref()
    {
        if (pointer_ != nullptr) pointer_->AddRef();
    }
    void release()
    {
        if (pointer_ != nullptr) pointer_->Release();
    }

    T* pointer_ = nullptr;
};
