#include "calibration/calibrator_base.h"
#include "calibration/calibrator_host.h"
#include "calibration/volume_calibrator.h"
#include "document/models/setting_reads.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {

bool TavrinDocument::BindChannelUnits(IUnknown* hostDocument, LONG channel, CalibratorBase* calibrator)
{
    if (channel == NoChannel) return false;
    ComPtr<IUnknown> units;
    if (calibrator != nullptr) {
        if (calibrator->IsAppliedToAllRecords(channel)) return false;
        if (!calibrator->Calibrate(channel, units.ReleaseAndGetAddressOf())) units = nullptr;
    } else {
        units = CreateEmptyUnits();
    }
    const auto data = MOX::Query<IDataDocument>(hostDocument, IID_IDataDocument);
    if (!units || !data) return false;
    // The host takes the units into every record of the channel itself.
    return SUCCEEDED(data->SetChannelUnits(0, channel, units.Get()));
}

bool TavrinDocument::ApplyPressureCalibration()
{
    return BindChannelUnits(HostDocument(), GetPressureChannel(), GetPressureCalibrator());
}

bool TavrinDocument::ApplyVolumeCalibration()
{
    return BindChannelUnits(HostDocument(), GetVolumeChannel(), GetVolumeCalibrator());
}

bool TavrinDocument::ApplyPhaseCalibration()
{
    const LONG channel = GetPhaseChannel();
    return channel != NoChannel && BindChannelUnits(HostDocument(), channel, GetPhaseCalibrator());
}

bool TavrinDocument::ApplyMagnitudeCalibration()
{
    const LONG channel = GetMagnitudeChannel();
    return channel != NoChannel && BindChannelUnits(HostDocument(), channel, GetMagnitudeCalibrator());
}

void TavrinDocument::RecalibrateAndAnalyze()
{
    const bool wasBusy = m_busy;
    m_busy = true;
    BindChannelUnits(HostDocument(), GetVolumeChannel(), GetVolumeCalibrator());
    BindChannelUnits(HostDocument(), GetPressureChannel(), GetPressureCalibrator());
    m_busy = wasBusy;
    if (GetAnalysisRegion(nullptr, nullptr, nullptr)) Analyze(true);
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, MessageIndex::DocumentRecalculated>::GetMsgId(&id);
    NotifyHostDocument(id, nullptr);
}

}  // namespace Tavrin
