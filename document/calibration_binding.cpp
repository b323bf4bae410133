/*
 * Binds the units a calibrator works out to its host channel. The Bind and Apply methods lead to
 * BindChannelUnits, which hands the units either straight to the data document or on as a recorded
 * change. Methods that bind ahead of an analysis hold m_busy meanwhile, because Analyze returns at
 * once while it is set, and put the earlier value back before they go on.
 */
#include <utility>

#include "calibration/calibrator_base.h"
#include "calibration/calibrator_host.h"
#include "calibration/volume_calibrator.h"
#include "document/channel_settings_record.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/unit_conv_handle.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_calls.h"
#include "host/message_sender.h"
#include "host/units_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {

namespace {

VSK::String ChangeText(IUnknown* change, ULONG index)
{
    BSTR text = nullptr;
    const auto words = MOX::Query<IHostUnitsChange>(change, IID_IHostUnitsChange);
    // Reset on failure, so that neither the copy nor the free below uses a pointer the call left
    // behind; SysFreeString accepts null.
    if (!words || FAILED(words->GetText(index, &text))) text = nullptr;
    VSK::String taken(text != nullptr ? text : L"");
    SysFreeString(text);
    return taken;
}

VSK::String PrefixText(wchar_t prefix) { return prefix != 0 ? VSK::String(1u, prefix) : VSK::String(); }

ComPtr<IVSKString> Shared(const VSK::String& text)
{
    ComPtr<IVSKString> shared;
    shared.Attach(text.GetInterface());
    return shared;
}

}  // namespace

// False for no channel, for a calibrator already applied to all records, and when Calibrate gives
// no units. A null calibrator is not a failure: it binds empty units.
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
    if (!units) return false;
    // A channel the host samples takes the units from its document directly, its next records
    // too; any other takes them as a recorded change.
    if (IsChannelFlagged(hostDocument, channel, true)) {
        if (const auto data = MOX::Query<IDataDocument>(hostDocument, IID_IDataDocument))
            data->SetChannelUnits(0, 0, channel, UnitsEveryRecord, units.Get());
        return true;
    }
    UnitConvHandle handle;
    handle.Bind(units.Get());
    const ChannelSettingsRecord record = ChannelSettingsRecord::Of(handle.Get());
    const ComPtr<IUnknown> change = MOX::CreateHostObject(UnitsChangeType, static_cast<ULONG>(channel), UnitsChangeKind);
    const ComPtr<IVSKString> description = Shared(BuildUnitsText(
        ChangeText(change.Get(), 0), ChangeText(change.Get(), 1), ChangeText(change.Get(), 2), ChangeText(change.Get(), 3),
        record.Text()));
    const ComPtr<IVSKString> rawPrefix = Shared(PrefixText(record.inner.prefix));
    const ComPtr<IVSKString> convertedPrefix = Shared(PrefixText(record.middle.prefix));
    // The record holds plain pointers to the three strings above, which must live until the
    // message is sent. The word after the channel is 1 with a calibrator and 0 without.
    const MessageRecord<HostUnitsChangeRecord> changeRecord{
        UnitsChangeType,
        0,
        {channel, calibrator != nullptr ? 1u : 0u, description.Get(), rawPrefix.Get(), convertedPrefix.Get()}};
    SendMessageWithObject(Target(), changeRecord, ComPtr<IUnknown>(handle.Get()), 0);
    return true;
}

bool TavrinDocument::ApplyPressureCalibration()
{
    return BindChannelUnits(HostDocument(), GetPressureChannel(), GetPressureCalibrator());
}

// Clears both change flags before binding, so that the Analyze at its end finds no change left and
// does not bind the volume channel again.
bool TavrinDocument::AnalyseOnNewChannels()
{
    // The change may have brought others than the channel's (a set-up committed whole).
    m_volumeChannelChanged = false;
    m_pressureChannelChanged = false;
    BindVolumeChannelBeforeAnalysis();
    // Loops analysed on the channels before are not the new channels'.
    if (m_loopData->GetLoopCount() > 0) Analyze(true);
    return true;
}

void TavrinDocument::BindChangedVolumeChannel()
{
    // The exchange lowers the flag before the binding starts, so one change is bound once.
    if (std::exchange(m_volumeChannelChanged, false)) BindVolumeChannelBeforeAnalysis();
}

void TavrinDocument::BindVolumeChannelBeforeAnalysis()
{
    // The host's word that the channel's units changed analyses nothing: the caller does.
    const bool wasBusy = std::exchange(m_busy, true);
    BindVolumeChannelToState();
    // Put back and not cleared, so that a caller already busy stays busy.
    m_busy = wasBusy;
}

void TavrinDocument::BindChannelsBeforeAnalysis()
{
    const bool wasBusy = std::exchange(m_busy, true);
    BindVolumeChannelToState();
    BindChannelToState(GetPressureCalibrator(), GetPressureChannel());
    m_busy = wasBusy;
}

bool TavrinDocument::BindVolumeChannelToState()
{
    return BindChannelToState(GetVolumeCalibrator(), GetVolumeChannel());
}

// Declines when the units are already in place or the calibrator gives a reason against binding;
// ApplyPressureCalibration and the other Apply methods go to BindChannelUnits without asking for
// that reason.
bool TavrinDocument::BindChannelToState(CalibratorBase* calibrator, LONG channel)
{
    // Asked after every change: the records' units are compared before the samples are scanned.
    if (calibrator == nullptr || channel == NoChannel || calibrator->IsAppliedToAllRecords(channel) ||
        calibrator->WhyNotBindable(channel))
        return false;
    return BindChannelUnits(HostDocument(), channel, calibrator);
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
    // Has to come before Analyze, which does nothing while m_busy is set. Holding it across both
    // bindings leaves one analysis for the two.
    m_busy = wasBusy;
    if (GetAnalysisRegion(nullptr, nullptr, nullptr)) Analyze(true);
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, MessageIndex::DocumentRecalculated>::GetMsgId(&id);
    // Sent whether or not an analysis ran.
    NotifyHostDocument(id, nullptr);
}

}  // namespace Tavrin
