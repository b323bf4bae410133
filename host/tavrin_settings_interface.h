#pragma once

// ITavrinSettings: the module document's settings models as a host reaches them, by model
// kind and setting id, with values as text. The interface id is ours; later operations are
// appended after the last one.
//
// Value texts by type code (GetSettingType):
//   0 enumerator      decimal integer ("-1", "7")
//   1 channel         0-based channel index, or "none"
//   2 bool            "true" or "false" (1 and 0 are taken too)
//   3 double          the shortest decimal that reads back, "blank" for a value not filled in,
//                     "not-a-number" for a text that was not a number, "nan", "inf", "-inf";
//                     a set takes "" or "blank" as blank and any text that is not a number as
//                     not-a-number, as the module's edits do
//   4 unit            the prefix letter and the base unit ("mS", "µL", "RVU"); a set takes a
//                     first letter that is an SI prefix (u for micro) followed by more text as
//                     the prefix
//   5 string          the text
//   6 double vector   the values separated by spaces
//   7 record list     records separated by "; ", each "value w1 w2 w3 w4 {ids}"
//   8, 10 id set      the ids, ascending, separated by spaces
//   9 word pair       "first second": for positions the sample offset, then the record
//   11 double grid    "RxC" and then the R × C values, row by row
// Numbers are written and read in the classic notation.

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

#include <array>
#include <string_view>

// {EB817366-9276-4987-930C-AFE9C5304AD3}
inline constexpr IID IID_ITavrinSettings = {
    0xEB817366, 0x9276, 0x4987, {0x93, 0x0C, 0xAF, 0xE9, 0xC5, 0x30, 0x4A, 0xD3}};

// The names of the value types, by type code.
inline constexpr std::array<std::string_view, 12> TavrinSettingTypeNames = {
    "enumerator", "channel", "bool",    "double",    "unit",   "string",
    "doubles",    "records", "key set", "word pair", "id set", "grid"};

// Which record of a model GetRecord writes.
inline constexpr LONG PrimaryRecord = 0;
inline constexpr LONG SecondaryRecord = 1;

// The document's calibrators, for Calibrate and IsCalibrated.
inline constexpr LONG VolumeCalibratorIndex = 0;
inline constexpr LONG PressureCalibratorIndex = 1;
inline constexpr LONG PhaseCalibratorIndex = 2;
inline constexpr LONG MagnitudeCalibratorIndex = 3;

// A model kind without a model class answers E_INVALIDARG, as does a setting id its model lacks.
struct ITavrinSettings : IUnknown {
    // The model kinds, ascending: the first `capacity` into `kinds` (may be null when capacity
    // is 0), their number into *count.
    virtual HRESULT GetModelKinds(LONG capacity, LONG* kinds, LONG* count) = 0;
    // The ids the kind's model holds, as the two 64-bit words of a 95-bit set (id i is bit
    // i % 64 of word i / 64). The document makes the model when it has none yet.
    virtual HRESULT GetSettingIds(LONG kind, ULONGLONG* low, ULONGLONG* high) = 0;
    // The value type code of a setting id 0-94.
    virtual HRESULT GetSettingType(LONG id, LONG* type) = 0;
    // The stored value as text; the caller frees the BSTR (null for an empty text).
    virtual HRESULT GetSettingText(LONG kind, LONG id, BSTR* text) = 0;
    // Stores the value of the text through the setting's setter: S_OK when stored or equal.
    // Refused: DISP_E_TYPEMISMATCH for a text that is no value of the setting's type,
    // DISP_E_OVERFLOW for a value outside the setting's range, E_FAIL for a locked setting;
    // where the module has words for the refusal they come as a title and a reason (else
    // null; the caller frees both). Nothing is published until Commit.
    virtual HRESULT SetSettingText(LONG kind, LONG id, BSTR text, BSTR* title, BSTR* reason) = 0;
    // Publishes the model's pending changes: S_OK when its observers were told, S_FALSE when
    // nothing differed, E_FAIL when the model's check refused them (they stay pending;
    // GetStatus says why) or when they would leave its calibration marked applied with values
    // its step would not apply, or that its calibrator could not bind to the channel (they stay
    // pending; an error object of this interface says "setting KIND.ID holds true: title:
    // text").
    virtual HRESULT Commit(LONG kind) = 0;
    // Restores the values of before the pending changes.
    virtual HRESULT Revert(LONG kind) = 0;
    // The model's status: code 0 when there is nothing to report, with its title and text.
    virtual HRESULT GetStatus(LONG kind, LONG* code, BSTR* title, BSTR* text) = 0;
    // Writes the model's primary or secondary record, as the document stores it, into the
    // stream at its position.
    virtual HRESULT GetRecord(LONG kind, LONG which, IStream* target) = 0;
    // The calibrator's units for the channel (0-based): the calibrated units while its
    // calibration is applied, else the channel's uncalibrated units; one reference for the
    // caller. E_FAIL (null) when the calibrator cannot make them, or makes units under which
    // the channel's samples would all read one value or leave the float range, with an error
    // object of this interface that says why ("Can't Apply Calibration: ...") while its
    // calibration is applied; E_INVALIDARG for a calibrator the document does not have.
    virtual HRESULT Calibrate(LONG calibrator, LONG channel, IUnknown** units) = 0;
    // S_OK while the calibrator's calibration is applied, else S_FALSE.
    virtual HRESULT IsCalibrated(LONG calibrator) = 0;
    // The volume calibrator's calculation text of the calibrated channel (0-based); the caller
    // frees it.
    virtual HRESULT BuildExpression(LONG channel, BSTR* text) = 0;
    // What the document does after the kind's model changed: the pressure, phase and magnitude
    // calibrations (kinds 2, 15 and 16) bound to their channels; kind 8's pressure-volume area
    // refreshed; nothing for the others (the volume calibration is bound as each change of the
    // models settles). Nothing while the host is busy.
    virtual HRESULT OnModelKindChanged(LONG kind) = 0;
    // The volume calibrator's calibration of the channel (0-based) in words, each step it
    // applies with its numbers, so that a reader can work the calibrated values out from the
    // raw channel; the caller frees it.
    virtual HRESULT DescribeVolumeCalibration(LONG channel, BSTR* text) = 0;
    // What one of the unit the cuvette calibration shows the channel's (0-based) conductances in
    // is in the unit its model keeps them in (1e-3 for mS kept in S; 1 for a unit of no prefix).
    virtual HRESULT GetCuvetteConductanceScale(LONG channel, double* scale) = 0;
    // Whether the model's records keep the value the setting holds, its other settings as they
    // are: S_OK when they do; S_FALSE when a save would drop it and the document read back
    // another (a known volume of a mode other than the one set: blank), with the model's title
    // and reason (the caller frees both; else null).
    virtual HRESULT IsSettingKept(LONG kind, LONG id, BSTR* title, BSTR* reason) = 0;

protected:
    ~ITavrinSettings() = default;
};
