/*
 * Finds calibrations that are stored but not applied, and words a warning for each.
 * unapplied_calibrations compares model texts taken before a door's changes with the current ones,
 * while ClearedCalibrations wraps each change and compares the applied flags on either side of it.
 * Both judge a volume step by its flag together with the workflow state, read from the settings at
 * the time of the call. A caller takes volume_calibration_texts before its changes, or passes each
 * change through record, and asks for the warnings afterwards.
 */
#include "app/unapplied_calibrations.h"

#include "app/settings_calls.h"
#include "app/volume_calibration_steps.h"

#include <algorithm>

namespace app {

namespace {

// A calibration's applied flag, and the calibration's name.
struct CalibrationFlag {
    LONG kind;
    LONG id;
    const char* name;
};

// Every calibration's flag: the volume steps', then those of the pressure, phase and magnitude
// channels, which every workflow state applies.
std::vector<CalibrationFlag> calibration_flags()
{
    // Each kind occurs once in this list, which lets record and warnings key their set and map by
    // kind alone.
    std::vector<CalibrationFlag> flags;
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        flags.push_back({step.kind, step.applied_id, step.name});
    flags.insert(flags.end(), {{2, 7, "pressure"}, {15, 81, "phase"}, {16, 88, "magnitude"}});
    return flags;
}

bool applied(ITavrinSettings& settings, LONG kind, LONG id) { return setting_text(settings, kind, id) == "true"; }

std::string stored_not_applied(const char* name, LONG kind, LONG id)
{
    return "the " + std::string(name) + " calibration (" + std::to_string(kind) + "." + std::to_string(id) +
           ") is stored, not applied: ";
}

// The step's warning when it stands applied where the workflow state does not apply it.
std::optional<std::string> unapplied(ITavrinSettings& settings, const VolumeCalibrationStep& step, bool on, int type)
{
    if (step_applies(step, on, type) || !applied(settings, step.kind, step.applied_id)) return std::nullopt;
    return stored_not_applied(step.name, step.kind, step.applied_id) + workflow_state_words(on, type) +
           " does not apply it (" + step.which + " do)";
}

std::string model_text(ITavrinSettings& settings, LONG kind)
{
    ULONGLONG low = 0, high = 0;
    settings.GetSettingIds(kind, &low, &high);
    std::string text;
    // The two words form one bit set of the ids to list: 0 to 63 are in low, the rest in high, so
    // id 70 tests bit 6 of high. Splitting at 64 also keeps each shift below the word's width, as
    // C++ requires.
    for (LONG id = 0; id < 95; ++id)
        if (((id < 64 ? low >> id : high >> (id - 64)) & 1u) != 0)
            text += std::to_string(id) + "=" + setting_text(settings, kind, id) + "\n";
    return text;
}

}  // namespace

bool volume_step_applies(ITavrinSettings& settings)
{
    const bool on = workflow_on(settings);
    const int type = followed_workflow_type(settings);
    return std::ranges::any_of(volume_calibration_steps(), [&](const VolumeCalibrationStep& step) {
        return step_applies(step, on, type) && applied(settings, step.kind, step.applied_id);
    });
}

CalibrationTexts volume_calibration_texts(ITavrinSettings& settings)
{
    CalibrationTexts texts;
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        texts[step.kind] = model_text(settings, step.kind);
    return texts;
}

std::vector<std::string> unapplied_calibrations(ITavrinSettings& settings, const CalibrationTexts& before,
                                                const std::set<LONG>& named)
{
    const bool on = workflow_on(settings);
    const int type = followed_workflow_type(settings);
    std::vector<std::string> warnings;
    for (const VolumeCalibrationStep& step : volume_calibration_steps()) {
        // A kind absent from `before` counts as stored only when `named` holds it, so an empty
        // `before` leaves the choice to `named`.
        const auto held = before.find(step.kind);
        const bool stored =
            named.contains(step.kind) || (held != before.end() && held->second != model_text(settings, step.kind));
        if (!stored) continue;
        if (auto warning = unapplied(settings, step, on, type)) warnings.push_back(std::move(*warning));
    }
    return warnings;
}

void ClearedCalibrations::record(ITavrinSettings& settings, LONG kind, LONG id, const std::string& word,
                                 const std::function<void()>& change)
{
    // Set by the first call only, so that warnings compares the final state with the one before
    // the first change, not before the last.
    if (!first_state_) first_state_ = {workflow_on(settings), followed_workflow_type(settings)};
    std::set<LONG> before;
    for (const CalibrationFlag& flag : calibration_flags())
        if (applied(settings, flag.kind, flag.id))
            before.insert(flag.kind);
    // The flags have to be read before this runs: one counts as cleared only if it was set then
    // and is not now. A later change that finds the flag already off does not touch its entry, so
    // the first change keeps the blame. If `change` throws, cleared_ stays as it was.
    change();
    // A flag applied again answers for itself: what clears it after is told, not what did before.
    for (const CalibrationFlag& flag : calibration_flags())
        if ((flag.kind == kind && flag.id == id) || applied(settings, flag.kind, flag.id))
            cleared_.erase(flag.kind);
        else if (before.contains(flag.kind))
            cleared_.emplace(flag.kind, word);
}

std::vector<std::string> ClearedCalibrations::warnings(ITavrinSettings& settings) const
{
    std::vector<std::string> warnings;
    for (const CalibrationFlag& flag : calibration_flags())
        if (const auto found = cleared_.find(flag.kind);
            found != cleared_.end() && !applied(settings, flag.kind, flag.id))
            warnings.push_back(stored_not_applied(flag.name, flag.kind, flag.id) + found->second +
                               " cleared its applied flag");
    // A workflow turned on and back off ends where it started, so no step is told for the state;
    // flags cleared on the way are still told by the loop above.
    const std::pair state{workflow_on(settings), followed_workflow_type(settings)};
    if (!first_state_ || state == *first_state_) return warnings;
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        if (auto warning = unapplied(settings, step, state.first, state.second))
            warnings.push_back(std::move(*warning));
    return warnings;
}

}  // namespace app
