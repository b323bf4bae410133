#pragma once

// A calibration stands applied only while the values it holds can be applied: what its step
// refuses to apply, no other way in (a typed value, a document, a macro) may leave standing.

#include <optional>
#include <string>

#include "document/models/setting_limits.h"

namespace Tavrin {

// The model's applied flag, set while its values could not be applied, and why: the model's
// check of its values, or its words for a value missing or one it cannot work with. None while
// the model has no applied flag, the flag is clear, or its values can be applied. The steps
// before it are not asked: a calibration rests on its own values, and a change of a step it
// depends on withdraws it.
std::optional<StoredSettingOutOfRange> AppliedFlagWithoutCalibration(ModelBaseNoTpl& model);

// The model's applied flag, set while the step it is measured behind is not applied, and why
// (ModelBaseNoTpl::GetStepBehindStatus); none otherwise.
std::optional<StoredSettingOutOfRange> AppliedFlagBehindStepNotApplied(ModelBaseNoTpl& model);

// "setting KIND.ID holds true: title: text" for the model's flag found so, `holds` its verb.
std::wstring DescribeAppliedFlag(const ModelBaseNoTpl& model, const StoredSettingOutOfRange& found,
                                 const wchar_t* holds = L"holds");

}  // namespace Tavrin
