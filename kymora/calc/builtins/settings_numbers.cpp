/*
 * Turns settings text into numbers and back; one bad token refuses the whole text, while blank
 * text gives an empty list.
 */
#include "kymora/calc/builtins/settings_numbers.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/settings_text.h"

#include <charconv>
#include <cwctype>

namespace kymora::calc {

std::optional<std::vector<double>> settings_numbers(IVSKString* text)
{
    std::wstring wide = string_text(text);
    // Without a NUL, find gives npos and substr keeps everything.
    wide = wide.substr(0, wide.find(L'\0'));
    std::vector<double> numbers;
    std::size_t at = 0;
    while (true) {
        while (at < wide.size() && std::iswspace(wide[at]))
            ++at;
        if (at == wide.size())
            return numbers;
        std::string token;
        for (; at < wide.size() && !std::iswspace(wide[at]); ++at) {
            // Tested before narrowing: U+0131 cut to a char would become the digit 1.
            if (wide[at] > 0x7F)
                return std::nullopt;
            token += static_cast<char>(wide[at]);
        }
        // from_chars takes no leading plus; the classic streams do.
        const char* first = token.data() + (token.size() > 1 && token[0] == '+' ? 1 : 0);
        const char* last = token.data() + token.size();
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // Requiring the whole token to be consumed refuses 1.5x, whose leading 1.5 parses; numbers
        // out of double's range fail through error.
        if (error != std::errc{} || end != last)
            return std::nullopt;
        numbers.push_back(value);
    }
}

IVSKString* make_settings_text(const std::vector<double>& numbers)
{
    std::wstring text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Tabs go between numbers only, so an empty list gives empty text.
        if (i != 0)
            text += L'\t';
        text += format_number(numbers[i]);
    }
    return make_string(text.c_str());
}

}  // namespace kymora::calc
