#include "calibration/calibrator_base.h"
#include "calibration/volume_calibrator.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/unit_prefix_scale.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t PressureAppliedId = 7;
constexpr std::int32_t VolumeAppliedId = 54;
constexpr std::uint32_t VolumeRecalibrated = 0x100;

// The applied flags of the calibrations behind the volume, by model kind.
constexpr std::pair<std::int32_t, std::int32_t> VolumeCalibrationFlags[] = {
    {CuvetteKind, 17}, {SalineKind, 19}, {3, 12}, {VolumeKind, 54}, {10, 43}, {14, 71}, {19, 91}};

// Clears the model's flag when it is set, and commits.
void ClearFlag(const std::shared_ptr<Model>& model, std::int32_t id)
{
    ModelBaseNoTpl* settings = SettingsOf(model);
    if (settings == nullptr || !BoolSetting(settings, id)) return;
    settings->SetBoolSetting(id, false);
    settings->Commit();
}

}  // namespace

void TavrinDocument::OnVazorStateChanged(ULONG vazor, ULONG)
{
    if (vazor != 0) return;
    // A calibration marked applied is bound to its channel again, its flag stored again. Bound
    // through its calibrator: empty units would be the host's change of the channel, and undo
    // every calibration of it.
    struct Bound {
        std::int32_t kind;
        std::int32_t appliedId;
        LONG channel;
        CalibratorBase* calibrator;
    };
    for (const auto& [kind, id, channel, calibrator] :
         {Bound{VolumeKind, VolumeAppliedId, GetVolumeChannel(), GetVolumeCalibrator()},
          Bound{PressureCalibrationKind, PressureAppliedId, GetPressureChannel(), GetPressureCalibrator()}}) {
        ModelBaseNoTpl* model = SettingsOf(GetModel(kind));
        if (model == nullptr || !BoolSetting(model, id)) continue;
        BindChannelUnits(HostDocument(), channel, calibrator);
        model->SetBoolSetting(id, true);
        model->Commit();
    }
    UpdateOnlineRegistration();
    FlushPendingUpdates();
}

void TavrinDocument::OnVazorChannelsChanged(ULONG vazor)
{
    if (vazor == 0) RefreshChannelMarks();
}

// While settings load, a model's step is judged on half its record: nothing is recorded or
// switched until the load is done.
void TavrinDocument::OnModelValuesEdited(Model* model)
{
    if (model == nullptr || m_restoring) return;
    const std::int32_t kind = model->GetModelNumber();
    OnModelKindChanged(kind);
    // The macro takes µL, the model keeps litres: the recorded call must replay the same
    // calibration, and its dispatch back to this document must store what is stored already.
    if (kind == CuvetteKind) {
        const double micro = UnitPrefixScale(MicroPrefix);
        SendMessage(Target(),
                    VSK::MsgData2<MsgIdClass<&TavrinDocumentGUID, 270>, double, double, 0>(
                        DoubleSetting(model, 15) / micro, DoubleSetting(model, 16) / micro),
                    0);
    }
    if (kind == SalineKind)
        SendMessage(Target(), VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, 262>, double, 0>(DoubleSetting(model, 18)), 0);
}

void TavrinDocument::OnModelValuesApplied(Model* model)
{
    if (model == nullptr || m_restoring) return;
    const std::int32_t kind = model->GetModelNumber();
    OnModelKindChanged(kind);
    if (kind == CuvetteKind) SendMessage(Target(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 271>, 0>(), 0);
    if (kind == SalineKind) SendMessage(Target(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 263>, 0>(), 0);
}

// A host change of a channel's units is asked of each calibrator in turn: one whose units the
// channel's records no longer carry, on its own channel, takes the host's units as its new
// uncalibrated ones and its calibrations are marked not applied. None is bound again: that
// would undo the host's change, and give the channel the units of a calibrator not its own.
void TavrinDocument::OnChannelCalibrationChanged(LONG channel)
{
    if (!m_active) return;
    const auto startsAgain = [&](CalibratorBase* calibrator, LONG own) {
        if (calibrator == nullptr || channel != own || calibrator->IsAppliedToAllRecords(channel)) return false;
        calibrator->EraseChannel(channel);
        calibrator->PrepareChannel(channel);
        return true;
    };
    if (VolumeCalibrator* volume = GetVolumeCalibrator();
        startsAgain(volume, GetVolumeChannel()) && volume->IsCalibrated())
        for (const auto& [kind, id] : VolumeCalibrationFlags) ClearFlag(GetModel(kind), id);
    const std::tuple<CalibratorBase*, LONG, std::int32_t, std::int32_t> others[] = {
        {GetPressureCalibrator(), GetPressureChannel(), PressureCalibrationKind, PressureAppliedId},
        {GetPhaseCalibrator(), GetPhaseChannel(), 15, 81},
        {GetMagnitudeCalibrator(), GetMagnitudeChannel(), 16, 88}};
    for (const auto& [calibrator, own, kind, id] : others)
        if (startsAgain(calibrator, own)) ClearFlag(GetModel(kind), id);
    if (channel == GetPressureChannel()) {
        Analyze(true);
    } else if (channel == GetVolumeChannel()) {
        NotifyDocumentChanged(VolumeRecalibrated);
        Analyze(true);
    }
}

}  // namespace Tavrin
