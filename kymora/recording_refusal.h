#pragma once

// How the reader refuses a file: where, and the text it quotes.

#include <cstddef>
#include <string>
#include <string_view>

namespace kymora {

// Throws RecordingError "line L, column C: why", the column counted in characters up to `offset`
// bytes into the line.
[[noreturn]] void refuse(std::size_t line_number, std::string_view line, std::size_t offset, const std::string& why);

// A channel's title or unit from its cell, as wide text. The text was made valid UTF-8 before it
// was split into lines, so a cell cut at the delimiter decodes; one that does not is refused at
// its place, never thrown as anything but the reader's own refusal. One that holds a NUL or is
// longer than longest_channel_text is refused.
std::wstring wide_cell_text(std::size_t line_number, std::string_view line, std::size_t offset, std::string_view text);

// A cell's text in double quotes for a message: control characters (NUL included) escaped as
// \xNN, cut after 40 characters. A text already in double quotes keeps its own.
std::string quoted(std::string_view text);

// "CELL why", the cell quoted, and the reason when the cell is in quotes: cells are not unquoted.
std::string cell_refusal(std::string_view text, const std::string& why);

// "the row has more cells than the header's N", and with commas between cells what most often
// makes them: decimal commas.
std::string more_cells_than(std::size_t columns, char delimiter);

}  // namespace kymora
