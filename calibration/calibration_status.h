#pragma once

// What the calibration models' checks share: their statuses and the clearing of an applied
// flag when what a calibration rests on changes.

#include <cstdint>
#include <initializer_list>

#include "document/models/model_base_no_tpl.h"

namespace Tavrin::Models {

// The captions of a status whose value is not a number, or out of its range.
inline constexpr UINT NotANumberCaption = 22905;
inline constexpr UINT OutOfRangeCaption = 22907;
// The caption of a calibration that cannot be applied yet.
inline constexpr UINT CantApplyCaption = 410;

// The largest magnitude of a parallel conductance (saline) or an alpha factor. The calibrator
// divides Vp by the prefix factor of the calibrated unit, as small as 1e-18 (atto), into
// volumes the host holds as single-precision samples (at most 3.4e38): up to 1e20 it fits them
// in every unit. Alpha divides those volumes: up to 1e20 a volume of one unit stays a normal
// single-precision number (1e-20, far above 1.2e-38), so a loop's volumes stay apart.
inline constexpr double LargestCalibrationMagnitude = 1e20;

// {1, the out-of-range caption, the template with the bounds for %1, %2, ...}.
IdStringPair OutOfRangeStatus(UINT textTemplate, std::initializer_list<double> bounds);

// {1, caption, the template with "first" or "second" for %1}.
IdStringPair NotANumberStatus(UINT caption, UINT textTemplate, bool second);
// {1, caption, the template with the text of `word` for %1}.
IdStringPair NamedNotANumberStatus(UINT caption, UINT textTemplate, UINT word);

// A step's texts while it cannot be applied: the step before it is not complete, a value is
// missing.
struct ApplyTexts {
    UINT prerequisite;  // 0: the step has no prerequisite
    UINT fillIn;
};
// The apply status every calibration step shares: the prerequisite text while the workflow
// is on and the step before is not complete, what the model says of its values
// (GetValuesApplyStatus) while they cannot be applied, nothing to say once applied, else not
// complete.
IdStringPair CalibrationApplyStatus(bool prerequisiteMissing, UINT prerequisite, const IdStringPair& values,
                                    bool applied);
// The fill-in text while a value is missing; else the empty status.
IdStringPair FillInStatus(bool valueMissing, UINT fillIn);

// Any of the values is a NaN, blank or not a number.
bool AnyNaN(std::initializer_list<double> values);

// Clears the model's flag and publishes: a flag already clear publishes nothing.
void ClearFlag(ModelBaseNoTpl& model, std::int32_t flagId);

// Tells the model's observers that every setting it holds changed, without a commit.
void NotifyAllSettingsChanged(ModelBaseNoTpl& model);

}  // namespace Tavrin::Models
