#pragma once

// The settings of a channel about to be sampled, as the host's object factory makes them from a
// record and a unit text: what a data source hands the sampling link's SetChannel.

#include <cstdint>

#include "foundation/ivsk_string.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {0E6A3F13-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostChannelSettingsFactory = {
    0x0E6A3F13, 0x7C2B, 0x4E55, {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};
// {0E6A3F14-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostChannelSettings = {0x0E6A3F14, 0x7C2B, 0x4E55,
                                                 {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};

// Scale and offset of the samples, the range the channel is shown in, and three words only the
// host reads.
struct ChannelSettingsRecord {
    double scale;
    double offset;
    float rangeHigh;
    float rangeLow;
    std::int32_t reserved1;
    std::int32_t reserved2;
    std::int16_t reserved3;
};

struct IHostChannelSettings : IUnknown {
    virtual HRESULT GetRecord(ChannelSettingsRecord* record) = 0;
    // The unit text; the caller frees it.
    virtual HRESULT GetUnit(BSTR* unit) = 0;

protected:
    ~IHostChannelSettings() = default;
};

// What the host object factory (MOX::GetObjectFactory) also answers: on the real host its slot
// 3, which this host gives its units operations (IHostUnitsFactory::CreateEmptyUnits).
struct IHostChannelSettingsFactory : IUnknown {
    // New settings of the record and unit text, one reference for the caller. E_POINTER for a
    // null record, unit or out pointer.
    virtual HRESULT CreateChannelSettings(ULONG reserved, const ChannelSettingsRecord* record,
                                          IVSKString* unit, ULONG reserved2, ULONG reserved3,
                                          IUnknown** settings) = 0;

protected:
    ~IHostChannelSettingsFactory() = default;
};
