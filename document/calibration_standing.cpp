/*
 * Decides whether a calibration whose applied flag is set can keep it, and clears the flag where
 * it cannot. A model is tested on its own values, on the state its step now stands in, and by
 * asking each bound calibrator that reads it, with the model standing in for the document's own.
 * Commit-like checks and the Apply box only get a flag and a reason back, while TavrinDocument's
 * methods clear flags on the live models. After the settings streams are read, the withdrawal
 * tests models one by one first and calibrators second, and tells the user of each flag lost.
 */
#include "document/calibration_standing.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calibration/calibrator_base.h"
#include "calibration/volume_calibrator.h"
#include "document/kept_settings.h"
#include "document/measured_steps.h"
#include "document/models/applied_flag.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_factory.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "host/tavrin_document.h"
#include "platform/win32/message_box.h"

namespace Tavrin {
namespace {

constexpr UINT CannotApplyCaption = 410;
constexpr UINT ModuleCaption = 2010;
// The first text goes with the flag withdrawn for its own reason, the second with each flag that
// was cleared along with it.
constexpr UINT WithdrawnText = 513;
constexpr UINT WithdrawnBehindText = 518;

VSK::String Resource(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

// The name of the calibration a model of the kind holds, as its step is titled.
VSK::String CalibrationName(std::int32_t kind)
{
    // Kinds 11 and 14 share one name. A kind missing here still gets a readable one: 7 gives "The
    // calibration of model 7".
    constexpr std::pair<std::int32_t, UINT> names[] = {{2, 431},  {3, 432},  {5, 435},  {6, 436},  {10, 437},
                                                       {11, 439}, {14, 439}, {15, 514}, {16, 515}, {19, 482}};
    for (const auto& [named, id] : names)
        if (named == kind) return Resource(id);
    return VSK::String(L"The calibration of model " + std::to_wstring(kind));
}

// The document's calibrators, each with the channel it binds; those without a channel left out.
std::vector<std::pair<CalibratorBase*, LONG>> BoundCalibrators(TavrinDocument& document)
{
    std::vector<std::pair<CalibratorBase*, LONG>> bound;
    // The first pair spells out its type so that the list's element type can be deduced; the
    // braced ones after it convert to it.
    for (const auto& [calibrator, channel] :
         {std::pair<CalibratorBase*, LONG>{document.GetVolumeCalibrator(), document.GetVolumeChannel()},
          {document.GetPressureCalibrator(), document.GetPressureChannel()},
          {document.GetPhaseCalibrator(), document.GetPhaseChannel()},
          {document.GetMagnitudeCalibrator(), document.GetMagnitudeChannel()}})
        if (calibrator != nullptr && channel != NoChannel) bound.emplace_back(calibrator, channel);
    return bound;
}

// The models whose calibration stands applied.
std::vector<ModelBaseNoTpl*> CalibrationsApplied(const std::map<std::int32_t, std::shared_ptr<Model>>& models)
{
    // Pointers into the map's models, not owned, in ascending order of kind.
    std::vector<ModelBaseNoTpl*> applied;
    for (const auto& [kind, model] : models)
        if (ModelBaseNoTpl* settings = SettingsOf(model))
            if (const std::optional<std::int32_t> flag = settings->AppliedFlag(); flag && BoolSetting(settings, *flag))
                applied.push_back(settings);
    return applied;
}

bool Reads(const CalibratorBase& calibrator, std::int32_t kind)
{
    const std::vector<std::int32_t> kinds = calibrator.StepKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Why the calibrator, reading `model` in place of the document's model of its kind, cannot bind
// its calibration to the channel.
std::optional<std::wstring> WhyNotBindableWith(CalibratorBase& calibrator, LONG channel,
                                               const std::shared_ptr<Model>& model)
{
    const CalibratorBase::ModelStandIn standIn(calibrator, model);
    return calibrator.WhyNotBindable(channel);
}

// The step whose applied flag goes when its calibrator cannot bind what the flags make: the
// one whose flag alone, withdrawn, lets it bind, the latest step first; else the latest.
ModelBaseNoTpl* StepToWithdraw(TavrinDocument& document, CalibratorBase& calibrator, LONG channel)
{
    ModelBaseNoTpl* latest = nullptr;
    const std::vector<std::int32_t> kinds = calibrator.StepKinds();
    // Each trial clears a single flag on a copy, so the document is untouched. With kinds 2, 3, 5
    // and flags set on 3 and 5, 5 is tried first, then 3; if neither alone helps, 5 is returned.
    // Null means that no step here has its flag set.
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        ModelBaseNoTpl* model = SettingsOf(document.GetModel(*kind));
        const std::optional<std::int32_t> flag = model != nullptr ? model->AppliedFlag() : std::nullopt;
        if (!flag || !BoolSetting(model, *flag)) continue;
        if (latest == nullptr) latest = model;
        const std::shared_ptr<Model> without = CopyOf(*model);
        if (ModelBaseNoTpl* settings = SettingsOf(without)) {
            settings->SetBoolSetting(*flag, false);
            if (!WhyNotBindableWith(calibrator, channel, without)) return model;
        }
    }
    return latest;
}

// The model's applied flag, set while its values were measured on another quantity than the
// state hands its step now.
std::optional<StoredSettingOutOfRange> AppliedFlagOnAnotherQuantity(TavrinDocument& document, ModelBaseNoTpl& model)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    if (!flag || !BoolSetting(&model, *flag)) return std::nullopt;
    const std::optional<std::wstring> why = document.GetMeasuredSteps().WhyOnAnotherQuantity(document, model);
    if (!why) return std::nullopt;
    return StoredSettingOutOfRange{*flag, CannotApply(*why)};
}

}  // namespace

IdStringPair CannotApply(const std::wstring& why)
{
    return IdStringPair(Resource(CannotApplyCaption), VSK::String(why));
}

// The tests run in order and the first that fails supplies the reason. The calibrators come last,
// and every bound one that reads the kind is asked, not just the first.
std::optional<StoredSettingOutOfRange> AppliedCalibrationThatCannotStand(TavrinDocument& document,
                                                                         const std::shared_ptr<Model>& model)
{
    ModelBaseNoTpl* settings = SettingsOf(model);
    if (settings == nullptr) return std::nullopt;
    if (std::optional<StoredSettingOutOfRange> found = AppliedFlagWithoutCalibration(*settings)) return found;
    if (std::optional<StoredSettingOutOfRange> found = AppliedFlagOnAnotherQuantity(document, *settings)) return found;
    const std::optional<std::int32_t> flag = settings->AppliedFlag();
    if (!flag || !BoolSetting(settings, *flag)) return std::nullopt;
    for (const auto& [calibrator, channel] : BoundCalibrators(document))
        if (Reads(*calibrator, settings->GetModelNumber()))
            if (const std::optional<std::wstring> why = WhyNotBindableWith(*calibrator, channel, model))
                return StoredSettingOutOfRange{*flag, CannotApply(*why)};
    return std::nullopt;
}

// Calibrators are not asked here, so a flag that fails only on binding is not reported; that is
// left to AppliedCalibrationThatCannotStand and to the withdrawal after reading.
std::optional<StoredSettingOutOfRange> AppliedFlagTheStateTakesBack(TavrinDocument& document, ModelBaseNoTpl& model)
{
    if (std::optional<StoredSettingOutOfRange> found = AppliedFlagBehindStepNotApplied(model)) return found;
    return AppliedFlagOnAnotherQuantity(document, model);
}

bool TakeBackAppliedFlag(ModelBaseNoTpl& model, std::int32_t flag)
{
    model.SetBoolSetting(flag, false);
    if (model.Commit()) return true;
    // Reached when the commit is refused: the change is announced by hand with just this flag
    // marked. The data is a local, so its address is good only during Notify.
    SettingIdSet withdrawn;
    withdrawn.set(static_cast<std::size_t>(flag));
    const ModelChangedData published{&model, withdrawn};
    model.Notify(ModelChangedMessageId(), &published);
    return false;
}

std::optional<VSK::PrefixedUnit> TavrinDocument::GetStepInputUnit(std::int32_t kind)
{
    // The order in BoundCalibrators decides when more than one calibrator reads the kind: the
    // first answers.
    for (const auto& [calibrator, channel] : BoundCalibrators(*this))
        if (Reads(*calibrator, kind)) return calibrator->GetStepInputUnit(channel, kind);
    return std::nullopt;
}

bool TavrinDocument::TakeBackStepsThatCannotStand()
{
    // Stops at the first flag whose commit went through, since that publication has already
    // settled the models. A refused commit lets the loop go on, so false means that no publication
    // ran, not that no flag was cleared.
    for (const auto& [kind, model] : m_models)
        if (ModelBaseNoTpl* settings = SettingsOf(model))
            if (const std::optional<StoredSettingOutOfRange> found = AppliedFlagTheStateTakesBack(*this, *settings))
                if (TakeBackAppliedFlag(*settings, found->id)) return true;
    return false;
}

std::optional<IdStringPair> WhyCalibrationCannotBind(TavrinDocument& document, ModelBaseNoTpl& model)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    const std::shared_ptr<Model> applied = CopyOf(model);
    ModelBaseNoTpl* settings = SettingsOf(applied);
    if (!flag || settings == nullptr) return std::nullopt;
    settings->SetBoolSetting(*flag, true);
    // Has to precede the full test, which would otherwise return this same finding as a reason.
    // What remains can be a changed quantity as well as a calibrator's refusal.
    if (AppliedFlagWithoutCalibration(*settings)) return std::nullopt;
    const std::optional<StoredSettingOutOfRange> found = AppliedCalibrationThatCannotStand(document, applied);
    if (!found) return std::nullopt;
    return found->why;
}

void TavrinDocument::OnSettingsStreamRead(LONG index)
{
    // One bit for each stream: indices 0 and 1 give 1 | 2 = 3, in either order, and reading one
    // twice does not count as both. An active document does not wait for the second.
    m_streamsRead |= 1u << index;
    m_withdrawalPending = true;
    if (m_streamsRead == 3u || m_active) WithdrawCalibrationsThatCannotStand();
}

void TavrinDocument::WithdrawCalibrationsThatCannotStand()
{
    m_streamsRead = 0;
    m_withdrawalPending = false;
    // The models take a withdrawal as they take the same clearing at a door: the steps that
    // stand behind the one withdrawn go with it. The document itself takes no part.
    const bool restoring = std::exchange(m_restoring, true);
    // The earlier values are kept and put back at the end, so a call made while either mark is
    // already set does not clear it for its caller.
    const bool withdrawing = std::exchange(m_withdrawing, true);
    const auto warn = [&](VSK::OFormatStringStream& text) {
        MessageBoxW(MainWindow(), text.CStr(), Resource(ModuleCaption).CStr(), MB_ICONEXCLAMATION);
    };
    const auto withdraw = [&](ModelBaseNoTpl& model, const StoredSettingOutOfRange& found) {
        // Listed before the flag is cleared, because afterwards nothing would tell the flags that
        // went with it from those that were never set.
        const std::vector<ModelBaseNoTpl*> applied = CalibrationsApplied(m_models);
        TakeBackAppliedFlag(model, found.id);
        VSK::OFormatStringStream text(WithdrawnText);
        text << CalibrationName(model.GetModelNumber()) << DescribeAppliedFlag(model, found, L"held");
        warn(text);
        // If 3, 5 and 6 were applied and withdrawing 3 also cleared 5, a second box names 5 and 3,
        // and 6 gets none. Dereferencing the flag relies on CalibrationsApplied listing only
        // models that have one.
        for (ModelBaseNoTpl* behind : applied)
            if (behind != &model && !BoolSetting(behind, *behind->AppliedFlag())) {
                VSK::OFormatStringStream with(WithdrawnBehindText);
                // The last argument is the setting's address as model number, dot, flag id: model
                // 5 with flag 12 gives "5.12".
                with << CalibrationName(behind->GetModelNumber()) << CalibrationName(model.GetModelNumber())
                     << std::to_wstring(behind->GetModelNumber()) + L"." + std::to_wstring(*behind->AppliedFlag());
                warn(with);
            }
    };
    for (const auto& [kind, model] : m_models)
        if (ModelBaseNoTpl* settings = SettingsOf(model)) {
            // Tested on the model as it is when the loop reaches it, so earlier withdrawals are
            // taken into account. The model's own values are judged before the state around it.
            std::optional<StoredSettingOutOfRange> found = AppliedFlagWithoutCalibration(*settings);
            if (!found) found = AppliedFlagTheStateTakesBack(*this, *settings);
            if (found) withdraw(*settings, *found);
        }
    // Runs after the loop above so that calibrators judge only the flags that are left. Each pass
    // clears one step's flag and asks again, until the calibrator can bind or no step it reads is
    // applied; without the break, a refusal that no flag causes would loop forever.
    for (const auto& [calibrator, channel] : BoundCalibrators(*this))
        while (const std::optional<std::wstring> why = calibrator->WhyNotBindable(channel)) {
            ModelBaseNoTpl* model = StepToWithdraw(*this, *calibrator, channel);
            if (model == nullptr) break;
            withdraw(*model, {*model->AppliedFlag(), CannotApply(*why)});
        }
    m_withdrawing = withdrawing;
    m_restoring = restoring;
    // Comes last, when the flags are final and both marks are back to their earlier values.
    m_measuredSteps->Settle(*this);
}

}  // namespace Tavrin
