#pragma once

// How a table's exported text becomes a file: ASCII text as it stands, a byte a character; any
// other text as UTF-8 after a byte-order mark, so that a spreadsheet reads "µL" as written. The
// file is written whole or not at all.

#include <string>

#include "foundation/wide_string.h"

namespace TVF {

std::string ExportFileBytes(const VSK::String& text);

// False, and no file left at `path`, when it cannot be written in full.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);

}  // namespace TVF
