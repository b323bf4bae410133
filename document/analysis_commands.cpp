/*
 * Carries out the user's analysis commands by rewriting the setup model's region and flags and
 * then running, clearing or showing the analysis. A region is a start and an end pair of tick and
 * record, where the largest LONG stands for an open end. Commands do nothing while the host is
 * busy, and still answer S_OK. Those that change settings mark them changed and commit the setup.
 * Online mode is a toggle that clearing also uses, so the state of the settings when it is called
 * decides what it does.
 */
#include "calibration/calibrator_base.h"
#include "calibration/volume_calibrator.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/services/document_calc.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"

namespace Tavrin {
namespace {

constexpr std::int32_t Selection = 0;
constexpr LONG Open = 0x7FFFFFFF;
constexpr WordPair OpenEnd{Open, Open};
constexpr ULONG SelectionRangeKind = 0x801E0000;
constexpr std::uint32_t ChannelsCleared = 0x18;

WordPair PairOf(const HostPosition& position) { return {position.tick, position.record}; }

// The order turns round here: a pair holds the tick first, a HostPosition is built with the record
// first.
HostPosition PositionOf(const WordPair& pair) { return {pair.second, pair.first}; }

// The region is empty when it ends where it starts, or before, in one record.
bool IsEmptyRegion(const WordPair& start, const WordPair& end)
{
    // With a start of tick 100 in record 3, an end at tick 100 or 50 of record 3 is empty; an end
    // at tick 0 of record 4 is not.
    return start.second == end.second && end.first <= start.first;
}

}  // namespace

ComPtr<IHostSelection> TavrinDocument::HostSelection() const
{
    ComPtr<IUnknown> part;
    if (auto* vazor = static_cast<IVazorDocument*>(VazorDocument()); vazor != nullptr)
        vazor->GetPart65(0, part.ReleaseAndGetAddressOf());
    return MOX::Query<IHostSelection>(part.Get(), IID_IHostSelection);
}

WordPair TavrinDocument::DataEnd() const
{
    WordPair end;
    // A failed call may have filled one half of the pair, so both are reset; without the service
    // the default pair is answered as well.
    if (const auto calc = MOX::Query<IDocumentCalc>(HostDocument(), IID_IDocumentCalc))
        if (FAILED(calc->GetDataEnd(&end.first, &end.second))) end = {};
    return end;
}

HRESULT TavrinDocument::AnalyzeTavrinNow()
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* setup = SettingsOf(FindSetupModel());
    ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind));
    if (setup == nullptr) return S_OK;
    WordPair start;
    WordPair end;
    if (EnumSetting(setup, RegionId) == Selection) {
        // Both positions start open, so a missing selection service, or one that leaves them
        // untouched, is recognised below by the open record.
        HostPosition from{Open, Open};
        HostPosition to{Open, Open};
        if (const ComPtr<IHostSelection> selection = HostSelection()) selection->GetRegion(0, &from, &to);
        start = PairOf(from);
        end = PairOf(to);
    } else {
        // The start keeps its default here; only the end comes from the data.
        end = DataEnd();
    }
    // No selection was found: both ends fall back to the default pair. This must come before the
    // online test, which may open the end again.
    if (start.second == Open) start = end = {};
    if (BoolSetting(setup, OnlineId)) end = OpenEnd;
    setup->SetWordPairSetting(RegionStartId, start);
    setup->SetWordPairSetting(RegionEndId, end);
    setup->SetBoolSetting(AnalysisSetUpId, true);
    // The calibrators take the channels' uncalibrated units before the run, unless they have.
    for (const auto& [calibrator, channel] : {std::pair<CalibratorBase*, LONG>{GetVolumeCalibrator(), GetVolumeChannel()},
                                              {GetPressureCalibrator(), GetPressureChannel()}})
        if (calibrator != nullptr && channel != NoChannel && !calibrator->FindChannelUnits(channel))
            calibrator->PrepareChannel(channel);
    if (loopView != nullptr) loopView->SetIdSetSetting(ExcludedLoopsId, IdSet());
    MarkSettingsChanged();
    // The new region is committed before the run, so that the analysis starts from the stored
    // settings.
    setup->Commit();
    if (loopView != nullptr) loopView->Commit();
    Analyze(true);
    return S_OK;
}

HRESULT TavrinDocument::ClearTavrinAnalysis()
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* setup = SettingsOf(FindSetupModel());
    if (setup == nullptr) return S_OK;
    const bool online = BoolSetting(setup, OnlineId);
    // SetOnlineMode flips the setting, so it must be off by the time of the call below for online
    // mode to come back on.
    if (online) setup->SetBoolSetting(OnlineId, false);
    for (VChanData* channels : {&m_loopData->MainChannels(), &m_loopData->EchoChannels()})
        channels->ResetChannels(VazorDocument(), GetPressureChannel());
    setup->SetWordPairSetting(RegionStartId, {});
    setup->SetWordPairSetting(RegionEndId, {});
    // With this flag off, SetOnlineMode neither asks the user nor continues the old region.
    setup->SetBoolSetting(AnalysisSetUpId, false);
    // Online mode comes back on over a fresh region from the next record.
    if (online) SetOnlineMode(false);
    // The flag is added before the flush, so that this flush takes it along.
    m_pendingFlags |= ChannelsCleared;
    FlushPendingUpdates();
    RefreshHostViews();
    MarkSettingsChanged();
    setup->Commit();
    return S_OK;
}

HRESULT TavrinDocument::ReselectTavrinAnalyzedRegion()
{
    if (IsHostBusy()) return S_OK;
    WordPair start;
    WordPair end;
    bool whole = false;
    if (!GetAnalysisRegion(&start, &end, &whole)) return S_OK;
    // For a whole-channel region the end is taken from the data as it stands now, not from the
    // stored setting.
    if (whole) end = DataEnd();
    const ComPtr<IHostSelection> selection = HostSelection();
    if (!selection) return S_OK;
    // The old selection is dropped once, before the loop, so that the second channel adds to the
    // first.
    selection->ClearSelection();
    for (const LONG channel : {GetPressureChannel(), GetVolumeChannel()}) {
        selection->SelectRange(SelectionRangeKind, PositionOf(start), PositionOf(end));
        selection->SelectChannel(channel, -32000.0, 32000.0);
    }
    return S_OK;
}

HRESULT TavrinDocument::ToggleTavrinEventMarkers()
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* setup = SettingsOf(FindSetupModel());
    if (setup == nullptr) return S_OK;
    const bool show = !BoolSetting(setup, LoopMarkersId);
    setup->SetBoolSetting(LoopMarkersId, show);
    // Both sets of loop channels are bound again with the new state, so that the markers of the
    // two stay alike.
    for (VChanData* channels : {&m_loopData->MainChannels(), &m_loopData->EchoChannels()})
        channels->BindToChannel(VazorDocument(), GetPressureChannel(), m_lastChannel, show);
    MarkSettingsChanged();
    setup->Commit();
    return S_OK;
}

HRESULT TavrinDocument::ToggleTavrinOnlineMode()
{
    SetOnlineMode(false);
    return S_OK;
}

// Flips online mode; there is no way to ask for a given state. With `quiet`, a switch that would
// need the user's answer is given up without any change.
void TavrinDocument::SetOnlineMode(bool quiet)
{
    if (IsHostBusy()) return;
    ModelBaseNoTpl* setup = SettingsOf(FindSetupModel());
    if (setup == nullptr) return;
    const bool on = !BoolSetting(setup, OnlineId);
    // The old region and flags are read before anything is written, since the code below
    // overwrites these same settings.
    const WordPair start = WordPairSetting(setup, RegionStartId);
    const WordPair end = WordPairSetting(setup, RegionEndId);
    const WordPair dataEnd = DataEnd();
    const bool active = BoolSetting(setup, AnalysisSetUpId);
    const bool empty = IsEmptyRegion(start, end);
    // Sampling on would leave a gap after an analysed region that does not reach the data's
    // end: the user chooses between clearing the analysis and staying offline.
    bool clearFirst = false;
    // A region ending at tick 900 of record 2 while the data ends at tick 1200 of record 4 leads
    // to the question; a region that ends exactly at the data's end goes on without it. Cancelling
    // returns before any setting is changed.
    if (on && active && !empty && !(dataEnd == end)) {
        if (quiet) return;
        const VSK::String caption = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 174, true);
        const VSK::String text = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 22942, true);
        if (MessageBoxW(GetActiveWindow(), text.CStr(), caption.CStr(), MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL) !=
            IDOK)
            return;
        clearFirst = true;
    }
    setup->SetBoolSetting(OnlineId, on);
    if (on) {
        // An analysis that reaches the data's end keeps its start and grows from there; an empty
        // region starts at the data's end. The choice holds only if the test on the record count
        // below does not replace it.
        WordPair newStart = empty ? dataEnd : start;
        if (clearFirst) {
            for (VChanData* channels : {&m_loopData->MainChannels(), &m_loopData->EchoChannels()})
                channels->ResetChannels(VazorDocument(), GetPressureChannel());
            setup->SetEnumSetting(RegionId, WholeChannel);
        }
        LONG records = 0;
        if (const auto data = MOX::Query<IDataDocument>(HostDocument(), IID_IDataDocument))
            data->GetCount(SampledRecordKind, &records);
        // After a clearing, or with no analysis set up, the region starts at the next record: data
        // ending in record 4 gives tick 0 of record 5. Without sampled records, or when the count
        // cannot be had, it is the default pair.
        if (clearFirst || !active) newStart = records < 1 ? WordPair{} : WordPair{0, dataEnd.second + 1};
        setup->SetWordPairSetting(RegionStartId, newStart);
        setup->SetWordPairSetting(RegionEndId, OpenEnd);
        setup->SetBoolSetting(AnalysisSetUpId, true);
        Analyze(true);
    } else {
        setup->SetWordPairSetting(RegionStartId, start);
        // Going offline closes the open end at the data's present end and keeps the start, so what
        // was analysed online stays the region. No new analysis is started here, unlike on the way
        // in.
        setup->SetWordPairSetting(RegionEndId, dataEnd);
        InstallCalculations(false);
    }
    MarkSettingsChanged();
    setup->Commit();
    // Comes last, once the new online setting is stored and committed.
    UpdateOnlineRegistration();
}

}  // namespace Tavrin
