/*
 * Converts entry records and their parts to and from stored bytes. Numbers are taken apart and
 * joined byte by byte, lowest first, so neither the host's byte order nor the buffer's alignment
 * matters. The record functions place the smaller codecs at fixed offsets and check no bounds: the
 * caller supplies a buffer of the full record size. Writer and reader of the 160-byte form must
 * keep the same offsets, or stored files stop being readable.
 */
#include "foundation/storage/layout.h"

#include <cstring>

namespace VSK {

void PutU16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU64(std::uint8_t* at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t GetU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: bytes 34 12 00
    // 00 give 0x1234.
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

std::uint64_t GetU64(const std::uint8_t* at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

namespace {

void PutCursor(std::uint8_t* at, const PositionCursor& cursor)
{
    PutU64(at, cursor.position);
    PutU32(at + 8, cursor.cluster);
    // A stored cursor takes 16 bytes; GetCursor ignores these last four.
    PutU32(at + 12, 0);
}

PositionCursor GetCursor(const std::uint8_t* at) { return {GetU64(at), GetU32(at + 8)}; }

void PutTime(std::uint8_t* at, const FILETIME& time)
{
    PutU32(at, time.dwLowDateTime);
    PutU32(at + 4, time.dwHighDateTime);
}

FILETIME GetTime(const std::uint8_t* at) { return {GetU32(at), GetU32(at + 4)}; }

void PutGuid(std::uint8_t* at, const GUID& guid)
{
    PutU32(at, guid.Data1);
    PutU16(at + 4, guid.Data2);
    PutU16(at + 6, guid.Data3);
    std::memcpy(at + 8, guid.Data4, 8);
}

GUID GetGuid(const std::uint8_t* at)
{
    GUID guid{GetU32(at), GetU16(at + 4), GetU16(at + 6), {}};
    std::memcpy(guid.Data4, at + 8, 8);
    return guid;
}

bool GetName(const std::uint8_t* at, std::u16string& name)
{
    name.clear();
    for (std::uint32_t i = 0; i < kNameUnits; ++i) {
        const char16_t unit = GetU16(at + 2 * i);
        if (unit == 0) return true;
        name.push_back(unit);
    }
    // No zero among 32 units, so the longest valid name has 31.
    return false;
}

} // namespace

void WriteEntryRecord(const EntryRecord& record, std::uint8_t* out)
{
    // The fill terminates the name and clears bytes 144 to 159, which no field uses.
    std::memset(out, 0, kEntryRecordSize);
    // Stops after 31 units, so a longer name is cut and still terminated.
    for (std::size_t i = 0; i < record.name.size() && i + 1 < kNameUnits; ++i)
        PutU16(out + 2 * i, record.name[i]);
    PutCursor(out + 64, record.start);
    PutCursor(out + 80, record.end);
    PutTime(out + 96, record.modified);
    PutTime(out + 104, record.created);
    PutTime(out + 112, record.accessed);
    PutGuid(out + 120, record.clsid);
    PutU32(out + 136, record.reserved);
    PutU32(out + 140, record.type);
}

bool ReadEntryRecord(const std::uint8_t* in, EntryRecord& record)
{
    // On failure only the name has been changed.
    if (!GetName(in, record.name)) return false;
    record.start = GetCursor(in + 64);
    record.end = GetCursor(in + 80);
    record.modified = GetTime(in + 96);
    record.created = GetTime(in + 104);
    record.accessed = GetTime(in + 112);
    record.clsid = GetGuid(in + 120);
    record.reserved = GetU32(in + 136);
    record.type = GetU32(in + 140);
    return true;
}

bool ReadOldEntryRecord(const std::uint8_t* in, EntryRecord& record)
{
    if (!GetName(in, record.name)) return false;
    // Old cursors take 8 bytes, with a 32-bit position that is widened here, and the type sits
    // between them. The last field ends at 124 + 4 = 128.
    record.start = {GetU32(in + 64), GetU32(in + 68)};
    record.type = GetU32(in + 72);
    record.end = {GetU32(in + 76), GetU32(in + 80)};
    record.modified = GetTime(in + 84);
    record.created = GetTime(in + 92);
    record.accessed = GetTime(in + 100);
    record.clsid = GetGuid(in + 108);
    record.reserved = GetU32(in + 124);
    return true;
}

} // namespace VSK
