/*
 * Converts GUIDs to and from their braced text. Both parsers share parse_braced, which checks the
 * length and punctuation first and then reads each hex group at its fixed position through
 * read_hex. StringFromGUID2 prints the same layout, so its output can be parsed back.
 */
#include "platform/com/guid_text.h"

#include <cwchar>

namespace {

// 32 hex digits, 4 dashes and 2 braces; the terminator is not counted, hence the + 1 in
// StringFromGUID2.
constexpr int braced_length = 38;

int hex_value(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false when one is not a hex digit.
bool read_hex(const wchar_t* text, int pos, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hex_value(text[pos + i]);
        if (v < 0) return false;
        // Most significant digit first: "1F" gives 1, then 1 * 16 + 15 = 31. The longest group
        // read here has 8 digits, which fits easily in 64 bits.
        value = value * 16 + static_cast<std::uint64_t>(v);
    }
    return true;
}

HRESULT parse_braced(const wchar_t* text, GUID* guid)
{
    if (text == nullptr || guid == nullptr) return E_INVALIDARG;
    // The length is tested first, so the fixed indexes here and below stay inside the text.
    if (std::wcslen(text) != braced_length || text[0] != L'{' || text[37] != L'}' ||
        text[9] != L'-' || text[14] != L'-' || text[19] != L'-' || text[24] != L'-')
        return CO_E_CLASSSTRING;
    std::uint64_t v = 0;
    // Filled locally and copied out at the end, so a failed parse leaves the caller's GUID
    // untouched.
    GUID g{};
    if (!read_hex(text, 1, 8, v)) return CO_E_CLASSSTRING;
    g.Data1 = static_cast<DWORD>(v);
    if (!read_hex(text, 10, 4, v)) return CO_E_CLASSSTRING;
    g.Data2 = static_cast<WORD>(v);
    if (!read_hex(text, 15, 4, v)) return CO_E_CLASSSTRING;
    g.Data3 = static_cast<WORD>(v);
    // Start of each byte's two digits; the step from 22 to 25 skips the dash at 24.
    constexpr int byte_positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!read_hex(text, byte_positions[i], 2, v)) return CO_E_CLASSSTRING;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    *guid = g;
    return S_OK;
}

}  // namespace

int StringFromGUID2(REFGUID guid, wchar_t* text, int capacity)
{
    if (text == nullptr || capacity < braced_length + 1) return 0;
    std::swprintf(text, static_cast<std::size_t>(capacity),
                  L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    return braced_length + 1;
}

HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid) { return parse_braced(text, clsid); }

HRESULT IIDFromString(const wchar_t* text, IID* iid) { return parse_braced(text, iid); }
