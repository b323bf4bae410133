#include "platform/win32/code_page.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/win32/code_page_1252.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf8_codec.h"

namespace {

enum class Codec { windows_1252, utf8, unknown };

Codec codec_of(UINT code_page)
{
    switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_WINDOWS_1252:
        return Codec::windows_1252;
    case CP_UTF8:
        return Codec::utf8;
    default:
        return Codec::unknown;
    }
}

int fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Both directions share the argument checks and the delivery of the result.
template <typename In, typename Out>
bool arguments_valid(const In* input, int input_count, const Out* output, int output_count)
{
    return input != nullptr && input_count != 0 && input_count >= -1 && output_count >= 0 &&
           (output_count == 0 || output != nullptr);
}

template <typename Char>
int deliver(const std::basic_string<Char>& converted, Char* output, int output_count)
{
    if (converted.size() > static_cast<std::size_t>(INT_MAX)) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    const auto count = static_cast<int>(converted.size());
    if (output_count == 0) {
        return count;
    }
    if (count > output_count) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(converted.begin(), converted.end(), output);
    return count;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count,
                        LPWSTR wide, int wide_count)
{
    if (!arguments_valid(multi_byte, multi_byte_count, wide, wide_count)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    const Codec codec = codec_of(code_page);
    if (codec == Codec::unknown) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    const DWORD allowed = codec == Codec::utf8 ? MB_ERR_INVALID_CHARS
                                               : MB_ERR_INVALID_CHARS | MB_PRECOMPOSED;
    if ((flags & ~allowed) != 0) {
        return fail(ERROR_INVALID_FLAGS);
    }
    const std::size_t length =
        multi_byte_count == -1 ? std::strlen(multi_byte) + 1 : static_cast<std::size_t>(multi_byte_count);
    const std::string_view bytes(multi_byte, length);

    std::wstring converted;
    if (codec == Codec::utf8) {
        bool invalid = false;
        converted = win32_detail::decode_utf8(bytes, invalid);
        if (invalid && (flags & MB_ERR_INVALID_CHARS) != 0) {
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        }
    } else {
        converted.reserve(bytes.size());
        for (const char byte : bytes) {
            converted.push_back(win32_detail::cp1252_to_wide(static_cast<unsigned char>(byte)));
        }
    }
    return deliver(converted, wide, wide_count);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count,
                        LPSTR multi_byte, int multi_byte_count, LPCSTR default_char,
                        BOOL* used_default_char)
{
    if (!arguments_valid(wide, wide_count, multi_byte, multi_byte_count)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    const Codec codec = codec_of(code_page);
    if (codec == Codec::unknown) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    const std::size_t length =
        wide_count == -1 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(wide_count);
    const std::wstring_view text(wide, length);

    if (codec == Codec::utf8) {
        if (flags != 0) {
            return fail(ERROR_INVALID_FLAGS);
        }
        if (default_char != nullptr || used_default_char != nullptr) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        return deliver(win32_detail::encode_utf8(text), multi_byte, multi_byte_count);
    }

    if ((flags & ~WC_NO_BEST_FIT_CHARS) != 0) {
        return fail(ERROR_INVALID_FLAGS);
    }
    const char replacement = default_char != nullptr ? *default_char : '?';
    bool replaced = false;
    std::string converted;
    converted.reserve(text.size());
    for (const wchar_t character : text) {
        unsigned char byte = 0;
        if (win32_detail::wide_to_cp1252(character, byte)) {
            converted.push_back(static_cast<char>(byte));
        } else {
            converted.push_back(replacement);
            replaced = true;
        }
    }
    if (used_default_char != nullptr) {
        *used_default_char = replaced ? TRUE : FALSE;
    }
    return deliver(converted, multi_byte, multi_byte_count);
}

UINT GetACP() { return CP_WINDOWS_1252; }
