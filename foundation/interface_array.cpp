#include "foundation/interface_array.h"

#include <algorithm>

IUnknownArray::~IUnknownArray() { DeleteRange(0, GetSize()); }

int IUnknownArray::Add(IUnknown* element)
{
    if (element)
        element->AddRef();
    m_elements.push_back(element);
    return GetSize() - 1;
}

void IUnknownArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    const auto at = m_elements.begin() + index;
    IUnknown* element = *at;
    m_elements.erase(at);
    if (element)
        element->Release();
}

void IUnknownArray::DeleteRange(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, GetSize());
    for (int i = last - 1; i >= first; --i) {
        IUnknown*& element = m_elements[static_cast<std::size_t>(i)];
        if (element)
            element->Release();
        element = nullptr;
    }
}
