#include "platform/win32/code_page_1252.h"

#include <array>
#include <cstdint>

namespace win32_detail {
namespace {

// Bytes 0x80-0x9F. The five bytes the code page leaves undefined map to the C1 controls of the
// same value, as the platform's conversion does, so that every byte survives a round trip.
constexpr std::array<wchar_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

wchar_t cp1252_to_wide(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        return high_controls[byte - 0x80];
    }
    return byte;
}

bool wide_to_cp1252(wchar_t character, unsigned char& byte)
{
    const auto code = static_cast<std::uint32_t>(character);
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<unsigned char>(code);
        return true;
    }
    for (std::size_t i = 0; i < high_controls.size(); ++i) {
        if (high_controls[i] == character) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace win32_detail
