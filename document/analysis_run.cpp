/*
 * Runs the loop analysis of the document and starts it again when the host reports a change. The
 * channel handlers check that the change touches a channel in use and call Analyze, which settles
 * the channels, writes the calculation expressions when a set-up is pending, and hands over to
 * ProcessRegion. That clears the loops, finds the range to read and lets WalkRecords feed it to
 * the loop data block by block. The steps share m_loopData and m_pendingFlags, which gathers the
 * stages of the run. Analyze does nothing while m_busy is set, or until m_active is, as
 * OnVazorAttached does.
 */
#include <algorithm>
#include <cstdint>
#include <new>
#include <sstream>

#include "document/calculation_expressions.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_progress.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "kymora/services/document_calc.h"
#include "platform/win32/message_box.h"

namespace Tavrin {
namespace {

constexpr std::int32_t TauModelKind = 13;

constexpr std::uint32_t RunStarted = 0x02;
constexpr std::uint32_t ProcessingStarted = 0x08;
constexpr std::uint32_t ProcessingEnded = 0x18;
constexpr std::uint32_t PassingInclusion = 0x40;

// A position of the data as the settings hold it: (tick, record).
using Position = std::pair<LONG, LONG>;

bool Before(const Position& a, const Position& b)
{
    // The record decides first and the tick breaks ties: (900, 2) comes before (5, 3), and (5, 3)
    // before (900, 3).
    return a.second != b.second ? a.second < b.second : a.first < b.first;
}

// Lets go of the loop data's open record however the walk ends.
class OpenRecordGuard {
public:
    explicit OpenRecordGuard(TavrinData& data) : m_data(data) {}
    OpenRecordGuard(const OpenRecordGuard&) = delete;
    OpenRecordGuard& operator=(const OpenRecordGuard&) = delete;
    // WalkRecords also closes its records itself, so after a normal walk this runs with none open,
    // and CloseRecord has to bear that.
    ~OpenRecordGuard() { m_data.CloseRecord(); }

private:
    TavrinData& m_data;
};

void ShowProgressText(IHostProgressIndicator* progress, LONG channel, LONG record)
{
    if (progress == nullptr) return;
    std::wostringstream text;
    text << L"Channel " << channel + 1 << L", Block " << record + 1;
    ComPtr<IVSKString> value;
    value.Attach(VSK::String(text.str()).GetInterface());
    progress->SetText(value.Get());
}

// The host's record length; 0 when it cannot tell.
LONG RecordLength(IDocumentCalc* calc, LONG record)
{
    LONG ticks = 0;
    if (calc == nullptr || FAILED(calc->GetRecordLength(record, &ticks))) return 0;
    return ticks;
}

}  // namespace

// Returns silently when the document is inactive or busy, when there is no analysis region, or
// when the pressure or volume channel is missing. markChanged says whether the run also marks the
// settings as changed, which OnVazorAttached declines.
void TavrinDocument::Analyze(bool markChanged)
{
    if (!m_active || m_busy) return;
    const std::shared_ptr<Model> setup = FindSetupModel();
    if (!GetAnalysisRegion(nullptr, nullptr, nullptr)) return;
    const LONG pressure = GetPressureChannel();
    if (pressure == NoChannel || GetVolumeChannel() == NoChannel) return;
    // Comes before any loop is read, so that a volume channel changed since the last binding has
    // its units bound first.
    BindChangedVolumeChannel();
    m_pressureChannelChanged = false;

    // Set by OnChannelListChanged when the ECG channel reports a negative status. The user is told
    // once, then the source text is emptied and the end-diastole source set to 0, which makes
    // AppendEdpDet write the pressure detector in place of the ECG one.
    if (m_ecgSourceLost != 0) {
        const VSK::String caption = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 174, true);
        const VSK::String text = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 22943, true);
        MessageBoxW(MainWindow(), text.CStr(), caption.CStr(), MB_ICONEXCLAMATION);
        if (auto* store = dynamic_cast<ModelBaseNoTpl*>(setup.get())) {
            store->SetVskStringSetting(EcgSourceId, VSK::String());
            store->SetEnumSetting(EndDiastoleSourceId, 0);
            store->Commit();
        }
        m_ecgSourceLost = 0;
    }
    m_pendingFlags |= RunStarted;
    // Follows the reset above, so that the expressions no longer name a lost ECG source.
    if (m_setupPending) InstallCalculations(false);
    m_loopData->UpdateChannels(HostDocument(), -1, m_lastChannel, false);
    try {
        if (markChanged) MarkSettingsChanged();
        ProcessRegion(pressure);
    } catch (const std::bad_alloc&) {
        // The run still goes on to its closing steps after this: the channels are updated and the
        // host is notified. Other exceptions leave Analyze.
        ReportOutOfMemory();
    }
    m_loopData->UpdateChannels(HostDocument(), pressure, m_lastChannel, BoolSetting(setup.get(), LoopMarkersId));
    m_lastChannel = pressure;

    struct {
        ULONG id;
        ULONG index;
        ULONG kind;
    } analysed{};
    MsgIdClass<&HostMsgGUID_3A7D80F0, 52>::GetMsgId(&analysed.id);
    const CalcChannelRef source = m_loopData->MainChannels().Channel(VChan::Analysis);
    analysed.index = source.index;
    analysed.kind = source.kind;
    NotifyHostDocument(analysed.id, &analysed);
}

// Writes the expressions in one of two ways. With the echo workflow and useSelection, as
// CaptureVolumeFromLoops asks, the analyzer is limited to the host's selection; otherwise the main
// channels get expressions over the settings' region. Without a pressure and a volume channel
// nothing is installed.
void TavrinDocument::InstallCalculations(bool useSelection)
{
    const LONG pressure = GetPressureChannel();
    if (pressure == NoChannel || GetVolumeChannel() == NoChannel) return;
    const std::shared_ptr<Model> setup = FindSetupModel();
    const std::shared_ptr<Model> tau = GetModel(TauModelKind);
    if (EnumSetting(setup.get(), WorkflowTypeId) == EchoWorkflow && useSelection) {
        HostPosition start{NoPosition, NoPosition};
        HostPosition end{NoPosition, NoPosition};
        ComPtr<IUnknown> part;
        if (auto* vazor = static_cast<IVazorDocument*>(VazorDocument()); vazor != nullptr)
            vazor->GetPart65(0, part.ReleaseAndGetAddressOf());
        if (const auto selection = MOX::Query<IHostSelection>(part.Get(), IID_IHostSelection))
            selection->GetRegion(0, &start, &end);
        m_loopData->SetupChannels(VazorDocument(), pressure);
        const RegionLimits limits{start.tick, start.record, end.tick, end.record};
        m_loopData->SetupChannel(BuildAnalyzerExpressionOnVolumeChannel(*setup, tau.get(), limits), VSK::String(),
                                 VSK::String(), true);
        return;
    }
    const VSK::String onCalibratedVolume = BuildAnalyzerExpressionOnCalibratedVolume(*setup, tau.get(), {});
    const VSK::String volume = BuildVolumeBeforeSalineExpression(*this, *setup);
    const VSK::String onVolumeChannel = BuildAnalyzerExpressionOnVolumeChannel(*setup, tau.get(), {});
    m_loopData->MainChannels().SetExpressions(onVolumeChannel, volume, onCalibratedVolume);
}

void TavrinDocument::ProcessRegion(LONG pressureChannel)
{
    m_pendingFlags |= ProcessingStarted;
    // Cleared ahead of the checks below, so that a run with no source, region or data leaves no
    // loops of an earlier run behind.
    m_loopData->ClearLoops();
    const CalcChannelRef source = m_loopData->MainChannels().Channel(VChan::Analysis);
    const auto calc = MOX::Query<IDocumentCalc>(HostDocument(), IID_IDocumentCalc);
    Position dataEnd{0, 0};
    const bool hasData = calc && SUCCEEDED(calc->GetDataEnd(&dataEnd.first, &dataEnd.second));
    WordPair start;
    WordPair end;
    const bool setUp = GetAnalysisRegion(&start, &end, nullptr);
    if (source == CalcChannelRef{} || !setUp || !hasData) {
        m_pendingFlags |= ProcessingEnded;
        FlushPendingUpdates();
        RefreshHostViews();
        return;
    }
    // Online, the region's own end is ignored and the data's end taken. Otherwise the earlier of
    // the two wins: a chosen end at tick 500 of record 3 gives way to data ending at tick 200 of
    // record 3.
    const Position chosenEnd = BoolSetting(FindSetupModel().get(), OnlineId) ? dataEnd : Position{end.first, end.second};
    const Position effectiveEnd = Before(chosenEnd, dataEnd) ? chosenEnd : dataEnd;

    ComPtr<IUnknown> progress;
    CreateHostProgress(progress.ReleaseAndGetAddressOf(), VSK::String(L"Processing"), VSK::String(),
                       VSK::String());
    m_loopData->Reset();
    const bool complete =
        WalkRecords(pressureChannel, source, {start.first, start.second}, effectiveEnd, calc.Get(), progress.Get());
    m_loopData->RefreshPVAData();
    // Sent when the walk stopped early, be it through the progress indicator or a record that
    // would not open; the loops read until then still go through the steps below.
    if (!complete) SendMessage(Target(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 258>, 0>(), 0);
    m_pendingFlags |= PassingInclusion;
    m_loopData->ApplyExclusionSet(IdSetSetting(GetModel(LoopViewKind).get(), ExcludedLoopsId));
    FlushPendingUpdates();
    m_pendingFlags &= ~PassingInclusion;
    RefreshHostViews();
}

// The first pass adds up the ticks for the percentage, the second opens each record and reads it
// in blocks. The result is true when the last block was reported and the indicator let the walk go
// on, and also when start lies in a later record than end, as neither loop then runs.
bool TavrinDocument::WalkRecords(LONG pressureChannel, const CalcChannelRef& source, Position start, Position end,
                                 IDocumentCalc* calc, IUnknown* progressObject)
{
    // No record comes before the first: a start before it is the beginning of the data.
    if (start.second < 0) start = {0, 0};
    // Counted in 64 bits: a long recording holds more ticks than 32 bits count.
    std::int64_t total = 0;
    for (LONG r = start.second; r <= end.second; ++r) {
        const std::int64_t length = RecordLength(calc, r);
        const std::int64_t first = r == start.second ? std::clamp<std::int64_t>(start.first, 0, length) : 0;
        const std::int64_t last = r == end.second ? std::clamp<std::int64_t>(end.first, 0, length) : length;
        total += std::max<std::int64_t>(last - first, 0);
    }
    // One hundredth of the ticks, at most 10000, and the whole total when that is under 1000. So
    // 500000 ticks go in blocks of 5000, 3000000 in blocks of 10000, and 80000, whose hundredth is
    // 800, in one block per record.
    std::int64_t block = std::min<std::int64_t>(total / 100, 10000);
    if (block < 1000) block = total;

    const auto progress = MOX::Query<IHostProgressIndicator>(progressObject, IID_IHostProgressIndicator);
    const OpenRecordGuard closing(*m_loopData);
    std::int64_t processed = 0;
    bool more = true;
    for (LONG r = start.second; r <= end.second && more; ++r) {
        // Stays false unless a block is reported, so a record that fails to open makes the walk
        // return false.
        more = false;
        ShowProgressText(progress.Get(), pressureChannel, r);
        const LONG length = RecordLength(calc, r);
        // Clamped as the count above clamps it: a start before the record is its beginning.
        const LONG first = r == start.second ? std::clamp<LONG>(start.first, 0, length) : 0;
        // The end tick of the settings' region may stand for the end of its record; a region
        // that ends before it starts holds none of its ticks, and is done at its one block.
        const LONG last = std::max(first, r == end.second ? std::min(end.first, length) : length);
        if (!m_loopData->OpenRecord(r, first, source, 0)) {
            m_loopData->CloseRecord();
            break;
        }
        // Has no condition of its own, so a record with no ticks to read still gets one ReadLoops
        // call and one progress report before the last test ends it.
        for (LONG position = first;;) {
            const LONG step = static_cast<LONG>(std::min<std::int64_t>(last - position, block));
            position += step;
            processed += step;
            m_loopData->ReadLoops(position);
            // Multiplied in 64 bits before narrowing: 30000000 ticks times 100 would overflow a
            // LONG. An empty range counts as done, at 100.
            const LONG percent = total > 0 ? static_cast<LONG>(processed * 100 / total) : 100;
            more = progress && progress->ReportPercentage(percent) == 0;
            if (!more) break;
            if (step == 0 || position >= last) break;
        }
        m_loopData->CloseRecord();
    }
    return more;
}

void TavrinDocument::ReportOutOfMemory()
{
    const VSK::String caption = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 2010, true);
    MessageBoxW(MainWindow(),
                L"Kymora has run out of memory. Tavrin analysis is being abandoned, please save your documents.",
                caption.CStr(), MB_ICONEXCLAMATION);
}

// Acts on vazor 0 alone. Calibrations that cannot stand are withdrawn before the channels are
// bound, and the analysis comes last, when the units are in place.
void TavrinDocument::OnVazorAttached(ULONG vazor, ULONG)
{
    if (vazor != 0) return;
    m_active = true;
    if (m_withdrawalPending) WithdrawCalibrationsThatCannotStand();
    // A document saved with its channels bound to an older state than its models' (as an
    // earlier version left the volume channel after a change), or carrying another line than
    // its calibrations make, opens with the values its calibrations name.
    BindChannelsBeforeAnalysis();
    Register();
    RefreshChannelMarks();
    Analyze(false);
}

void TavrinDocument::OnHostViewsBound()
{
    m_loopData->MainChannels().CreateChannels(HostDocument());
    m_loopData->EchoChannels().CreateChannels(HostDocument());
    m_setupPending = true;
}

void TavrinDocument::OnHostViewsUnbound()
{
    m_loopData->MainChannels().UnbindChannels(HostDocument());
    m_loopData->EchoChannels().UnbindChannels(HostDocument());
    if (const auto online = MOX::Query<IOnlineDataService>(HostDocument(), IID_IOnlineDataService))
        online->RemoveSink(this);
}

// Finds the first changed entry that is the pressure, volume or ECG channel, runs one analysis for
// it and leaves the remaining entries unread, as that run covers the whole region.
void TavrinDocument::OnChannelListChanged(const ChannelListChange& change)
{
    if (!m_setupPending || !m_active) return;
    LONG ecgChannel = NoChannel;
    const VSK::String ecgSource = StringSetting(FindSetupModel().get(), EcgSourceId);
    CalcChannelRef resolved;
    if (const auto data = MOX::Query<IDocumentData>(HostDocument(), IID_IDocumentData);
        data && !ecgSource.IsEmpty() && SUCCEEDED(data->ResolveChannel(0, ecgSource.CStr(), &resolved)))
        ecgChannel = static_cast<LONG>(resolved.index);
    const LONG count = std::clamp<LONG>(change.count, 0, ChannelListChange::MostEntries);
    for (LONG i = 0; i < count; ++i) {
        const auto [channel, status] = change.entries[i];
        if (channel != GetPressureChannel() && channel != GetVolumeChannel() && channel != ecgChannel) continue;
        // Becomes -1 when the ECG channel has a negative status and no loss is noted yet, and 0
        // otherwise; the Analyze below shows the message for the former.
        m_ecgSourceLost = channel == ecgChannel && status < 0 && m_ecgSourceLost == 0 ? static_cast<std::int16_t>(0xFFFF)
                                                                                       : static_cast<std::int16_t>(0);
        Analyze(true);
        return;
    }
}

void TavrinDocument::OnChannelSettingsChanged(LONG channel)
{
    if (channel == GetPressureChannel() || channel == GetVolumeChannel()) Analyze(true);
}

void TavrinDocument::OnAnalysisSetupChanged()
{
    if (GetAnalysisRegion(nullptr, nullptr, nullptr)) FlushPendingUpdates();
}

}  // namespace Tavrin
