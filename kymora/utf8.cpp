#include "kymora/utf8.h"

#include "platform/win32/code_page.h"

#include <limits>

namespace kymora {

std::optional<std::wstring> decode_utf8(std::string_view bytes)
{
    if (bytes.empty())
        return std::wstring();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (units == 0)
        return std::nullopt;
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), units);
    return text;
}

void append_utf8(std::string& out, std::wstring_view text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return;
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data() + start, bytes, nullptr,
                        nullptr);
}

std::size_t count_code_points(std::string_view bytes) noexcept
{
    std::size_t count = 0;
    for (const char byte : bytes)
        if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u)
            ++count;
    return count;
}

}  // namespace kymora
