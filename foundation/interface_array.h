#pragma once

#include <vector>

#include "platform/com/unknown.h"

// An array of interface pointers holding one reference to each (null elements allowed).
class IUnknownArray {
public:
    IUnknownArray() = default;
    ~IUnknownArray();
    IUnknownArray(const IUnknownArray&) = delete;
    IUnknownArray& operator=(const IUnknownArray&) = delete;

    int GetSize() const { return static_cast<int>(m_elements.size()); }
    IUnknown* operator[](int index) const { return m_elements[static_cast<std::size_t>(index)]; }

    // Adds a reference to the element.
    int Add(IUnknown* element);
    // Releases the element and closes the gap; an index out of range is ignored.
    void RemoveAt(int index);
    // Releases the elements of [first, last), the last first, and leaves null in their place.
    void DeleteRange(int first, int last);

private:
    std::vector<IUnknown*> m_elements;
};
