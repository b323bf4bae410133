/*
 * Sets up the volume calibration: its setting ids, texts, default unit, unit choices and record
 * layout.
 */
#include "calibration/volume_calib.h"

#include "calibration/unit_choice_lists.h"
#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<VolumeCalib> volumeCalibFactory;

// Its not-a-number caption is the text's own words.
const TwoPointTexts volumeTexts{22906, 442, 443, 444, 445, {446, 447}, 2};

}  // namespace

// The ids go point by point, 50 with 52 and 51 with 53; the layout argument alone sets the record
// order.
VolumeCalib::VolumeCalib(TavrinDocument* owner)
    : TwoPointCalibWithUnit(owner, {50, 52, 51, 53, 54}, volumeTexts, 49, VSK::PrefixedUnit(L"L", 7),
                            GetVolumeUnitChoices(), TwoPointLayout::FlagThenBasesThenConverted)
{
}

}  // namespace Tavrin::Models
