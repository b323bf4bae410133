#include "foundation/pointer_array.h"

#include <algorithm>
#include <cstring>

CArrayVoidP::CArrayVoidP(int growBy, bool ownsElements, bool growByDoubling)
    : m_growBy(growBy), m_ownsElements(ownsElements), m_growByDoubling(growByDoubling)
{
}

CArrayVoidP::~CArrayVoidP() { delete[] m_data; }

void CArrayVoidP::Reallocate(int capacity)
{
    void** data = new void*[static_cast<std::size_t>(capacity)]();
    std::copy_n(m_data, std::min(m_size, capacity), data);
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
}

void CArrayVoidP::GrowSize(int n)
{
    if (n <= m_size)
        return;
    if (n > m_capacity) {
        int capacity = (n / GrowBy() + 1) * GrowBy();
        if (m_growByDoubling)
            capacity = std::max(capacity, 2 * m_capacity);
        Reallocate(capacity);
    }
    std::fill(m_data + m_size, m_data + n, nullptr);
    m_size = n;
}

void CArrayVoidP::SetSize(int n)
{
    n = std::max(n, 0);
    if (n >= m_size) {
        GrowSize(n);
        return;
    }
    for (int i = n; i < m_size; ++i) {
        if (m_ownsElements && m_data[i])
            DestroyElement(m_data[i]);
        m_data[i] = nullptr;
    }
    m_size = n;
    if (n < m_capacity / 4 && m_capacity / 2 >= GrowBy())
        Reallocate(m_capacity / 2);
}

void** CArrayVoidP::ElementAt(int i)
{
    if (i >= m_capacity) {
        int capacity = i + GrowBy();
        if (m_growByDoubling)
            capacity = std::max(capacity, 2 * m_capacity);
        Reallocate(capacity);
    }
    if (i >= m_size) {
        std::fill(m_data + m_size, m_data + i + 1, nullptr);
        m_size = i + 1;
    }
    return &m_data[i];
}

int CArrayVoidP::Add(void* element)
{
    const int index = m_size;
    *ElementAt(index) = element;
    return index;
}

bool CArrayVoidP::RemoveValue(void* p)
{
    const int index = IndexOf(p);
    if (index < 0)
        return false;
    if (m_ownsElements && p)
        DestroyElement(p);
    std::copy(m_data + index + 1, m_data + m_size, m_data + index);
    m_data[--m_size] = nullptr;
    return true;
}

void CArrayVoidP::RemoveAll()
{
    SetSize(0);
    delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
}

int CArrayVoidP::IndexOf(const void* p) const
{
    for (int i = 0; i < m_size; ++i)
        if (m_data[i] == p)
            return i;
    return -1;
}
