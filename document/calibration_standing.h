#pragma once

// Whether a calibration marked applied can stand: its step would apply its values, and its
// calibrator can bind what they make to the channel. Every way into the document holds to it:
// a commit, a macro and a step's Apply box refuse what cannot stand, saying why; a document
// whose flags cannot stand has them withdrawn once it is read (TavrinDocument::
// WithdrawCalibrationsThatCannotStand).

#include <memory>
#include <optional>

#include "document/models/setting_limits.h"

namespace Tavrin {

class Model;
class TavrinDocument;

// "Can't Apply Calibration" and why.
IdStringPair CannotApply(const std::wstring& why);

// The model's applied flag, set while the calibration cannot stand, and why: its values are
// such as its step would not apply (AppliedFlagWithoutCalibration), they were measured on
// another quantity than the state hands the step now (MeasuredSteps::WhyOnAnotherQuantity), or
// the calibrator that reads the model cannot bind the calibration to its channel
// (CalibratorBase::WhyNotBindable; "Can't Apply Calibration" and its reason). `model` is the
// document's model of its kind, with what it holds pending, or a copy standing in for it. None
// while the flag is clear.
std::optional<StoredSettingOutOfRange> AppliedCalibrationThatCannotStand(TavrinDocument& document,
                                                                         const std::shared_ptr<Model>& model);

// The model's applied flag, set where a change of the state leaves it unable to stand, and why:
// behind a step that is not applied (ModelBaseNoTpl::GetStepBehindStatus), or on another
// quantity than its values were measured on. A change takes such a flag back; a document read
// withdraws it.
std::optional<StoredSettingOutOfRange> AppliedFlagTheStateTakesBack(TavrinDocument& document, ModelBaseNoTpl& model);

// The applied flag cleared and published, as a door clears it; a model whose values fail their
// check commits nothing, and its observers hear of the flag all the same. True when the
// publication ran (and settled the models as it ended).
bool TakeBackAppliedFlag(ModelBaseNoTpl& model, std::int32_t flag);

// Why the calibrator that reads the model could not bind the calibration its values make, were
// its applied flag set ("Can't Apply Calibration" and the reason), for a step's Apply box; none
// when it could, and when the values are such as the step would not apply: its own words say
// so then. Worked out on a copy: nothing is stored.
std::optional<IdStringPair> WhyCalibrationCannotBind(TavrinDocument& document, ModelBaseNoTpl& model);

}  // namespace Tavrin
