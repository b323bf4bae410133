/*
 * Reads analysed loops from the host and serves their values, states, summaries and table cells,
 * both to other code here and through two COM interfaces. A run goes through OpenRecord, repeated
 * ReadLoops calls and CloseRecord; each event read widens the axis bounds, updates the summaries
 * already made and passes its state to both channel sets. Later lookups by loop index go through
 * the main set instead. Unit factors and summaries are worked out on first request and then kept,
 * so whoever changes the loops or the settings behind them has to drop them through Reset,
 * ClearSummaries or RefreshPVAData.
 */
#include "document/loopdata/tavrin_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "analysis/pva_event.h"
#include "analysis/tavrin_event.h"
#include "document/calculation_expressions.h"
#include "document/loopdata/loop_parameter_names.h"
#include "document/loopdata/loop_parameter_units.h"
#include "document/loopdata/loop_parameters.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/workflow_names.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "kymora/services/document_calc.h"

namespace Tavrin {
namespace {

// Passed to GetModel to fetch the model that holds the parameter ids chosen for the table.
constexpr std::int32_t HemodynamicsTableKind = 12;

// These ids are read from a PVAEvent, not from the loop record, so each reader of a parameter has
// to branch on this test first.
bool IsAreaParameter(std::int32_t id) { return id >= 26 && id <= 28; }

// Ves, Pes and Ea: taken from the tangent points while they stand for the end-systolic points.
bool IsEndSystolicParameter(std::int32_t id) { return id == 6 || id == 12 || id == 16; }

// The event reports which units the value carries, and a value carrying both takes both factors: 5
// with factors 2 and 3 becomes 30.
double ScaledAreaParameter(const PVAEvent& area, std::int32_t id, double pressureFactor, double volumeFactor)
{
    bool pressure = false, volume = false;
    double value = area.GetParameter(id, &pressure, &volume);
    if (pressure) value *= pressureFactor;
    if (volume) value *= volumeFactor;
    return value;
}

// Which channels' units a value of `id` scales with: the same for every record (one without the
// value scales with none).
std::pair<bool, bool> ScaledUnits(std::int32_t id)
{
    // Only the flags matter here, so a default-constructed event is asked and the value it returns
    // is dropped.
    bool pressure = false, volume = false, perVolume = false;
    if (IsAreaParameter(id))
        PVAEvent{}.GetParameter(id, &pressure, &volume);
    else
        TavrinEvent{}.GetParameter(id, &pressure, &volume, &perVolume);
    // A value per volume needs the volume factor too, so it counts as scaled by volume; the
    // function that scales it decides how the factor is applied.
    return {pressure, volume || perVolume};
}

// The factors from the raw to the shown units of the pressure and volume channels.
std::pair<double, double> UnitFactorsOf(TavrinDocument* document)
{
    // Each factor is found by converting 1.0 in place, which gives a true factor only for a
    // conversion without an offset. Without a document both stay 1 and values remain raw.
    double pressure = 1.0;
    double volume = 1.0;
    if (document != nullptr) {
        document->ToCalibratedValue(document->GetPressureChannel(), pressure);
        document->ToCalibratedValue(document->GetVolumeChannel(), volume);
    }
    return {pressure, volume};
}

void Unset(double* minimum, double* maximum, double* average, std::int32_t* count)
{
    *minimum = *maximum = *average = NAN;
    *count = 0;
}

}  // namespace

// The first value replaces both start values, since the maximum begins at -FLT_MAX and the minimum
// at FLT_MAX. A NaN fails both comparisons and changes nothing.
void RunningBound::Add(double value)
{
    const auto single = static_cast<float>(value);
    if (single > maximum) maximum = single;
    if (single < minimum) minimum = single;
}

TavrinData::TavrinData(TavrinDocument* document) : m_document(document)
{
    IUnknown* host = document != nullptr ? document->HostDocument() : nullptr;
    // The order matters: MainChannels reads index 0 and EchoChannels index 1.
    m_channels.emplace_back(host, false);
    m_channels.emplace_back(host, true);
    Reset();
}

// The reference count starts at 0, and the tangent, intersection and saline caches start
// uncomputed. The copy shares the open enumerator with its source, so the two advance the same
// reading position. Its m_openAtRecordStart is false, so events it reads on from there are not
// kept in its channel sets as the start of a record.
TavrinData::TavrinData(const TavrinData& other)
    : IVazorDataChildData(),
      ITavrinLoopData(),
      m_document(other.m_document),
      m_events(other.m_events),
      m_record(other.m_record),
      m_enumeratorOpen(other.m_enumeratorOpen),
      m_eventSize(other.m_eventSize),
      m_tableColumnIds(other.m_tableColumnIds),
      m_bounds(other.m_bounds),
      m_displayRange(other.m_displayRange),
      m_channels(other.m_channels),
      m_summaries(other.m_summaries),
      m_pvaSummaries(other.m_pvaSummaries),
      m_unitFactors(other.m_unitFactors)
{
}

TavrinData::~TavrinData() = default;

HRESULT TavrinData::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // Both bases derive from IUnknown, so a plain cast would be ambiguous. IUnknown is always
    // answered through the same base, which gives callers the one identity pointer COM requires.
    if (iid == IID_IUnknown || iid == IID_IVazorDataChildData)
        *object = static_cast<IVazorDataChildData*>(this);
    else if (iid == IID_ITavrinLoopData)
        *object = static_cast<ITavrinLoopData*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TavrinData::AddRef() { return ++m_references; }

// The new count goes into a local because the members are gone after the delete. The destructor is
// private, so this is how an object ends, and it must have been created with new.
ULONG TavrinData::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT TavrinData::GetTypeId(ULONG* typeId)
{
    if (typeId == nullptr) return E_POINTER;
    MsgIdClass<&TavrinDocumentGUID, MessageIndex::LoopDataType>::GetMsgId(typeId);
    return S_OK;
}

// The host document passed in is not used; the copy keeps the source's document pointer. The copy
// starts with a count of 0, and the AddRef here gives the caller its one reference.
HRESULT TavrinData::Clone(IUnknown*, IVazorDataChildData** copy)
{
    if (copy == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) TavrinData(*this);
    *copy = made;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

// The document is not owned, so the pointer has to be cleared before it dangles. Methods that need
// the document test it for null; unit factors already fetched stay in use until the next Reset.
void TavrinData::ForgetDocument()
{
    m_document = nullptr;
    CloseRecord();
}

LONG TavrinData::FindLoopIndexByPosition(LONG position, LONG record)
{
    return MainChannels().FindLoopIndexByPosition(position, record);
}

LONG TavrinData::EventToLoopIndex(LONG index)
{
    const EventStats* stats = MainChannels().Stats();
    return stats != nullptr ? stats->EventToLoopIndex(index) : 0;
}

HRESULT TavrinData::FindLoopEventAt(LONG loop, TavrinEvent* event, LONG* record)
{
    if (event == nullptr) return E_POINTER;
    return MainChannels().FindLoopEventAt(loop, event, record) ? S_OK : S_FALSE;
}

// S_FALSE means the loop could not be read. S_OK with NaN means that the loop exists but has no
// such value, for example no area or no tangent point.
HRESULT TavrinData::GetScaledParameter(LONG loop, LONG id, double* value)
{
    if (value == nullptr) return E_POINTER;
    *value = NAN;
    if (id < 1 || id > LastLoopParameter) return E_INVALIDARG;
    TavrinEvent event;
    LONG record = 0;
    if (!MainChannels().FindLoopEventAt(loop, &event, &record)) return S_FALSE;
    const auto [pressureFactor, volumeFactor] = UnitFactors(id);
    if (IsAreaParameter(id)) {
        PVAEvent area;
        if (MainChannels().FindPvaEventAt(loop, &area))
            *value = ScaledAreaParameter(area, id, pressureFactor, volumeFactor);
        return S_OK;
    }
    *value = LoopValue(event, record, id, pressureFactor, volumeFactor);
    return S_OK;
}

HRESULT TavrinData::GetRelation(LONG relation, LoopRelation* fit)
{
    if (fit == nullptr) return E_POINTER;
    if (relation < 0 || relation >= LoopRelationKinds) return E_INVALIDARG;
    return FitRelation(relation, *fit) ? S_OK : S_FALSE;
}

// Each output may be null. Without a tangent point the outputs given still get written, with tick
// -1 and both coordinates 0, so callers must go by the S_FALSE.
HRESULT TavrinData::GetTangentEndSystole(LONG record, LONG startTick, LONG* tick, double* volume, double* pressure)
{
    float v = 0.0f, p = 0.0f;
    const LONG at = GetTangentESPoint(record, startTick, &v, &p);
    if (tick != nullptr) *tick = at;
    if (volume != nullptr) *volume = v;
    if (pressure != nullptr) *pressure = p;
    return at >= 0 ? S_OK : S_FALSE;
}

double TavrinData::LoopValue(const TavrinEvent& event, LONG record, std::int32_t id, double pressureFactor,
                             double volumeFactor)
{
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one.
    if (!IsEndSystolicParameter(id) || !UsesTangentESPoints())
        return Tavrin::GetScaledParameter(event, id, pressureFactor, volumeFactor);
    // A terminal event closes a record and is no loop, so it has no tangent point to look up.
    if (event.state == LoopTerminal) return NAN;
    float volume = 0.0f, pressure = 0.0f;
    if (GetTangentESPoint(record, event.beatStartTick, &volume, &pressure) < 0) return NAN;
    // Id 16 is worked out again from the tangent pressure, so that it agrees with ids 6 and 12: a
    // pressure of 90 with an sv of 30 gives 3, before scaling.
    const double value = id == 6 ? volume : id == 12 ? pressure : pressure / event.sv;
    return ScaleParameterValue(id, value, pressureFactor, volumeFactor);
}

HRESULT TavrinData::GetParameterTitle(LONG id, IVSKString** title)
{
    if (title == nullptr) return E_POINTER;
    *title = ParameterTitle(id).GetInterface();
    return S_OK;
}

HRESULT TavrinData::GetParameterName(LONG id, LONG shortForm, IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    *name = GetLoopParameterName(id, shortForm != 0).GetInterface();
    return S_OK;
}

// Gives the raw value, without unit factors and without the tangent points. Area ids are refused
// because a loop record alone does not hold them; the output is already NaN by then.
HRESULT TavrinData::GetEventParameter(const TavrinEvent* event, LONG id, double* value)
{
    if (event == nullptr || value == nullptr) return E_POINTER;
    *value = NAN;
    if (id < 1 || id > LastLoopParameter || IsAreaParameter(id)) return E_INVALIDARG;
    *value = event->GetParameter(id, nullptr, nullptr, nullptr);
    return S_OK;
}

HRESULT TavrinData::GetParameterSummary(LONG id, double* minimum, double* maximum, double* average, LONG* count)
{
    if (minimum == nullptr || maximum == nullptr || average == nullptr || count == nullptr) return E_POINTER;
    // LONG and std::int32_t are different types on Windows, so the count goes through a local
    // instead of a pointer cast.
    std::int32_t n = 0;
    const bool found = GetParameterSummaryOf(id, minimum, maximum, average, &n);
    *count = n;
    return found ? S_OK : S_FALSE;
}

void TavrinData::Reset()
{
    m_bounds = DataBounds();
    m_summaries.clear();
    // The summaries hold values already scaled, so the factors go with them; new summaries are
    // then built with factors asked afresh.
    m_unitFactors.reset();
    m_saline = SalineBounds{};
    m_tangent = TangentCache{};
}

// Clearing the flag is enough for the intersection, whose old coordinates count only while it is
// set. The tangent cache is replaced whole, so its parallel vectors cannot get out of step.
void TavrinData::ClearFitCaches()
{
    m_intersectionComputed = false;
    m_tangent = TangentCache{};
}

void TavrinData::ClearLoops()
{
    for (VChanData& channels : m_channels) channels.ResetCaches();
    Reset();
}

void TavrinData::RefreshPVAData()
{
    ClearFitCaches();
    m_pvaSummaries.clear();
    // The new expression has to be in place before the loop below, which reads the areas through
    // the main channel set.
    if (m_document != nullptr) MainChannels().SetPvaExpression(BuildPvaCalcExpression(*m_document));
    // ReadLoops does not feed this bound, so it is rebuilt here from its start values; otherwise
    // an extreme from the previous areas would keep the axis too wide.
    m_bounds.pressureVolumeArea = RunningBound();
    for (LONG i = 0; i < GetLoopCount(); ++i) {
        PVAEvent area;
        if (MainChannels().FindPvaEventByEventIndex(i, &area) && std::isfinite(area.pva))
            m_bounds.pressureVolumeArea.Add(area.pva);
    }
}

void TavrinData::SetupChannels(IUnknown* hostObject, LONG channel)
{
    for (VChanData& channels : m_channels) channels.ResetChannels(hostObject, channel);
}

void TavrinData::SetupChannel(const VSK::String& analysis, const VSK::String& volume, const VSK::String& event,
                              bool echo)
{
    (echo ? EchoChannels() : MainChannels()).SetExpressions(analysis, volume, event);
}

void TavrinData::UpdateChannels(IUnknown* hostDocument, LONG newChannel, LONG oldChannel, bool show)
{
    for (VChanData& channels : m_channels) channels.BindToChannel(hostDocument, newChannel, oldChannel, show);
}

// An enumerator still open is closed first, and m_enumeratorOpen is set only after every step has
// succeeded. After a failure ReadLoops therefore returns 0 and does not touch a missing
// enumerator.
bool TavrinData::OpenRecord(LONG record, LONG start, const CalcChannelRef& source, ULONG flags)
{
    m_record = record;
    CloseRecord();
    m_openSource = source;
    // A start at or before tick 0 counts as the whole record. When reading starts later, the first
    // event read need not be the record's event 0, so it must not be kept under that index.
    m_openAtRecordStart = start <= 0;
    IUnknown* host = m_document != nullptr ? m_document->HostDocument() : nullptr;
    ComPtr<IDocumentData> data;
    if (host == nullptr ||
        FAILED(host->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(data.ReleaseAndGetAddressOf()))))
        return false;
    ComPtr<IUnknown> stream;
    if (FAILED(data->OpenChannel(flags | 0x80000000, static_cast<LONG>(source.index), CalcKindEventSource, record,
                                 start, CalcEndTick, stream.ReleaseAndGetAddressOf())) ||
        !stream ||
        FAILED(stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(m_events.ReleaseAndGetAddressOf()))))
        return false;
    // A loop record is read whole: an enumerator of smaller records gives none.
    if (FAILED(m_events->GetRecordSize(&m_eventSize)) || m_eventSize < sizeof(TavrinEvent)) {
        CloseRecord();
        return false;
    }
    m_enumeratorOpen = true;
    return true;
}

void TavrinData::CloseRecord()
{
    m_events = nullptr;
    m_enumeratorOpen = false;
}

// Reads one event per pass until the host fails, returns none, or answers S_FALSE. The number
// returned includes terminal events, so it can exceed the number of loops.
LONG TavrinData::ReadLoops(LONG endTick)
{
    if (!m_enumeratorOpen) return 0;
    // Sized by the enumerator's own event size, which OpenRecord has checked to be at least a
    // TavrinEvent. A larger event is read whole and only its leading part is copied out.
    std::vector<std::byte> buffer(m_eventSize);
    LONG read = 0;
    HRESULT result = S_OK;
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        result = m_events->Next(m_eventSize, endTick, buffer.data(), &count, &position);
        if (FAILED(result) || count == 0) break;
        TavrinEvent event;
        std::memcpy(&event, buffer.data(), sizeof event);
        // Excluded loops still widen the axis bounds, so leaving a loop out does not shrink the
        // axes; only includedEndSystolicVolumeMax looks at inclusion. Terminal events skip the
        // bounds and summaries, but the channel sets below still count them.
        if (event.state != LoopTerminal) {
            m_bounds.pressure.maximum = std::max(m_bounds.pressure.maximum, static_cast<float>(event.pmax));
            m_bounds.pressure.minimum = std::min(m_bounds.pressure.minimum, static_cast<float>(event.pmin));
            m_bounds.volume.maximum = std::max(m_bounds.volume.maximum, static_cast<float>(event.vmax));
            m_bounds.volume.minimum = std::min(m_bounds.volume.minimum, static_cast<float>(event.vmin));
            m_bounds.strokeWork.Add(event.sw);
            m_bounds.endDiastolicVolume.Add(event.ved);
            m_bounds.dpdtMax.Add(event.dpdtMax);
            m_bounds.endSystolicVolume.Add(event.ves);
            if (event.state == LoopIncluded)
                m_bounds.includedEndSystolicVolumeMax =
                    std::max(m_bounds.includedEndSystolicVolumeMax, static_cast<float>(event.ves));
            m_bounds.endSystolicPressure.Add(event.pes);
            AddToSummaries(event);
        }
        for (VChanData& channels : m_channels) {
            channels.AddEvent(m_record, static_cast<std::uint32_t>(event.state));
            // Both sets take the state, but the event itself is kept only by a set whose analysis
            // channel is the one being read.
            if (m_openAtRecordStart && channels.Channel(VChan::Analysis) == m_openSource)
                channels.KeepAnalysisEvent(event);
        }
        ++read;
        // S_FALSE can arrive together with a last event, so it is tested only after that event has
        // been handled.
        if (result == S_FALSE) break;
    }
    // Only S_FALSE marks the record as read to its end. A failure, or an empty answer with another
    // success code, leaves the kept events without an end mark.
    if (result == S_FALSE) KeepRecordEnd();
    return read;
}

void TavrinData::KeepRecordEnd()
{
    // While sampling a record may still grow, and what was read of it need not be all.
    if (!m_openAtRecordStart || (m_document != nullptr && m_document->IsSampling())) return;
    // A trait the host does not give falls back to its blank value, and the end of the record is
    // kept all the same.
    EventStreamTraits traits;
    if (FAILED(m_events->GetTimeBase(&traits.timeBase))) traits.timeBase = CalcStreamInfo{};
    if (FAILED(m_events->GetEventTypeId(&traits.typeId))) traits.typeId = 0;
    for (VChanData& channels : m_channels)
        if (channels.Channel(VChan::Analysis) == m_openSource) channels.KeepAnalysisRecordEnd(m_record, traits);
}

// Only summaries already made are extended. One not yet asked for is left out without loss, as
// ComputeStats later builds it from all the loops. This spares a full pass over the loops for each
// new beat.
void TavrinData::AddToSummaries(const TavrinEvent& event)
{
    if (m_summaries.empty() || event.state == LoopExcluded) return;
    const auto [pressureFactor, volumeFactor] = UnitFactors();
    for (auto& [id, summary] : m_summaries) {
        const double value = Tavrin::GetScaledParameter(event, id, pressureFactor, volumeFactor);
        if (std::isfinite(value)) summary.Add(value);
    }
}

LONG TavrinData::GetLoopCount()
{
    const EventStats* stats = MainChannels().Stats();
    return stats != nullptr ? static_cast<LONG>(stats->TotalEvents()) : 0;
}

LONG TavrinData::CountedLoops()
{
    const EventStats* stats = MainChannels().Stats();
    return stats != nullptr ? static_cast<LONG>(stats->TotalLoops()) : 0;
}

std::pair<LONG, LONG> TavrinData::GetLoopRange(LONG loop)
{
    if (loop < 0 || loop >= GetLoopCount()) return {NoPosition, NoPosition};
    return MainChannels().GetLoopPosition(loop);
}

// An unreadable loop gives 3 rather than an error, so callers comparing with LoopExcluded treat it
// as not excluded.
std::int32_t TavrinData::GetLoopState(LONG loop)
{
    TavrinEvent event;
    return MainChannels().FindLoopEventAt(loop, &event, nullptr) ? event.state : 3;
}

// Setting the present state again does nothing, which keeps the document from being marked as
// changed. Summaries already made are not dropped here; they count the new state only once they
// are cleared and computed again.
void TavrinData::SetLoopState(LONG loop, std::int32_t state)
{
    EventStats* stats = MainChannels().Stats();
    if (stats == nullptr || loop < 0 || loop >= CountedLoops() || GetLoopState(loop) == state) return;
    // The states are kept by event index: a loop of a later record lies one event further on
    // per record before it.
    stats->SetEventState(static_cast<std::uint32_t>(stats->LoopToEventIndex(loop)), static_cast<std::uint32_t>(state));
    if (m_document != nullptr) m_document->MarkSettingsChanged();
}

// Works through SetLoopState, so only loops whose state differs are written. Indices in the set
// beyond the counted loops have no effect.
void TavrinData::ApplyExclusionSet(const IdSet& excluded)
{
    for (LONG loop = 0; loop < CountedLoops(); ++loop)
        SetLoopState(loop, excluded.contains(loop) ? LoopExcluded : LoopIncluded);
}

IdSet TavrinData::GetExcludedLoops()
{
    IdSet excluded;
    for (LONG loop = 0; loop < CountedLoops(); ++loop)
        if (GetLoopState(loop) == LoopExcluded) excluded.insert(loop);
    return excluded;
}

// Walks event indices and counts loops on the way, as terminal events would otherwise shift the
// result. With states included, excluded, included, n = 1 passes over loop 0 as the first match,
// skips loop 1 and returns 2. An event that cannot be read is not counted.
LONG TavrinData::FindNextIncludedLoop(LONG n)
{
    LONG loops = 0;
    LONG included = 0;
    for (LONG i = 0; i < GetLoopCount(); ++i) {
        TavrinEvent event;
        if (!MainChannels().FindLoopEventByEventIndex(i, &event) || event.state == LoopTerminal) continue;
        ++loops;
        // The count rises only for loops not excluded, since the left side of the && is tested
        // first.
        if (event.state != LoopExcluded && included++ == n) return loops - 1;
    }
    return -1;
}

// Both the setting and running sampling are needed. While this holds, area summaries and area
// cells are withheld, and so are summaries based on tangent points.
bool TavrinData::IsOnlineAnalysisActive()
{
    return m_document != nullptr && BoolSetting(m_document->FindSetupModel().get(), 35) && m_document->IsSampling();
}

std::pair<double, double> TavrinData::UnitFactors()
{
    // The fallback factors of 1 are kept as well, so a document's real factors are asked for only
    // after a Reset.
    if (!m_unitFactors) m_unitFactors = UnitFactorsOf(m_document);
    return *m_unitFactors;
}

// With factors 2 for pressure and 3 for volume, an id that scales with pressure alone gets (2, 1).
std::pair<double, double> TavrinData::UnitFactors(std::int32_t id)
{
    const auto [pressureScaled, volumeScaled] = ScaledUnits(id);
    const auto [pressure, volume] = UnitFactors();
    return {pressureScaled ? pressure : 1.0, volumeScaled ? volume : 1.0};
}

bool TavrinData::ReadSummary(std::unordered_map<std::int32_t, ParameterSummary>& map, std::int32_t id,
                             double* minimum, double* maximum, double* average, std::int32_t* count)
{
    // The entry must exist, as at() throws for a missing id; ComputeStats makes it just before.
    const ParameterSummary& summary = map.at(id);
    *minimum = summary.minimum;
    *maximum = summary.maximum;
    *average = summary.average;
    *count = summary.count;
    return true;
}

// The first request walks all counted loops, and later ones read the kept entry. Excluded loops
// and values that are not finite are left out. The result is true even if no loop gave a value, so
// callers have to look at the count.
template <class Value>
bool TavrinData::ComputeStats(std::unordered_map<std::int32_t, ParameterSummary>& map, std::int32_t id,
                              double* minimum, double* maximum, double* average, std::int32_t* count, Value value)
{
    if (!map.contains(id)) {
        const auto [pressureFactor, volumeFactor] = UnitFactors();
        ParameterSummary summary;
        for (LONG loop = 0; loop < CountedLoops(); ++loop) {
            TavrinEvent event;
            LONG record = 0;
            if (!MainChannels().FindLoopEventAt(loop, &event, &record) || event.state == LoopExcluded) continue;
            const double v = value(loop, event, record, pressureFactor, volumeFactor);
            if (std::isfinite(v)) summary.Add(v);
        }
        map.emplace(id, summary);
    }
    return ReadSummary(map, id, minimum, maximum, average, count);
}

bool TavrinData::ComputeParameterStats(std::int32_t id, double* minimum, double* maximum, double* average,
                                       std::int32_t* count)
{
    // The tangent points stand in for the end-systolic ones only offline.
    const bool tangent = IsEndSystolicParameter(id) && UsesTangentESPoints() && !IsOnlineAnalysisActive();
    return ComputeStats(m_summaries, id, minimum, maximum, average, count,
                        [this, id, tangent](LONG, const TavrinEvent& event, LONG record, double pressureFactor,
                                            double volumeFactor) {
                            return tangent ? LoopValue(event, record, id, pressureFactor, volumeFactor)
                                           : Tavrin::GetScaledParameter(event, id, pressureFactor, volumeFactor);
                        });
}

// A loop without an area gives NaN, which ComputeStats skips, so the count can be smaller than the
// number of included loops.
bool TavrinData::ComputePVAStats(std::int32_t id, double* minimum, double* maximum, double* average,
                                 std::int32_t* count)
{
    return ComputeStats(m_pvaSummaries, id, minimum, maximum, average, count,
                        [this, id](LONG loop, const TavrinEvent&, LONG, double pressureFactor, double volumeFactor) {
                            PVAEvent area;
                            return MainChannels().FindPvaEventAt(loop, &area)
                                       ? ScaledAreaParameter(area, id, pressureFactor, volumeFactor)
                                       : NAN;
                        });
}

// Refuses before any summary is built, so no half-complete area or tangent summary enters the maps
// while loops are still arriving.
bool TavrinData::GetParameterSummaryOf(std::int32_t id, double* minimum, double* maximum, double* average,
                                       std::int32_t* count)
{
    if (IsAreaParameter(id)) {
        if (IsOnlineAnalysisActive()) {
            Unset(minimum, maximum, average, count);
            return false;
        }
        return ComputePVAStats(id, minimum, maximum, average, count);
    }
    if ((id == 6 || id == 12 || id == 16) && UsesTangentESPoints() && IsOnlineAnalysisActive()) {
        Unset(minimum, maximum, average, count);
        return false;
    }
    return ComputeParameterStats(id, minimum, maximum, average, count);
}

VSK::String TavrinData::ParameterTitle(std::int32_t id)
{
    std::wstring title = GetLoopParameterName(id, true).CStr();
    const VSK::PrefixedUnit unit = GetLoopParameterUnits(*this, id);
    // A parameter without a unit keeps its bare name instead of gaining empty brackets.
    if (!unit.GetBaseUnit().empty()) title += L" (" + unit.GetText() + L")";
    return VSK::String(title);
}

// Rebuilds the column list that the title, id and cell methods index, so it has to run before them
// and again after the configured ids change. Configured ids 12, 6 and 0 with 12 listed by the
// workflow leave the columns 0 and 6, and the result is 2.
LONG TavrinData::GetTableParameterIds()
{
    m_tableColumnIds.assign(1, 0);
    const IdSet configured =
        m_document != nullptr ? KeySetSetting(m_document->GetModel(HemodynamicsTableKind).get(), TableParametersId)
                              : IdSet();
    std::vector<std::int32_t> optional;
    if (m_document != nullptr) m_document->GetWorkflowNames().GetOptionalParameterIds(optional);
    std::vector<std::int32_t> ids(configured.begin(), configured.end());
    // Sorted so that the columns follow the ids, whatever order the set yields them in.
    std::ranges::sort(ids);
    for (const std::int32_t id : ids) {
        if (id < 1 || id > LastLoopParameter) continue;
        // The ids the workflow lists are those its step has no value for (a baseline without a
        // change of load has no pressure-volume area), as the table's options dialog greys them.
        if (std::ranges::find(optional, id) != optional.end()) continue;
        m_tableColumnIds.push_back(id);
    }
    return static_cast<LONG>(m_tableColumnIds.size());
}

VSK::String TavrinData::GetTableColumnTitle(LONG column)
{
    // Column 0 holds the row numbers and has no title; without loops no column has one.
    if (column <= 0 || static_cast<std::size_t>(column) >= m_tableColumnIds.size() || CountedLoops() == 0)
        return VSK::String();
    return ParameterTitle(m_tableColumnIds[static_cast<std::size_t>(column)]);
}

std::int32_t TavrinData::GetTableColumnId(LONG column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_tableColumnIds.size()) return 0;
    return m_tableColumnIds[static_cast<std::size_t>(column)];
}

// A row that cannot be read gives 0, while a loop that has no value for the column gives NaN. The
// row number is answered before exclusion is tested, so an excluded loop keeps its number, counted
// from 1, and only its values are blank.
double TavrinData::GetTableCellValue(LONG column, LONG row)
{
    TavrinEvent event;
    LONG record = 0;
    if (!MainChannels().FindLoopEventAt(row, &event, &record)) return 0.0;
    if (column == 0) return row + 1;
    if (event.state == LoopExcluded || column < 0 || static_cast<std::size_t>(column) >= m_tableColumnIds.size())
        return NAN;
    const std::int32_t id = m_tableColumnIds[static_cast<std::size_t>(column)];
    const auto [pressureFactor, volumeFactor] = UnitFactors(id);
    if (!IsAreaParameter(id)) return LoopValue(event, record, id, pressureFactor, volumeFactor);
    PVAEvent area;
    // Areas are withheld during online analysis, in line with GetParameterSummaryOf, so that cells
    // and summaries agree.
    if (IsOnlineAnalysisActive() || !MainChannels().FindPvaEventAt(row, &area)) return NAN;
    return ScaledAreaParameter(area, id, pressureFactor, volumeFactor);
}

}  // namespace Tavrin
