#pragma once

// The bytes of a compound file: fixed offsets, sizes and the little-endian codec of its
// records.

#include <cstdint>
#include <string>

#include "platform/com/storage_types.h"

namespace VSK {

inline constexpr std::uint32_t kHeaderSize = 148;
inline constexpr std::uint64_t kGenerationOffset = 148;
inline constexpr std::uint64_t kAllocationStateOffset = 152;
inline constexpr std::uint32_t kAllocationStateSize = 352;
inline constexpr std::uint64_t kDataAreaOffset = 512;
inline constexpr std::uint32_t kFormatVersion = 29;
// Versions below this store 128-byte entry records and no count words.
inline constexpr std::uint32_t kCountedTableVersion = 22;
inline constexpr std::uint32_t kNewClusterShift = 15;
inline constexpr std::uint32_t kEntryRecordSize = 160;
inline constexpr std::uint32_t kOldEntryRecordSize = 128;
inline constexpr std::uint32_t kMaxEntries = 1024;
inline constexpr std::uint32_t kNameUnits = 32;
inline constexpr std::uint32_t kFirstDataCluster = 2;
inline constexpr std::uint32_t kFreeFlag = 0x80000000;
inline constexpr std::uint32_t kClusterEndFlag = 0x80000000;
inline constexpr std::uint32_t kClusterMask = 0x7FFFFFFF;
inline constexpr std::uint32_t kEntryTypeStorage = 1;
inline constexpr std::uint32_t kEntryTypeStream = 2;
inline constexpr DWORD kRootMode = 0x04011012;
inline constexpr const char16_t* kRootName = u"VSKRootStorage";
inline constexpr const char16_t* kFileTitle = u"Vaskerin Compound File";

// Allocation-state fields, as file offsets.
inline constexpr std::uint64_t kClusterShiftOffset = 152;
inline constexpr std::uint64_t kMapCountOffset = 156;
inline constexpr std::uint64_t kMapCheckOffset = 164;
inline constexpr std::uint64_t kMapFirstOffset = 172;
inline constexpr std::uint64_t kRootSlotOffset = 184;

void PutU16(std::uint8_t* at, std::uint16_t value);
void PutU32(std::uint8_t* at, std::uint32_t value);
void PutU64(std::uint8_t* at, std::uint64_t value);
std::uint16_t GetU16(const std::uint8_t* at);
std::uint32_t GetU32(const std::uint8_t* at);
std::uint64_t GetU64(const std::uint8_t* at);

// A place in a stream: the byte position and the cluster holding it. With kClusterEndFlag
// the position is a non-zero multiple of the cluster size and lies just past this cluster.
struct PositionCursor {
    std::uint64_t position = 0;
    std::uint32_t cluster = 0;

    std::uint32_t Cluster() const { return cluster & kClusterMask; }
    bool AtClusterEnd() const { return (cluster & kClusterEndFlag) != 0; }
};

// The stored fields of one storage or stream.
struct EntryRecord {
    std::u16string name;
    PositionCursor start;
    PositionCursor end;
    FILETIME modified{};
    FILETIME created{};
    FILETIME accessed{};
    CLSID clsid{};
    std::uint32_t reserved = 0;
    std::uint32_t type = 0;
};

void WriteEntryRecord(const EntryRecord& record, std::uint8_t* out);
// False when the name is not terminated within its 32 units.
bool ReadEntryRecord(const std::uint8_t* in, EntryRecord& record);
// The 128-byte record of versions below 22.
bool ReadOldEntryRecord(const std::uint8_t* in, EntryRecord& record);

} // namespace VSK
