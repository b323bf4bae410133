/*
 * Carries out the calibration commands: taking points from the selection, applying or withdrawing
 * the saline and cuvette steps, and keeping the list of parallel-conductance records. Values the
 * model would not take are refused with an error object before they are stored. The saline and
 * cuvette commands go through ApplyModelSetter to a Set method that commits and binds the volume
 * channel's units, and afterwards hold the model against a copy with what was asked. Volumes in
 * the records are kept unprefixed, while SetCalibrationRecord takes them in the unit the channel
 * shows.
 */
#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tavrin_event.h"
#include "calibration/calibrator_base.h"
#include "calibration/calibrator_host.h"
#include "calibration/volume_calibrator.h"
#include "document/calibration_standing.h"
#include "document/channel_lists.h"
#include "document/kept_settings.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/applied_flag.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/setting_text.h"
#include "document/unit_prefix_scale.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/numeric_utilities.h"
#include "host/com_helpers.h"
#include "host/host_calls.h"
#include "host/tavrin_document.h"
#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {
namespace {

constexpr std::int32_t KnownVolumeKind = 14;
constexpr std::int32_t PhaseKind = 15;
constexpr std::int32_t MagnitudeKind = 16;
constexpr std::int32_t ParallelConductanceId = 18;
constexpr std::int32_t SalineAppliedId = 19;
constexpr std::int32_t CuvetteSlopeId = 15;
constexpr std::int32_t CuvetteInterceptId = 16;
constexpr std::int32_t CuvetteAppliedId = 17;
constexpr std::int32_t BolusesId = 40;
constexpr std::int32_t SelectedBolusId = 41;
constexpr std::int32_t IncludedLoopsId = 61;
constexpr std::int32_t KnownVolumeModeId = 63;
constexpr int NoPrefix = 8;

// A volume in the unit the volume channel shows (µL once the cuvette applies) in the unprefixed
// one the saline calibration holds.
double ShownToStoredVolume(TavrinDocument& document, double shown)
{
    // The scale comes from the prefix the channel's units carry now: with µL shown, 30 is stored
    // as 0.00003.
    return shown * UnitPrefixScale(GetVolumeChannelUnits(document, 1).GetPrefixIndex());
}

// The mean of the channel's samples from start to end (one sample when they are equal); none
// when the host gives no samples.
std::optional<double> MeanOfSamples(IUnknown* hostDocument, LONG channel, LONG record, LONG start, LONG end)
{
    const auto data = MOX::Query<IDocumentData>(hostDocument, IID_IDocumentData);
    ComPtr<IUnknown> opened;
    ComPtr<IEnumFloatEx> samples;
    if (!data || FAILED(data->OpenChannel(0, channel, CalcKindSampleSource, record, start, end, opened.ReleaseAndGetAddressOf())) ||
        FAILED(opened->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf()))))
        return std::nullopt;
    // A start equal to the end still asks for one sample. The sum is divided by what was read:
    // from tick 100 to 104 four samples are asked for, and if three come the mean is over three.
    std::vector<float> buffer(static_cast<std::size_t>(std::max<LONG>(end - start, 1)));
    ULONG read = 0;
    samples->Next(static_cast<ULONG>(buffer.size()), buffer.data(), &read);
    if (read == 0) return std::nullopt;
    double sum = 0.0;
    for (ULONG i = 0; i < read; ++i) sum += buffer[i];
    return sum / read;
}

// What a macro would store is held to what the model declares of the setting, as a typed
// value and a document's are: a value the model would not take leaves the caller an error
// object naming the setting and why, and the call is answered as a typed value outside its
// range is (DISP_E_OVERFLOW), with nothing stored.
std::optional<HRESULT> RefusedValue(ModelBaseNoTpl& model, std::int32_t id, const auto& value,
                                    const std::wstring& shown)
{
    const std::optional<IdStringPair> why = SettingOutOfRange(model, id, value);
    // An empty optional means the value may stand. The other Refused helpers that return an
    // optional keep to the same rule, so a caller returns the held result at once.
    if (!why) return std::nullopt;
    return MOX::RefuseWithErrorInfo(DISP_E_OVERFLOW, IID_IMessageHandler,
                                    L"setting " + std::to_wstring(model.GetModelNumber()) + L"." + std::to_wstring(id) +
                                        L" may not hold " + shown + L": " + why->title.CStr() + L": " +
                                        why->message.CStr());
}

// What a macro would leave applied is held to what the calibration's step applies and its
// calibrator binds, as a typed value and a document's are: worked out on the copy with the
// macro's writes, values that cannot stand leave the caller an error object naming the flag and
// why, with nothing stored.
std::optional<HRESULT> RefusedApplied(TavrinDocument& document, ModelBaseNoTpl& model,
                                      const std::shared_ptr<Model>& asked)
{
    // Without a copy there is nothing to judge, and that counts as no refusal.
    if (SettingsOf(asked) == nullptr) return std::nullopt;
    const std::optional<StoredSettingOutOfRange> why = AppliedCalibrationThatCannotStand(document, asked);
    if (!why) return std::nullopt;
    return MOX::RefuseWithErrorInfo(E_FAIL, IID_IMessageHandler, DescribeAppliedFlag(model, *why, L"may not hold"));
}

// A point index is 0 (the first point) or 1 (the second).
std::optional<HRESULT> RefusedPoint(LONG point)
{
    if (point == 0 || point == 1) return std::nullopt;
    return MOX::RefuseWithErrorInfo(E_INVALIDARG, IID_IMessageHandler,
                                    L"point " + std::to_wstring(point) +
                                        L" names no point: 0 is the first point, 1 the second");
}

// A point is taken from a selection in one record of the step's channel.
HRESULT RefusedWithoutSelection(LONG channel, const std::wstring& name)
{
    return MOX::RefuseWithErrorInfo(E_FAIL, IID_IMessageHandler,
                                    channel == NoChannel
                                        ? L"the set-up chooses no " + name + L" channel to take the point from"
                                        : L"there is no selection in one record of the " + name +
                                              L" channel to take the point from");
}

// A position, counted from 1, that names no row of the parallel-conductance list refuses the
// command, naming the rows there are.
std::optional<HRESULT> RefusedPosition(std::size_t rows, LONG position)
{
    // The lower bound is tested first, so a negative position does not turn into a huge size_t.
    // With two rows, position 3 ends the message in "has rows 1 to 2".
    if (position >= 1 && static_cast<std::size_t>(position) <= rows) return std::nullopt;
    const std::wstring list = L"the parallel-conductance list (setting 6.40)";
    const std::wstring there = rows == 0   ? list + L" is empty"
                               : rows == 1 ? list + L" has row 1 alone"
                                           : list + L" has rows 1 to " + std::to_wstring(rows);
    return MOX::RefuseWithErrorInfo(E_INVALIDARG, IID_IMessageHandler,
                                    L"position " + std::to_wstring(position) + L" names no row: " + there);
}

// What a calibration macro asked of the model is held once it is done, or it is refused saying
// which setting was not kept; while the host is busy the macro does nothing, and is handled.
HRESULT KeptUnlessBusy(const TavrinDocument& document, ModelBaseNoTpl* model, const std::shared_ptr<Model>& asked,
                       std::initializer_list<std::int32_t> ids)
{
    if (model == nullptr || document.IsHostBusy()) return S_OK;
    // An empty answer means the settings were kept.
    return RefusedNotKept(*model, asked, ids).value_or(S_OK);
}

// The host serves a channel's samples in its bound conversion once one is; a sampled point is a
// raw value, so the conversion is undone (it is linear, so the mean of the raw samples is the
// mean served, undone).
double RawValue(TavrinDocument& document, LONG channel, double served)
{
    const ComPtr<IHostChannelObject> object = document.GetChannelUnits(channel);
    ComPtr<IUnknown> units;
    if (!object || FAILED(object->GetUnits(units.ReleaseAndGetAddressOf()))) return served;
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    // Without a conversion the served value is already raw, and a scale of 0 cannot be undone.
    // With served = 2 × raw + 10, a mean of 50 goes back to 20.
    if (!query || !query->HasConversion() || query->conversion.scale == 0.0) return served;
    return query->ToRawValue(served);
}

}  // namespace

// True for a cursor as well as a range, as start and end may be equal; HasRangeSelectionInOneBlock
// asks for different ticks. Without a selection the positions keep NoPosition, which fails the
// test.
bool TavrinDocument::HasSelectionInOneBlock(LONG channel)
{
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    if (const ComPtr<IHostSelection> selection = HostSelection()) selection->GetRegion(0, &start, &end);
    return channel >= 0 && channel < GetChannelCount() && start.record != NoPosition && end.record != NoPosition &&
           start.record == end.record;
}

bool TavrinDocument::HasRangeSelectionInOneBlock()
{
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    if (const ComPtr<IHostSelection> selection = HostSelection()) selection->GetRegion(0, &start, &end);
    return start.tick != end.tick && start.record != NoPosition && start.record == end.record;
}

std::optional<TavrinDocument::SelectionMean> TavrinDocument::MeanOfSelection(LONG channel)
{
    if (channel == NoChannel || !HasSelectionInOneBlock(channel)) return std::nullopt;
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    // Not tested for null: HasSelectionInOneBlock is true only if a selection filled in the
    // positions.
    HostSelection()->GetRegion(0, &start, &end);
    const std::optional<double> mean = MeanOfSamples(HostDocument(), channel, start.record, start.tick, end.tick);
    if (!mean) return std::nullopt;
    return SelectionMean{*mean, start.record};
}

// The shared path of the five Capture methods below that take a sampled point; they differ in
// channel, model kind and the ids of the two points. A wrong point index is refused before
// anything is read, and a missing model ends in S_OK with nothing stored.
HRESULT TavrinDocument::CapturePoint(LONG channel, const wchar_t* channelName, std::int32_t kind, std::int32_t firstId,
                                     std::int32_t secondId, LONG point)
{
    if (const auto refused = RefusedPoint(point)) return *refused;
    ModelBaseNoTpl* model = SettingsOf(GetModel(kind));
    if (model == nullptr) return S_OK;
    const std::optional<SelectionMean> selected = MeanOfSelection(channel);
    if (!selected) return RefusedWithoutSelection(channel, channelName);
    const std::int32_t id = point == 0 ? firstId : secondId;
    // Storing the served mean would carry an earlier calibration into the new one.
    const double raw = RawValue(*this, channel, selected->mean);
    return StoreAndCommit(*model, [&](ModelBaseNoTpl& changed) { changed.SetDoubleSetting(id, raw); }, {id});
}

HRESULT TavrinDocument::CapturePressurePoint(LONG point)
{
    return CapturePoint(GetPressureChannel(), L"pressure", PressureCalibrationKind, 3, 5, point);
}

HRESULT TavrinDocument::CaptureVolumePoint(LONG point)
{
    return CapturePoint(GetVolumeChannel(), L"volume", ConductanceKind, 8, 10, point);
}

HRESULT TavrinDocument::CaptureSalinePoint(LONG point)
{
    // Reads the volume channel as CaptureVolumePoint does, and differs in the model and ids it
    // writes to.
    return CapturePoint(GetVolumeChannel(), L"volume", VolumeKind, 50, 51, point);
}

HRESULT TavrinDocument::CapturePhasePoint(LONG point)
{
    return CapturePoint(GetPhaseChannel(), L"phase", PhaseKind, 77, 79, point);
}

HRESULT TavrinDocument::CaptureMagnitudePoint(LONG point)
{
    return CapturePoint(GetMagnitudeChannel(), L"magnitude", MagnitudeKind, 83, 85, point);
}

// Takes a known volume from the analysed loops in the selection, not from samples. The point and
// the mode of the known-volume model together choose the setting written. Once the selection has
// passed its check, the analysis is run again at the end whatever was found.
HRESULT TavrinDocument::CaptureVolumeFromLoops(LONG point)
{
    if (const auto refused = RefusedPoint(point)) return *refused;
    const LONG volume = GetVolumeChannel();
    if (!HasSelectionInOneBlock(volume)) return RefusedWithoutSelection(volume, L"volume");
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    HostSelection()->GetRegion(0, &start, &end);
    const bool echo = EnumSetting(FindSetupModel().get(), WorkflowTypeId) == EchoWorkflow;
    // The echo channels have to be set up over the selection before their analysis channel is
    // looked up below.
    if (echo) InstallCalculations(true);
    VChanData& channels = echo ? m_loopData->EchoChannels() : m_loopData->MainChannels();
    const CalcChannelRef source = channels.Channel(VChan::Analysis);
    // The included loops of the selection: their largest and smallest volumes averaged.
    double maxima = 0.0;
    double minima = 0.0;
    int included = 0;
    const auto data = MOX::Query<IDocumentData>(HostDocument(), IID_IDocumentData);
    ComPtr<IUnknown> opened;
    ComPtr<IEnumEventEx> events;
    if (data && SUCCEEDED(data->OpenChannel(0x40000000, static_cast<LONG>(source.index), CalcKindEventSource, start.record,
                                            start.tick, end.tick, opened.ReleaseAndGetAddressOf())) &&
        SUCCEEDED(opened->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf())))) {
        ULONG size = 0;
        events->GetRecordSize(&size);
        // Holds at least one whole TavrinEvent, so the memcpy below stays inside the buffer even
        // if the host reports a smaller record size.
        std::vector<std::byte> buffer(std::max<ULONG>(size, sizeof(TavrinEvent)));
        for (;;) {
            ULONG count = 0;
            LONG position = 0;
            const HRESULT result = events->Next(static_cast<ULONG>(buffer.size()), end.tick, buffer.data(), &count, &position);
            // A failure or an empty read ends the walk before the buffer is used, while S_FALSE,
            // tested at the bottom, ends it after its event has been counted.
            if (FAILED(result) || count == 0) break;
            TavrinEvent event;
            std::memcpy(&event, buffer.data(), sizeof event);
            if (event.state == LoopIncluded) {
                maxima += event.vmax;
                minima += event.vmin;
                ++included;
            }
            if (result == S_FALSE) break;
        }
    }
    // Done before the count is looked at, so that the channels are reset on both ways out.
    if (volume != NoChannel) channels.ResetChannels(VazorDocument(), GetPressureChannel());
    // Without an included loop there is no mean to take, and the division below would be by zero.
    // The user is told, and the call is answered as handled.
    if (included == 0) {
        const VSK::String caption = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 463, true);
        const VSK::String text = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 464, true);
        MOX::ShowErrorMessageBox(text, caption, MainWindow());
        Analyze(true);
        return S_OK;
    }
    // Loops that fill to 120 and 130 and empty to 50 and 54 give means of 125 and 52, and a stroke
    // of 73.
    const double meanMaximum = maxima / included;
    const double meanMinimum = minima / included;
    HRESULT kept = S_OK;
    if (ModelBaseNoTpl* known = SettingsOf(GetModel(KnownVolumeKind))) {
        // Mode 0 pairs the end-systolic volume (first point) with the end-diastolic (second), mode
        // 2 the end-diastolic with the stroke, and other modes the end-systolic with the stroke.
        // With means of 125 and 52, point 1 writes 125 to setting 66 in mode 0 and 73 to setting
        // 67 in mode 1.
        const std::int32_t mode = EnumSetting(known, KnownVolumeModeId);
        // The point's value: the end-systolic (65) or end-diastolic (66) volume, or the stroke (67).
        std::pair<std::int32_t, double> written{67, meanMaximum - meanMinimum};
        if (point == 0)
            written = mode == 2 ? std::pair{66, meanMaximum} : std::pair{65, meanMinimum};
        else if (mode == 0)
            written = {66, meanMaximum};
        kept = StoreAndCommit(
            *known, [&](ModelBaseNoTpl& model) { model.SetDoubleSetting(written.first, written.second); },
            {written.first});
    }
    // Runs even when the store was refused; the caller still gets that refusal.
    Analyze(true);
    return kept;
}

// Withdrawing leaves the stored conductance as it is and lowers the flag alone. The result tells
// whether units were bound, so false also comes back when the channel's records already carry
// them.
bool TavrinDocument::SetSalineCalibration(bool apply, double parallelConductance)
{
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    if (saline == nullptr) return false;
    if (apply) saline->SetDoubleSetting(ParallelConductanceId, parallelConductance);
    saline->SetBoolSetting(SalineAppliedId, apply);
    saline->Commit();
    return BindChannelUnits(HostDocument(), GetVolumeChannel(), GetVolumeCalibrator());
}

// Works as SetSalineCalibration does, with slope and intercept written just when applying.
bool TavrinDocument::SetCuvetteCalibration(bool apply, double slope, double intercept)
{
    ModelBaseNoTpl* cuvette = SettingsOf(GetModel(CuvetteKind));
    if (cuvette == nullptr) return false;
    cuvette->SetBoolSetting(CuvetteAppliedId, apply);
    if (apply) {
        cuvette->SetDoubleSetting(CuvetteSlopeId, slope);
        cuvette->SetDoubleSetting(CuvetteInterceptId, intercept);
    }
    cuvette->Commit();
    return BindChannelUnits(HostDocument(), GetVolumeChannel(), GetVolumeCalibrator());
}

// Judges the value and then the whole applied state before anything is stored. The copy must
// receive the same writes that SetSalineCalibration makes, since the model is held against it at
// the end for the two settings named. Without a saline model there is nothing to judge, and the
// result is S_OK.
HRESULT TavrinDocument::ApplyTavrinSalineCalibration(double parallelConductance)
{
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    std::shared_ptr<Model> asked;
    if (saline != nullptr) {
        if (const auto refused = RefusedValue(*saline, ParallelConductanceId, parallelConductance,
                                              FormatDoubleSetting(parallelConductance)))
            return *refused;
        asked = AskedOf(*saline, [&](ModelBaseNoTpl& changed) {
            changed.SetDoubleSetting(ParallelConductanceId, parallelConductance);
            changed.SetBoolSetting(SalineAppliedId, true);
        });
        if (const auto refused = RefusedApplied(*this, *saline, asked)) return *refused;
    }
    ApplyModelSetter(&TavrinDocument::SetSalineCalibration, this, true, parallelConductance);
    return KeptUnlessBusy(*this, saline, asked, {ParallelConductanceId, SalineAppliedId});
}

// Asks for the flag alone; the 0.0 handed on goes unused, as SetSalineCalibration writes the
// conductance only when applying.
HRESULT TavrinDocument::DisableTavrinSalineCalibration()
{
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    std::shared_ptr<Model> asked;
    if (saline != nullptr)
        asked = AskedOf(*saline, [](ModelBaseNoTpl& changed) { changed.SetBoolSetting(SalineAppliedId, false); });
    ApplyModelSetter(&TavrinDocument::SetSalineCalibration, this, false, 0.0);
    return KeptUnlessBusy(*this, saline, asked, {SalineAppliedId});
}

HRESULT TavrinDocument::ApplyTavrinCuvetteCalibration(double slope, double intercept)
{
    // µL per unprefixed conductance unit into litres.
    const double micro = UnitPrefixScale(MicroPrefix);
    const double slopeInLitres = slope / UnitPrefixScale(NoPrefix) * micro;
    // An intercept of 30 µL becomes 0.00003 litres. The checks, the copy and the setter below all
    // take the converted values.
    const double interceptInLitres = intercept * micro;
    ModelBaseNoTpl* cuvette = SettingsOf(GetModel(CuvetteKind));
    std::shared_ptr<Model> asked;
    if (cuvette != nullptr) {
        // Both values are checked before either is stored, so a refused intercept leaves the slope
        // as it was too.
        for (const auto& [id, value] : {std::pair{CuvetteSlopeId, slopeInLitres}, {CuvetteInterceptId, interceptInLitres}})
            if (const auto refused = RefusedValue(*cuvette, id, value, FormatDoubleSetting(value))) return *refused;
        asked = AskedOf(*cuvette, [&](ModelBaseNoTpl& changed) {
            changed.SetBoolSetting(CuvetteAppliedId, true);
            changed.SetDoubleSetting(CuvetteSlopeId, slopeInLitres);
            changed.SetDoubleSetting(CuvetteInterceptId, interceptInLitres);
        });
        if (const auto refused = RefusedApplied(*this, *cuvette, asked)) return *refused;
    }
    ApplyModelSetter(&TavrinDocument::SetCuvetteCalibration, this, true, slopeInLitres, interceptInLitres);
    return KeptUnlessBusy(*this, cuvette, asked, {CuvetteAppliedId, CuvetteSlopeId, CuvetteInterceptId});
}

// As with the saline step, only the flag is changed and the zeros go unused.
HRESULT TavrinDocument::DisableTavrinCuvetteCalibration()
{
    ModelBaseNoTpl* cuvette = SettingsOf(GetModel(CuvetteKind));
    std::shared_ptr<Model> asked;
    if (cuvette != nullptr)
        asked = AskedOf(*cuvette, [](ModelBaseNoTpl& changed) { changed.SetBoolSetting(CuvetteAppliedId, false); });
    ApplyModelSetter(&TavrinDocument::SetCuvetteCalibration, this, false, 0.0, 0.0);
    return KeptUnlessBusy(*this, cuvette, asked, {CuvetteAppliedId});
}

// A record holds the parallel conductance where the saline line meets the identity line, with
// the region and the included loops it came from, so that choosing it again shows them.
HRESULT TavrinDocument::AddCalibrationRecord()
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    std::vector<SettingRecord>* records = nullptr;
    if (saline != nullptr) saline->GetRecordListSetting(BolusesId, &records);
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // No list, or no regression from the loops, adds nothing and still counts as handled.
    if (records == nullptr || !m_loopData->ComputeSalineRegression(&intercept, &slope, &rSquared)) return S_OK;
    // The line y = intercept + slope × x meets y = x at intercept / (1 - slope): 20 and 0.5 give
    // 40, stored as 0.00004 when the channel shows µL.
    const double value = ShownToStoredVolume(*this, VSK::IntersectIdentityLine(intercept, slope));
    // A slope of 1 runs parallel to the identity line and has no single crossing; a value that is
    // not finite adds no record.
    if (!std::isfinite(value)) return S_OK;
    Model* setup = FindSetupModel().get();
    // Where the set-up holds no region the words become NoPosition. Start and end are then equal,
    // and ApplySalineRecord passes over such a record.
    const WordPair start = WordPairSetting(setup, RegionStartId, {NoPosition, NoPosition});
    const WordPair end = WordPairSetting(setup, RegionEndId, {NoPosition, NoPosition});
    // Built on a copy, so that a refused list leaves the model's own untouched.
    std::vector<SettingRecord> grown = *records;
    // Tick before record in both pairs, the order in which ApplySalineRecord reads them.
    grown.push_back(SettingRecord{value,
                                  {start.first, start.second, end.first, end.second},
                                  IdSetSetting(SettingsOf(GetModel(LoopViewKind)), IncludedLoopsId)});
    if (const auto refused = RefusedValue(*saline, BolusesId, grown, L"a record of " + FormatDoubleSetting(value)))
        return *refused;
    return StoreAndCommit(*saline, [&](ModelBaseNoTpl& model) { model.SetRecordListSetting(BolusesId, grown); },
                          {BolusesId});
}

HRESULT TavrinDocument::RemoveCalibrationRecord(LONG record)
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    std::vector<SettingRecord>* records = nullptr;
    if (saline != nullptr) saline->GetRecordListSetting(BolusesId, &records);
    if (records == nullptr) return S_OK;
    if (const auto refused = RefusedPosition(records->size(), record)) return *refused;
    std::vector<SettingRecord> kept = *records;
    // Positions count from 1 and the list from 0: position 2 erases index 1.
    kept.erase(kept.begin() + (record - 1));
    // Rows behind the removed one move up, so a kept selection could name another row. Selection,
    // conductance and applied flag are therefore cleared together with the list change, whichever
    // row was selected.
    return StoreAndCommit(
        *saline,
        [&](ModelBaseNoTpl& model) {
            model.SetRecordListSetting(BolusesId, kept);
            model.SetIdSetSetting(SelectedBolusId, IdSet());
            // The no-value NaN, which a pane shows as empty; a plain NaN would leave its text.
            model.SetDoubleSetting(ParallelConductanceId, NoValueNaN);
            model.SetBoolSetting(SalineAppliedId, false);
        },
        {BolusesId, SelectedBolusId, ParallelConductanceId, SalineAppliedId});
}

// Replaces the row at a position counted from 1 and selects it; it does not add rows. The value
// comes in the unit the channel shows.
HRESULT TavrinDocument::SetCalibrationRecord(LONG record, double value)
{
    if (IsHostBusy()) return S_OK;
    ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind));
    std::vector<SettingRecord>* records = nullptr;
    if (saline != nullptr) saline->GetRecordListSetting(BolusesId, &records);
    if (records == nullptr) return S_OK;
    if (const auto refused = RefusedPosition(records->size(), record)) return *refused;
    std::vector<SettingRecord> edited = *records;
    // A record's region and loops no longer say where it came from.
    const double stored = ShownToStoredVolume(*this, value);
    // The four equal words make ApplySalineRecord return before it touches the selection or the
    // included loops.
    edited[static_cast<std::size_t>(record - 1)] =
        SettingRecord{stored, {NoPosition, NoPosition, NoPosition, NoPosition}, IdSet()};
    if (const auto refused = RefusedValue(*saline, BolusesId, edited, L"a record of " + FormatDoubleSetting(stored)))
        return *refused;
    return StoreAndCommit(
        *saline,
        [&](ModelBaseNoTpl& model) {
            model.SetRecordListSetting(BolusesId, edited);
            // The selection holds indexes from 0: position 3 selects 2.
            model.SetIdSetSetting(SelectedBolusId, IdSet{record - 1});
        },
        {BolusesId, SelectedBolusId});
}

// A record's words: start tick, start record, end tick, end record.
void TavrinDocument::ApplySalineRecord(LONG index, bool scroll)
{
    // The index counts from 0, unlike the positions of RemoveCalibrationRecord and
    // SetCalibrationRecord. One outside the list is passed over without an error.
    std::vector<SettingRecord>* records = nullptr;
    if (ModelBaseNoTpl* saline = SettingsOf(GetModel(SalineKind))) saline->GetRecordListSetting(BolusesId, &records);
    if (records == nullptr || index < 0 || static_cast<std::size_t>(index) >= records->size()) return;
    // Copied, because its ids are read again after the analysis has run, and the list behind the
    // pointer may have changed by then.
    const SettingRecord record = (*records)[static_cast<std::size_t>(index)];
    const WordPair start{record.words[0], record.words[1]};
    const WordPair end{record.words[2], record.words[3]};
    if (start == end) return;
    if (const ComPtr<IHostSelection> selection = HostSelection()) {
        selection->ClearSelection();
        // The pairs hold the tick first, while the record is passed first here.
        selection->SelectRange(0x801E0000, {start.second, start.first}, {end.second, end.first});
        selection->SelectChannel(GetVolumeChannel(), -32000.0, 32000.0);
    }
    if (scroll) ScrollToRegion(start, end);
    // The included loops are stored after this, so that the record's ids meet the loops analysed
    // from its own region.
    AnalyzeTavrinNow();
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        loopView->SetIdSetSetting(IncludedLoopsId, record.ids);
        loopView->Commit();
    }
}

}  // namespace Tavrin
