#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

namespace {

// The byte length sits in the 4 bytes before the text, as Automation lays it out.
using Prefix = DWORD;
static_assert(sizeof(Prefix) % alignof(OLECHAR) == 0);

Prefix* prefix_of(BSTR text) { return reinterpret_cast<Prefix*>(text) - 1; }

// Room for `bytes` of text rounded up to whole units, plus a terminator, all zeroed, so
// that a byte length that is not a whole number of units still ends in a terminator.
BSTR allocate(UINT bytes)
{
    const std::size_t units = (std::size_t{bytes} + sizeof(OLECHAR) - 1) / sizeof(OLECHAR);
    void* block = std::calloc(1, sizeof(Prefix) + (units + 1) * sizeof(OLECHAR));
    if (block == nullptr) return nullptr;
    *static_cast<Prefix*>(block) = bytes;
    return reinterpret_cast<BSTR>(static_cast<Prefix*>(block) + 1);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr) return nullptr;
    const std::size_t length = std::wcslen(text);
    if (length > std::numeric_limits<UINT>::max()) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) return nullptr;
    BSTR result = allocate(static_cast<UINT>(length * sizeof(OLECHAR)));
    if (result != nullptr && text != nullptr) std::wmemcpy(result, text, length);
    return result;
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length)
{
    BSTR result = allocate(length);
    if (result != nullptr && bytes != nullptr) std::memcpy(result, bytes, length);
    return result;
}

void SysFreeString(BSTR text)
{
    if (text != nullptr) std::free(prefix_of(text));
}

UINT SysStringLen(BSTR text)
{
    return text == nullptr ? 0 : static_cast<UINT>(*prefix_of(text) / sizeof(OLECHAR));
}

UINT SysStringByteLen(BSTR text) { return text == nullptr ? 0 : *prefix_of(text); }
