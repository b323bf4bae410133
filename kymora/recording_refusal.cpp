/*
 * Builds the messages that reject a recording's text and throws them as RecordingError with line
 * and column. Checks on a cell's text end in refuse, which does not return, while quoted gives the
 * cell excerpts in those messages one form.
 */
#include "kymora/recording_refusal.h"

#include "kymora/channel.h"
#include "kymora/column_heading.h"
#include "kymora/message_text.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"

#include <optional>
#include <utility>

namespace kymora {

namespace {

// The size test comes first because front() needs a non-empty view, and a lone quote would
// otherwise match as both ends of a pair.
bool in_quotes(std::string_view text) noexcept
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

}  // namespace

void refuse(std::size_t line_number, std::string_view line, std::size_t offset, const std::string& why)
{
    // The offset is in bytes but the column counts code points from 1: after "é;" the offset is 3
    // and the column 3. An offset past the line's end makes substr throw std::out_of_range
    // instead.
    const std::size_t column = count_code_points(line.substr(0, offset)) + 1;
    throw RecordingError(
        "line " + std::to_string(line_number) + ", column " + std::to_string(column) + ": " + why, line_number, column);
}

std::wstring wide_cell_text(std::size_t line_number, std::string_view line, std::size_t offset, std::string_view text)
{
    std::optional<std::wstring> wide = decode_utf8(text);
    // The dereferences below rely on refuse throwing here.
    if (!wide)
        refuse(line_number, line, offset, quoted(text) + " is not valid text");
    if (wide->find(L'\0') != std::wstring::npos)
        refuse(line_number, line, offset, quoted(text) + " holds a NUL character");
    if (wide->size() > longest_channel_text)
        refuse(line_number, line, offset,
            quoted(text) + " is " + std::to_string(wide->size()) + " characters long, more than the "
                + std::to_string(longest_channel_text) + " a channel's title or unit may have");
    return std::move(*wide);
}

std::string quoted(std::string_view text)
{
    constexpr std::size_t longest = 40;
    // One surrounding pair of quotes is dropped so the message doesn't double it; unquoted text
    // keeps its outer blanks.
    if (const std::string_view trimmed = trim_blanks(text); in_quotes(trimmed))
        text = trimmed.substr(1, trimmed.size() - 2);
    return "\"" + escaped_prefix(text, longest) + "\"";
}

std::string cell_refusal(std::string_view text, const std::string& why)
{
    const std::string said = quoted(text) + " " + why;
    // Tests the original text, since quoted has already dropped the cell's own quotes from said.
    return in_quotes(trim_blanks(text)) ? said + " (the cell is in quotes, which are not read: write it without them)" : said;
}

std::string more_cells_than(std::size_t columns, char delimiter)
{
    const std::string said = "the row has more cells than the header's " + std::to_string(columns);
    // For example, "1,5,2,5" under a two-column header splits into four cells.
    return delimiter == ',' ? said + " (with commas between cells, a decimal comma splits a number in two: "
                                     "write the file with semicolons or tabs between cells)"
                            : said;
}

}  // namespace kymora
