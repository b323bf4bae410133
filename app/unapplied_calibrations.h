#pragma once

// A volume calibration stored, or left applied by a change of the workflow, where the document's
// workflow does not apply its step stands applied and changes no volume; one that a change of the
// set-up took back stays stored and applies nothing: a door that changes settings (a macro call,
// --set) says so.

#include "host/tavrin_settings_interface.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

// Whether a volume calibration step stands applied in a workflow state that applies it: else the
// volume is the channel's own, whatever flags the steps of other states hold.
bool volume_step_applies(ITavrinSettings& settings);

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

// What a door's changes did to the calibrations without naming them: the applied flags they took
// back (the models clear a step whose ground changed: the workflow, its type, a channel, a step
// before it), each with the first change that did since it was last applied, while they stay so;
// and, where they changed the workflow state (1.34, 1.0), the volume calibrations they left
// applied that the new state does not apply.
class ClearedCalibrations {
public:
    // Runs `change`, which stores and commits setting `id` of the model of kind `kind` (-1: more
    // than one), told as `word`; a change that names a calibration's flag answers for it.
    void record(ITavrinSettings& settings, LONG kind, LONG id, const std::string& word,
                const std::function<void()>& change);
    // Those still not applied: "the saline calibration (6.19) is stored, not applied: --set
    // 1.34=true cleared its applied flag", "the pressure calibration (2.7) ...: --set 1.1=2
    // cleared its applied flag"; then "the cuvette calibration (5.17) is stored, not applied:
    // workflow 3 does not apply it (workflows 1 and 5 and the workflow off do)".
    std::vector<std::string> warnings(ITavrinSettings& settings) const;

private:
    // The workflow on, and the type it follows, before the first change.
    std::optional<std::pair<bool, int>> first_state_;
    std::map<LONG, std::string> cleared_;
};

}  // namespace app
