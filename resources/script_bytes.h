#pragma once

// What the resource scripts share: the bytes they compile to, little-endian words and UTF-16LE
// texts, and the error of a bad script.

#include <stdexcept>
#include <string>
#include <vector>

namespace resource_scripts {

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<unsigned char>;

inline void put_word(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

inline void put_dword(Bytes& bytes, unsigned long value)
{
    put_word(bytes, static_cast<unsigned>(value & 0xFFFF));
    put_word(bytes, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// UTF-8 (ASCII and Latin text of scripts) as UTF-16LE with a terminator.
inline void put_text(Bytes& bytes, const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        unsigned code = lead;
        int extra = 0;
        if (lead >= 0xF0)
            code = lead & 0x07, extra = 3;
        else if (lead >= 0xE0)
            code = lead & 0x0F, extra = 2;
        else if (lead >= 0xC0)
            code = lead & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (code >= 0x10000) {
            code -= 0x10000;
            put_word(bytes, 0xD800 | (code >> 10));
            put_word(bytes, 0xDC00 | (code & 0x3FF));
        } else {
            put_word(bytes, code);
        }
    }
    put_word(bytes, 0);
}

inline std::string unquoted(const std::string& word)
{
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        throw InputError("expected a quoted text: " + word);
    return word.substr(1, word.size() - 2);
}

}  // namespace resource_scripts
