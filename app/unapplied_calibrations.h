#pragma once

// A volume calibration stored while the document's workflow does not apply its step stands
// applied and changes no volume: a door that stores settings (a macro call, --set) says so.

#include "host/tavrin_settings_interface.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace app {

// The settings of the models that hold the volume calibrations, as their texts, by model kind:
// what a door's changes are told from.
using CalibrationTexts = std::map<LONG, std::string>;
CalibrationTexts volume_calibration_texts(ITavrinSettings& settings);

// For each volume calibration a door stored (a setting of its model differs from `before`, or
// `named` holds its kind) whose applied flag stands while the document's workflow does not apply
// it: "the saline calibration (6.19) is stored, not applied: the workflow on with no type chosen
// does not apply it (workflows 1, 2, 5 and 6 and the workflow off do)".
std::vector<std::string> unapplied_calibrations(ITavrinSettings& settings, const CalibrationTexts& before,
                                                const std::set<LONG>& named = {});

}  // namespace app
