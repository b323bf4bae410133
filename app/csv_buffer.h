#pragma once

// The text of a table built in one buffer, numbers through std::to_chars, and handed to the
// stream in large blocks.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace app {

class CsvBuffer {
public:
    explicit CsvBuffer(std::ostream& out);
    CsvBuffer(const CsvBuffer&) = delete;
    CsvBuffer& operator=(const CsvBuffer&) = delete;

    CsvBuffer& operator<<(std::string_view text);
    CsvBuffer& operator<<(char c);
    CsvBuffer& operator<<(std::uint64_t value);
    CsvBuffer& operator<<(std::int32_t value);

    // In at most `digits` significant digits, "NaN" for NaN (as number_text writes it).
    CsvBuffer& number(double value, int digits);
    // A finite value in 10 significant digits; nothing for NaN or infinity (an empty cell).
    CsvBuffer& cell(double value);
    // "# TEXT" and the line's end. Control characters in the text are written escaped (\xNN),
    // so that whatever the text, the comment stays one line and no part of it reads as a row.
    CsvBuffer& comment(std::string_view text);

    // Hands what is left to the stream; the caller checks the stream.
    void flush();

private:
    void reserve_room();

    std::ostream& out_;
    std::string text_;
};

}  // namespace app
