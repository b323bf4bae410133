#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

// The maker's growable arrays of values, constructed in place: CArrayCtor default-constructs
// new elements (a scalar stays uninitialised), CArrayCtorInit value-initialises them. Capacity
// grows in steps of the grow-by count; reallocation moves the used elements.
template <class T, bool Initialise>
class CArrayCtorBase {
public:
    // A grow-by of 0 (or below) grows by 1.
    explicit CArrayCtorBase(int growBy = 8) : m_growBy(growBy > 0 ? growBy : 1) {}
    ~CArrayCtorBase()
    {
        std::destroy_n(m_data, m_size);
        ::operator delete(m_data, std::align_val_t(alignof(T)));
    }
    // A copy holds copies of the used elements.
    CArrayCtorBase(const CArrayCtorBase& other) : m_growBy(other.m_growBy)
    {
        Reserve(other.m_size);
        std::uninitialized_copy_n(other.m_data, other.m_size, m_data);
        m_size = other.m_size;
    }
    CArrayCtorBase& operator=(const CArrayCtorBase& other)
    {
        if (this != &other) {
            CArrayCtorBase copy(other);
            std::swap(m_data, copy.m_data);
            std::swap(m_size, copy.m_size);
            std::swap(m_capacity, copy.m_capacity);
            std::swap(m_growBy, copy.m_growBy);
        }
        return *this;
    }

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    // A negative n counts as 0.
    void SetSize(int n)
    {
        n = std::max(n, 0);
        if (n < m_size) {
            std::destroy(m_data + n, m_data + m_size);
            m_size = n;
            return;
        }
        Reserve(n);
        for (; m_size < n; ++m_size) {
            if constexpr (Initialise)
                ::new (static_cast<void*>(m_data + m_size)) T();
            else
                ::new (static_cast<void*>(m_data + m_size)) T;
        }
    }
    int Add(T value)
    {
        Reserve(m_size + 1);
        ::new (static_cast<void*>(m_data + m_size)) T(std::move(value));
        return m_size++;
    }

private:
    void Reserve(int n)
    {
        if (n <= m_capacity)
            return;
        const int capacity = (n / m_growBy + 1) * m_growBy;
        T* data = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(capacity),
                                                 std::align_val_t(alignof(T))));
        std::uninitialized_move_n(m_data, m_size, data);
        std::destroy_n(m_data, m_size);
        ::operator delete(m_data, std::align_val_t(alignof(T)));
        m_data = data;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    int m_growBy;
};

template <class T>
class CArrayCtor : public CArrayCtorBase<T, false> {
public:
    using CArrayCtorBase<T, false>::CArrayCtorBase;
};

template <class T>
class CArrayCtorInit : public CArrayCtorBase<T, true> {
public:
    using CArrayCtorBase<T, true>::CArrayCtorBase;
};
