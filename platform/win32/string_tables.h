#pragma once

// The string tables registered for each module, by language. Lookups answer pointers into the
// registry, which stay valid until the module's tables change (when a module loads or unloads).
// Language 0 asks for the module's own: standin::resource_language when the module has the
// block or text in it, else the first language that has it.

#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace win32_detail {

struct StringBlock {
    std::vector<BYTE> data;  // UTF-16LE, 16 entries of a length and its units
};

enum class BlockLookup { found, no_table, no_block, no_language };

BlockLookup find_string_block(HMODULE module, WORD name, WORD language, const StringBlock*& block);
bool module_has_block(HMODULE module, const StringBlock* block);
// Null when the module has no text of that id (in its own language, or else in any).
const std::wstring* find_string(HMODULE module, WORD id);

}  // namespace win32_detail
