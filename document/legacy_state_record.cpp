#include <array>
#include <map>
#include <vector>

#include "document/legacy_fields.h"
#include "document/legacy_settings.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/setting_ids.h"
#include "document/settings_refusal.h"
#include "document/unit_prefix_scale.h"
#include "foundation/marker_nan.h"
#include "foundation/storage_bin_stream.h"

namespace Tavrin {
namespace {

constexpr std::int32_t TableKind = 12;
constexpr std::int32_t Open = 0x7FFFFFFF;

// The region's four words: start record and offset, end record and offset.
struct RegionWords {
    std::int32_t startRecord = Open;
    std::int32_t startOffset = Open;
    std::int32_t endRecord = Open;
    std::int32_t endOffset = Open;
};

// The first part of the record: channels, peak detection and the analysis region.
struct Analysis {
    std::optional<std::uint32_t> pressure;
    std::optional<std::uint32_t> volume;
    std::optional<double> peakHeight;
    std::optional<double> period;
    std::optional<bool> active;
    RegionWords region;
    std::optional<bool> markers;
    std::optional<bool> online;
    std::optional<std::uint32_t> regionKind;
};

Analysis ReadAnalysis(LegacyFields& in, std::uint32_t version)
{
    Analysis a;
    a.pressure = in.Word();
    a.volume = in.Word();
    a.peakHeight = in.Double();
    a.period = in.Double();
    a.active = in.Flag();
    for (std::int32_t* word : {&a.region.startRecord, &a.region.startOffset, &a.region.endRecord, &a.region.endOffset})
        if (const auto read = in.Word()) *word = static_cast<std::int32_t>(*read);
    a.markers = in.Flag();
    a.online = in.Flag();
    if (version <= 12 && a.online.value_or(false)) a.region.endRecord = a.region.endOffset = Open;
    a.regionKind = in.Word();
    // Online records of these versions kept no region of their own: the whole channel.
    if (a.regionKind == 0u && a.online == true && version <= 11) {
        a.online = false;
        a.active = false;
        a.regionKind = 1;
        a.region = {0, 0, 0, 0};
    }
    return a;
}

void StoreAnalysis(TavrinDocument& document, ModelBaseNoTpl* setup, const Analysis& a, std::uint32_t version)
{
    if (setup == nullptr) return;
    if (a.pressure) setup->SetIntSetting(1, static_cast<std::int32_t>(*a.pressure));
    if (a.volume) setup->SetIntSetting(2, static_cast<std::int32_t>(*a.volume));
    if (a.peakHeight) {
        double height = *a.peakHeight;
        // Older records kept the height in the pressure channel's calibrated unit.
        if (version < 13 && a.pressure) document.FromCalibratedValue(static_cast<LONG>(*a.pressure), height);
        setup->SetDoubleSetting(30, height);
    }
    if (a.period) setup->SetDoubleSetting(31, *a.period);
    if (a.active) setup->SetBoolSetting(39, *a.active);
    setup->SetWordPairSetting(59, {a.region.startOffset, a.region.startRecord});
    setup->SetWordPairSetting(60, {a.region.endOffset, a.region.endRecord});
    if (a.markers) setup->SetBoolSetting(36, *a.markers);
    if (a.online) setup->SetBoolSetting(35, *a.online);
    if (a.regionKind) setup->SetEnumSetting(27, static_cast<std::int32_t>(*a.regionKind));
}

// The shown-parameter flags F0 to F32; an unread flag is none.
using ParameterFlags = std::array<std::optional<bool>, 33>;

// Ids 0 to 31 shown or not by their flags: 1-21 by F0-F20, 22-25 by F27-F30, 26-29 by
// F23-F26, 30 by F31, 31 by F32; id 0 always. An id whose flag is unread stays as it is.
void StoreShownParameters(ModelBaseNoTpl* table, const ParameterFlags& flags)
{
    if (table == nullptr || !flags[0]) return;
    IdSet shown = KeySetSetting(table, 55);
    const auto apply = [&](std::int32_t id, const std::optional<bool>& flag) {
        if (!flag) return;
        if (*flag)
            shown.insert(id);
        else
            shown.erase(id);
    };
    for (std::int32_t id = 1; id <= 21; ++id) apply(id, flags[id - 1]);
    for (std::int32_t id = 22; id <= 25; ++id) apply(id, flags[id + 5]);
    for (std::int32_t id = 26; id <= 29; ++id) apply(id, flags[id - 3]);
    apply(30, flags[31]);
    apply(31, flags[32]);
    shown.insert(0);
    table->SetHashSet2Setting(55, shown);
}

ParameterFlags ReadParameterFlags(LegacyFields& in, std::uint32_t version, ModelBaseNoTpl* setup)
{
    ParameterFlags flags;
    for (std::size_t i = 0; i <= 22; ++i) flags[i] = in.Flag();
    for (std::size_t i = 23; i <= 26; ++i) flags[i] = version >= 3 ? in.Flag() : std::optional<bool>(true);
    const std::optional<std::uint32_t> selected = version >= 3 ? in.Word() : std::optional<std::uint32_t>(0xFFFFFFFF);
    if (setup != nullptr && selected) setup->SetEnumSetting(58, static_cast<std::int32_t>(*selected));
    for (std::size_t i = 27; i <= 30; ++i) flags[i] = version >= 7 ? in.Flag() : std::optional<bool>(true);
    flags[31] = false;
    flags[32] = false;
    return flags;
}

// The cuvette's well volumes, in µL as texts: the first row is a heading.
void ReadStateWells(LegacyFields& in, ModelBaseNoTpl* cuvette)
{
    const std::optional<std::uint32_t> rows = in.Count(L"count of cuvette wells", LeastTextBytes);
    if (!rows) return;
    std::vector<double> wells;
    for (std::uint32_t row = 0; row < *rows; ++row) {
        const std::optional<VSK::String> text = in.Text();
        if (!text) return;
        if (row == 0) continue;
        const std::optional<double> value = LegacyNumber(*text);
        wells.push_back(value ? *value * UnitPrefixScale(MicroPrefix) : NoValueNaN);
    }
    if (cuvette != nullptr) cuvette->SetDoubleVectorSetting(37, wells);
}

struct ChannelCalibration {
    bool applied;
    double slope;
    double offset;
};

// The channels' calibration entries, a later entry of a channel in place of an earlier one;
// none when the list did not arrive whole, refused when its count could not fit in the stream.
std::optional<std::map<std::uint32_t, ChannelCalibration>> ReadChannelCalibrations(LegacyFields& in)
{
    // Each entry: a channel, its flag, slope and offset.
    constexpr std::uint64_t EntryBytes = 2 * sizeof(std::uint32_t) + 2 * sizeof(double);
    const std::optional<std::uint32_t> count = in.Count(L"count of channel calibrations", EntryBytes);
    if (!count) return std::nullopt;
    std::map<std::uint32_t, ChannelCalibration> entries;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto channel = in.Word();
        const auto applied = in.Flag();
        const auto slope = in.Double();
        const auto offset = in.Double();
        if (!offset) return std::nullopt;
        entries.insert_or_assign(*channel, ChannelCalibration{*applied, *slope, *offset});
    }
    return entries;
}

// The rest of the record from row 14 on; refused for a wrong check word or a sub-format it does
// not know.
void ReadViewsAndCalibrations(TavrinDocument& document, LegacyFields& in, std::uint32_t version,
                              const Analysis& analysis)
{
    ModelBaseNoTpl* setup = SettingsOf(document.FindSetupModel());
    ModelBaseNoTpl* loopView = SettingsOf(document.GetModel(LoopViewKind));
    ModelBaseNoTpl* table = SettingsOf(document.GetModel(TableKind));
    ModelBaseNoTpl* cuvette = SettingsOf(document.GetModel(CuvetteKind));
    ModelBaseNoTpl* saline = SettingsOf(document.GetModel(SalineKind));
    if (version >= 2) {
        const auto espvr = in.Flag();
        const auto edpvr = in.Flag();
        const auto espvrKind = in.Word();
        const auto edpvrKind = in.Word();
        if (loopView != nullptr) {
            if (espvr) loopView->SetBoolSetting(21, *espvr);
            if (edpvr) loopView->SetBoolSetting(22, *edpvr);
            if (espvrKind == 0u || espvrKind == 1u) loopView->SetEnumSetting(23, static_cast<std::int32_t>(*espvrKind));
            if (edpvrKind == 0u || edpvrKind == 2u) loopView->SetEnumSetting(24, *edpvrKind == 0u ? 0 : 1);
        }
    }
    StoreShownParameters(table, ReadParameterFlags(in, version, setup));
    if (version >= 4) {
        LegacyFields::RefuseNewerSubFormat(in.Word(), L"cuvette wells");
        ReadStateWells(in, cuvette);
        in.Word();
        in.Text();
        for (int i = 0; i < 3; ++i) in.Word();
        if (version >= 5) in.Word();
        in.ExpectCheckWord(L"cuvette wells");
    }
    if (version >= 6) {
        const auto edpSource = in.Word();
        if (setup != nullptr && edpSource) setup->SetEnumSetting(28, *edpSource == 1 ? 1 : 0);
        in.Word();
    }
    if (version >= 8) {
        const auto applied = in.Flag();
        const auto parallel = in.Double();
        if (saline != nullptr && applied) saline->SetBoolSetting(19, *applied);
        if (saline != nullptr && parallel) saline->SetDoubleSetting(18, *parallel);
    }
    if (version >= 9) {
        const auto shownTable = in.Flag();
        const auto cuvetteApplied = in.Flag();
        if (table != nullptr && shownTable) table->SetBoolSetting(57, *shownTable);
        if (cuvette != nullptr && cuvetteApplied) cuvette->SetBoolSetting(17, *cuvetteApplied);
    }
    if (version >= 10) {
        if (const auto source = in.Text(); setup != nullptr && source) setup->SetVskStringSetting(29, *source);
    } else if (setup != nullptr) {
        setup->SetEnumSetting(28, 0);
    }
    if (version >= 12)
        if (const auto unit = in.Word(); setup != nullptr && unit) setup->SetEnumSetting(32, static_cast<std::int32_t>(*unit));
    if (version >= 14) {
        const auto entries = ReadChannelCalibrations(in);
        if (cuvette != nullptr && entries && analysis.volume)
            if (const auto found = entries->find(*analysis.volume); found != entries->end()) {
                const double micro = UnitPrefixScale(MicroPrefix);
                cuvette->SetBoolSetting(17, found->second.applied);
                cuvette->SetDoubleSetting(15, found->second.slope * micro);
                cuvette->SetDoubleSetting(16, found->second.offset * micro);
            }
    }
    in.Word();
}

}  // namespace

void ReadLegacyStateRecord(TavrinDocument& document, IStream* stream)
{
    StorageBinIStreamLite reader(stream);
    LegacyFields in(reader);
    const std::optional<std::uint32_t> version = in.Word();
    if (!version) throw SettingsRefusal(SettingsCorrupt, L"the stream ends before its record's version");
    ModelBaseNoTpl* setup = SettingsOf(document.FindSetupModel());
    if (setup != nullptr) setup->SetBoolSetting(34, false);
    const Analysis analysis = ReadAnalysis(in, *version);
    StoreAnalysis(document, setup, analysis, *version);
    ReadViewsAndCalibrations(document, in, *version, analysis);

    document.LoopData().MainChannels().CreateChannels(document.HostDocument());
    document.LoopData().EchoChannels().CreateChannels(document.HostDocument());
    for (const std::int32_t kind : {1, LoopViewKind, TableKind, CuvetteKind, SalineKind})
        if (const std::shared_ptr<Model> model = kind == 1 ? document.FindSetupModel() : document.GetModel(kind))
            model->Commit();
}

}  // namespace Tavrin
