#include "app/unapplied_calibrations.h"

#include "app/settings_calls.h"
#include "app/volume_calibration_steps.h"

namespace app {

namespace {

bool applied(ITavrinSettings& settings, const VolumeCalibrationStep& step)
{
    return setting_text(settings, step.kind, step.applied_id) == "true";
}

std::string stored_not_applied(const VolumeCalibrationStep& step)
{
    return "the " + std::string(step.name) + " calibration (" + std::to_string(step.kind) + "." +
           std::to_string(step.applied_id) + ") is stored, not applied: ";
}

std::string model_text(ITavrinSettings& settings, LONG kind)
{
    ULONGLONG low = 0, high = 0;
    settings.GetSettingIds(kind, &low, &high);
    std::string text;
    for (LONG id = 0; id < 95; ++id)
        if (((id < 64 ? low >> id : high >> (id - 64)) & 1u) != 0)
            text += std::to_string(id) + "=" + setting_text(settings, kind, id) + "\n";
    return text;
}

}  // namespace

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
        const auto held = before.find(step.kind);
        const bool stored =
            named.contains(step.kind) || (held != before.end() && held->second != model_text(settings, step.kind));
        if (!stored || step_applies(step, on, type) || !applied(settings, step))
            continue;
        warnings.push_back(stored_not_applied(step) + workflow_state_words(on, type) + " does not apply it (" +
                           step.which + " do)");
    }
    return warnings;
}

void ClearedCalibrations::record(ITavrinSettings& settings, LONG kind, LONG id, const std::string& word,
                                 const std::function<void()>& change)
{
    std::set<LONG> before;
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        if (applied(settings, step))
            before.insert(step.kind);
    change();
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        if (step.kind == kind && step.applied_id == id)
            cleared_.erase(step.kind);
        else if (before.contains(step.kind) && !applied(settings, step))
            cleared_.emplace(step.kind, word);
}

std::vector<std::string> ClearedCalibrations::warnings(ITavrinSettings& settings) const
{
    std::vector<std::string> warnings;
    for (const VolumeCalibrationStep& step : volume_calibration_steps())
        if (const auto found = cleared_.find(step.kind); found != cleared_.end() && !applied(settings, step))
            warnings.push_back(stored_not_applied(step) + found->second + " cleared its applied flag");
    return warnings;
}

}  // namespace app
