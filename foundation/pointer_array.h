#pragma once

// The maker's growable array of untyped pointers. It grows in steps of the grow-by count, or
// at least to twice its capacity when it grows by doubling; when it owns its elements, an
// element it drops is destroyed through DestroyElement.
class CArrayVoidP {
public:
    // A grow-by of 0 (or below) grows by 1.
    explicit CArrayVoidP(int growBy = 8, bool ownsElements = true, bool growByDoubling = false);
    virtual ~CArrayVoidP();
    CArrayVoidP(const CArrayVoidP&) = delete;
    CArrayVoidP& operator=(const CArrayVoidP&) = delete;

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    bool OwnsElements() const { return m_ownsElements; }
    void* GetAt(int index) const { return m_data[index]; }

    // Grows to n elements (new ones null); nothing when n is not above the size.
    void GrowSize(int n);
    // Grows, or destroys the elements from n on; storage shrinks to half when n falls below a
    // quarter of it. A negative n counts as 0.
    void SetSize(int n);
    // The slot of index i, growing to hold it.
    void** ElementAt(int i);
    int Add(void* element);
    // Removes the first element equal to p (destroying it when owned); false when absent.
    bool RemoveValue(void* p);
    // Removes every element (destroying the owned ones) and frees the storage.
    void RemoveAll();

protected:
    virtual void DestroyElement(void*) {}
    int IndexOf(const void* p) const;

private:
    int GrowBy() const { return m_growBy > 0 ? m_growBy : 1; }
    void Reallocate(int capacity);

    int m_capacity = 0;
    void** m_data = nullptr;
    int m_size = 0;
    int m_growBy;
    bool m_ownsElements;
    bool m_growByDoubling;
};

// Element policies of CIArray: delete the element, or never delete it.
template <class T>
struct CIArray_CallDelete {
    static void Destroy(T* element) { delete element; }
};
template <class T>
struct CIArray_NoDelete {
    static void Destroy(T*) {}
};

// An array of pointers to T; an owning array destroys its elements by the policy.
template <class T, class Policy = CIArray_CallDelete<T>>
class CIArray : public CArrayVoidP {
public:
    explicit CIArray(int growBy = 8, bool ownsElements = true, bool growByDoubling = false)
        : CArrayVoidP(growBy, ownsElements, growByDoubling)
    {
    }
    ~CIArray() override { RemoveAll(); }

    T* operator[](int index) const { return static_cast<T*>(GetAt(index)); }
    int Add(T* element) { return CArrayVoidP::Add(element); }
    // Replaces an element; an owning array destroys the one it held.
    void SetAt(int index, T* element)
    {
        void** slot = ElementAt(index);
        if (*slot != element && OwnsElements())
            DestroyElement(*slot);
        *slot = element;
    }
    // The index of the first element equal to p, -1 when absent.
    int Find(const T* p) const { return IndexOf(p); }

protected:
    void DestroyElement(void* element) override { Policy::Destroy(static_cast<T*>(element)); }
};
