#include "foundation/narrow_text_insert.h"

#include <vector>

#include "platform/win32/code_page.h"

namespace VSK {

std::wostream& operator<<(std::wostream& stream, const char* text)
{
    if (!text || !*text)
        return stream;
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return stream;
    std::vector<wchar_t> wide(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide.data(), size);
    return stream.write(wide.data(), size - 1);
}

} // namespace VSK
