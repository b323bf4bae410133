#pragma once

// The host's units objects as the calibrators reach them: a units object describes how a
// channel's raw values (in a raw unit with an SI prefix) become values of a converted unit,
// y = scale · x + offset between the two base units. The host object factory makes, writes and
// reads them; the data document hands out the units of a record's channel, and its sampling
// set-up the units new records will get. The interface ids are ours.

#include <cstdint>

#include "foundation/ibin_stream.h"
#include "foundation/ivsk_string.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {0E6A3F10-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostUnits = {0x0E6A3F10, 0x7C2B, 0x4E55,
                                       {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};
// {0E6A3F11-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostUnitsFactory = {0x0E6A3F11, 0x7C2B, 0x4E55,
                                              {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};
// {0E6A3F12-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostSamplingUnits = {0x0E6A3F12, 0x7C2B, 0x4E55,
                                               {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};
// {0E6A3F15-7C2B-4E55-9A1D-5B8C2F4D6E01}
inline constexpr IID IID_IHostUnitsChange = {0x0E6A3F15, 0x7C2B, 0x4E55,
                                             {0x9A, 0x1D, 0x5B, 0x8C, 0x2F, 0x4D, 0x6E, 0x01}};

// The size of the conversion record of a units object the units factory binds.
inline constexpr ULONG UnitsConversionRecordSize = 144;
// A change of a channel's units, as the host records it: the host object service makes its
// change object (CreateObject with this type, the channel and UnitsChangeKind), and the
// message of this id hands the host the change record, the units to set carried as the
// message's object.
inline constexpr ULONG UnitsChangeType = 0x800C0083;
inline constexpr ULONG UnitsChangeKind = 2;

// The code under which the data document's GetRangeObject hands out the units object of
// (record, channel).
inline constexpr ULONG UnitsObjectCode = 0xC0000000;
// Records that GetRangeObject with UnitsObjectCode understands besides 0 … count − 1.
inline constexpr LONG LastRecord = 0x7FFFFFFE;
// The record being recorded.
inline constexpr LONG LiveRecord = 0x7FFFFFFF;

// The first record of the units query: the raw unit's SI prefix index (1 none, 2 a, 3 f, 4 p,
// 5 n, 6 micro, 7 m, 9 k, 10 M, 11 G).
struct UnitsRawRecord {
    std::uint32_t prefixIndex;
};

// The second record: the present conversion from the raw base unit to the converted base
// unit, the converted unit's prefix index (its fifth 32-bit word) and whether a conversion is
// set at all.
struct UnitsConversionRecord {
    double scale;
    double offset;
    std::uint32_t prefixIndex;
    std::uint32_t conversionSet;
};
static_assert(sizeof(UnitsConversionRecord) == 24);

// Conversion kinds.
inline constexpr ULONG UnitsNoConversion = 0;
// A scale and an offset of its own.
inline constexpr ULONG UnitsLinearConversion = 1;
// A line through two points, whose texts the object keeps.
inline constexpr ULONG UnitsTwoPointConversion = 2;

struct IHostUnits : IUnknown {
    // The raw unit's base text with the first record, the converted unit's base text with the
    // second; the caller frees the texts.
    virtual HRESULT GetUnits(BSTR* rawUnit, UnitsRawRecord* raw, BSTR* convertedUnit,
                             UnitsConversionRecord* conversion) = 0;
    virtual HRESULT GetConversionKind(ULONG* kind) = 0;
    // The texts of the conversion's points (raw 1, raw 2, converted 1, converted 2 for a
    // two-point conversion, none otherwise) with the kind of conversion they belong to: the
    // first `capacity` into `texts` (the caller frees them), their number into *count.
    virtual HRESULT GetPointTexts(ULONG* kind, LONG capacity, BSTR* texts, LONG* count) = 0;

protected:
    ~IHostUnits() = default;
};

// The host object factory's units operations.
struct IHostUnitsFactory : IUnknown {
    // Units of no unit and no conversion.
    virtual HRESULT CreateEmptyUnits(IUnknown** units) = 0;
    // The line through (raw 1, converted 1) and (raw 2, converted 2). The raw texts are numbers
    // followed by the raw unit with the prefix of `raw`; every number is read in the user's
    // notation. E_INVALIDARG, and no object, for a text that is not such a number, a value
    // that is not finite, or raw points that are equal. `conversionPrefixIndex` is the fifth
    // word of the uncalibrated units' second record; this host does not use it, nor does it
    // fill the two texts and the value it answers besides the units (null and 0).
    virtual HRESULT CreateTwoPointUnits(ULONG reserved, const UnitsRawRecord* raw, BSTR rawUnit,
                                        BSTR rawText1, BSTR rawText2, BSTR convertedText1,
                                        BSTR convertedText2, BSTR convertedUnit,
                                        ULONG convertedPrefixIndex, ULONG conversionPrefixIndex,
                                        WORD reserved2, IUnknown** units, BSTR* text1,
                                        BSTR* text2, ULONG* value) = 0;
    // The stream form is the host's: docs/units-objects.md.
    virtual HRESULT WriteUnits(IUnknown* units, IBinOutStream* stream) = 0;
    virtual HRESULT ReadUnits(IBinInStream* stream, IUnknown** units) = 0;
    // The size of the conversion record of the units (UnitsConversionRecordSize for the host's
    // own); the host may replace the object by one it binds better. E_INVALIDARG with size 0
    // for an object it does not know.
    virtual HRESULT BindUnits(IUnknown** units, ULONG* recordSize) = 0;

protected:
    ~IHostUnitsFactory() = default;
};

// The change object of a channel's units: the texts of which the change's description is made
// (IHostUnitsChange, texts 0 to 3).
struct IHostUnitsChange : IUnknown {
    // The caller frees the text; E_INVALIDARG past text 3.
    virtual HRESULT GetText(ULONG index, BSTR* text) = 0;

protected:
    ~IHostUnitsChange() = default;
};

// The data of message UnitsChangeType: the channel, whether a calibration gave the units (1)
// or they are empty (0), the change's description, and the raw and the converted unit's prefix
// letters as texts (empty for no prefix). The texts live as long as the message is sent.
struct HostUnitsChangeRecord {
    LONG channel;
    ULONG calibrated;
    IVSKString* description;
    IVSKString* rawPrefix;
    IVSKString* convertedPrefix;
};

// The sampling set-up of a data document.
struct IHostSamplingUnits : IUnknown {
    // The units the channel's new records will get, one reference for the caller.
    virtual HRESULT GetSamplingChannelUnits(ULONG reserved, LONG channel, IUnknown** units) = 0;

protected:
    ~IHostSamplingUnits() = default;
};
