#pragma once

// A document file's bytes with the directory entry of one name given another type word, as a
// damaged directory holds it: the storage of a module typed as a stream, say.

#include "foundation/storage/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace document_file_tests {

inline std::string with_entry_typed(std::string bytes, const std::wstring& name, std::uint32_t type)
{
    std::string stored;
    for (const wchar_t c : name) stored += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    stored += std::string(2, '\0');
    const std::size_t at = bytes.find(stored);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(stored, at + 1), std::string::npos) << "the name stands once";
    if (at == std::string::npos || bytes.size() - at < VSK::kEntryRecordSize) return bytes;
    auto* const entry = reinterpret_cast<std::uint8_t*>(bytes.data() + at);
    VSK::EntryRecord record;
    EXPECT_TRUE(VSK::ReadEntryRecord(entry, record));
    record.type = type;
    VSK::WriteEntryRecord(record, entry);
    return bytes;
}

}  // namespace document_file_tests
