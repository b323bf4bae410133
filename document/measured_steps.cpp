/*
 * Ties each calibration step to the unit its values were measured in, by storing the unit beside a
 * copy of those values. A stored unit counts only while the model's values still match the copy
 * bit for bit. Settling first updates the saline rows and then the steps, since a step without a
 * matching entry may draw its unit from the rows. The lookups and the quantity check read that
 * state without changing it. Writing and reading carry both collections in one fixed order, and a
 * record that does not fit is refused.
 */
#include "document/measured_steps.h"

#include <algorithm>
#include <bit>
#include <set>

#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_record_io.h"
#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/setting_ids.h"
#include "document/settings_refusal.h"
#include "foundation/format_stream.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t ParallelVolumeId = 18;
constexpr std::int32_t SalineRowsId = 40;
constexpr std::int32_t SelectedRowsId = 41;
constexpr UINT MeasuredOnAnotherQuantityText = 519;
// A unit longer than a channel's may be is no unit a step took in.
constexpr std::size_t LongestUnit = 1000;

// By model kind, the values a step measures on what it takes in: the raw points of the pressure,
// conductance, volume, phase and magnitude lines, the known-volume mode and its raw volumes, the
// cuvette line and the parallel volume. Their other values (the known pressures, conductances
// and volumes) say what the measured ones stand for.
const std::map<std::int32_t, std::vector<std::int32_t>>& MeasuredValueIds()
{
    // The order of ids fixes the order of the stored values, and their number is checked on
    // reading: a record with three values for kind 14, which lists four ids, is refused. Changing
    // a list therefore affects documents already saved.
    static const std::map<std::int32_t, std::vector<std::int32_t>> ids{
        {2, {3, 5}},   {3, {8, 10}},   {5, {15, 16}},  {6, {ParallelVolumeId}},
        {11, {50, 51}}, {14, {63, 65, 66, 67}}, {15, {77, 79}}, {16, {83, 85}}};
    return ids;
}

// Enum settings are widened to double so that one vector holds and compares a mode alongside its
// numbers.
std::vector<double> ValuesOf(ModelBaseNoTpl& model, const std::vector<std::int32_t>& ids)
{
    std::vector<double> values;
    for (const std::int32_t id : ids)
        values.push_back(SettingTypeOf(id) == SettingType::Enum ? EnumSetting(&model, id, -1)
                                                                : DoubleSetting(&model, id));
    return values;
}

// Bit for bit: a blank and a not-a-number value are told apart, as the records hold them.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Vectors of different lengths compare unequal.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::ranges::equal(a, b, [](double x, double y) { return SameBits(x, y); });
}

// A model with no applied flag counts as not applied.
bool Applied(ModelBaseNoTpl& model)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    return flag && BoolSetting(&model, *flag);
}

// Returns a copy, empty when the model hands back no list.
std::vector<SettingRecord> SalineRows(ModelBaseNoTpl& saline)
{
    std::vector<SettingRecord>* rows = nullptr;
    saline.GetRecordListSetting(SalineRowsId, &rows);
    return rows != nullptr ? *rows : std::vector<SettingRecord>{};
}

// The argument finishes the sentence begun here, so it starts with a verb, as in "is cut short".
[[noreturn]] void Refuse(const std::wstring& why)
{
    throw SettingsRefusal(SettingsCorrupt, L"the record of the units the steps were measured in " + why);
}

// The explicit length 3 keeps the leading null in the search set; without it the literal would end
// there and be empty. A text of exactly 1000 characters passes.
VSK::PrefixedUnit ReadUnit(RecordReader& in)
{
    VSK::PrefixedUnit unit;
    in.Read(unit);
    const std::wstring& text = unit.GetBaseUnit();
    if (text.size() > LongestUnit || text.find_first_of(std::wstring(L"\0\n\r", 3)) != std::wstring::npos)
        Refuse(L"holds a unit that is not one line of at most 1000 characters");
    return unit;
}

}  // namespace

void MeasuredSteps::Settle(TavrinDocument& document)
{
    // Must come before the loop, as MeasuredUnit may look up units in the rows settled here.
    SettleSalineRows(document);
    for (const auto& [kind, ids] : MeasuredValueIds()) {
        ModelBaseNoTpl* model = SettingsOf(document.GetModel(kind));
        if (model == nullptr) continue;
        std::vector<double> values = ValuesOf(*model, ids);
        const auto found = m_steps.find(kind);
        // Unchanged values keep their first unit even when the channel now gives another; that
        // difference is what WhyOnAnotherQuantity later detects.
        if (found != m_steps.end() && SameBits(found->second.values, values)) continue;
        // The stored entry has just failed to match, so an answer here can come only from the
        // selected saline rows.
        std::optional<VSK::PrefixedUnit> unit = MeasuredUnit(*model);
        if (!unit && Applied(*model)) unit = document.GetStepInputUnit(kind);
        if (unit)
            m_steps.insert_or_assign(kind, Measured{*unit, std::move(values)});
        else
            m_steps.erase(kind);
    }
}

void MeasuredSteps::SettleSalineRows(TavrinDocument& document)
{
    ModelBaseNoTpl* saline = SettingsOf(document.GetModel(SalineKind));
    if (saline == nullptr) return;
    const std::vector<SettingRecord> rows = SalineRows(*saline);
    const VSK::PrefixedUnit shown = GetVolumeChannelUnits(document, 1);
    std::vector<Row> settled;
    std::set<std::size_t> taken;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const double value = rows[row].value;
        std::optional<std::size_t> kept;
        // With equal row counts each row keeps the unit at its position, whatever its value.
        if (row < m_salineRows.size() &&
            (SameBits(m_salineRows[row].value, value) || rows.size() == m_salineRows.size()))
            kept = row;  // the row itself, or its value edited in place
        // Finds rows that moved because the list changed length: from 1, 2, 3 to 1, 3, the second
        // row differs from old value 2 and takes the unit of old row 2, counted from 0.
        for (std::size_t old = 0; !kept && old < m_salineRows.size(); ++old)
            if (!taken.contains(old) && SameBits(m_salineRows[old].value, value)) kept = old;
        // Each claimed row is closed to later searches: when a single 5 becomes 5, 5, the second
        // one gets the shown unit.
        if (kept) taken.insert(*kept);
        settled.push_back({value, kept ? m_salineRows[*kept].unit : shown});
    }
    // Replaced only now, since the loop reads the old rows.
    m_salineRows = std::move(settled);
}

std::optional<VSK::PrefixedUnit> MeasuredSteps::UnitOfSelectedRows(ModelBaseNoTpl& saline) const
{
    const std::vector<SettingRecord> rows = SalineRows(saline);
    const IdSet selected = IdSetSetting(&saline, SelectedRowsId);
    // The rows the pane averages, in the order it adds them up.
    const std::set<std::int32_t> ordered(selected.begin(), selected.end());
    std::optional<VSK::PrefixedUnit> unit;
    double sum = 0.0;
    int counted = 0;
    for (const std::int32_t row : ordered) {
        // A selection may name rows the list does not have; they are left out of the mean.
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) continue;
        const std::optional<VSK::PrefixedUnit> added = SalineRowUnit(static_cast<std::size_t>(row), rows[row].value);
        // One row of unknown unit, or two rows of different units, leaves the mean without a unit.
        if (!added || (unit && !VSK::SameUnit(*unit, *added))) return std::nullopt;
        unit = added;
        sum += rows[row].value;
        ++counted;
    }
    // The volume must be exactly the mean of these rows: 2 and 4 vouch for 3 and nothing else. The
    // bitwise test makes the order of addition matter, and the zero count is tested before
    // dividing.
    if (counted == 0 || !SameBits(sum / counted, DoubleSetting(&saline, ParallelVolumeId))) return std::nullopt;
    return unit;
}

std::optional<std::wstring> MeasuredSteps::WhyOnAnotherQuantity(TavrinDocument& document, ModelBaseNoTpl& model) const
{
    const std::optional<VSK::PrefixedUnit> measured = MeasuredUnit(model);
    if (!measured) return std::nullopt;
    // Asks for the unit the step would take in at present, to set against the one recorded.
    const std::optional<VSK::PrefixedUnit> now = document.GetStepInputUnit(model.GetModelNumber());
    if (!now) return std::nullopt;
    const std::wstring was = measured->GetQuantity();
    const std::wstring is = now->GetQuantity();
    // A channel without a unit tells no quantity.
    if (was.empty() || is.empty() || was == is) return std::nullopt;
    // The measured quantity goes in before the present one, matching the order of the message's
    // placeholders.
    VSK::OFormatStringStream text(MeasuredOnAnotherQuantityText);
    text << was << is;
    return std::wstring(text.CStr());
}

std::optional<VSK::PrefixedUnit> MeasuredSteps::MeasuredUnit(ModelBaseNoTpl& model) const
{
    const std::int32_t kind = model.GetModelNumber();
    const auto ids = MeasuredValueIds().find(kind);
    if (ids == MeasuredValueIds().end()) return std::nullopt;
    // The values come from the model passed in, so a copy with edited values does not inherit the
    // stored unit.
    if (const auto found = m_steps.find(kind);
        found != m_steps.end() && SameBits(found->second.values, ValuesOf(model, ids->second)))
        return found->second.unit;
    return kind == SalineKind ? UnitOfSelectedRows(model) : std::nullopt;
}

std::optional<VSK::PrefixedUnit> MeasuredSteps::SalineRowUnit(std::size_t row, double value) const
{
    // Index and value must both agree, so a row changed since the last settling has no known unit.
    if (row >= m_salineRows.size() || !SameBits(m_salineRows[row].value, value)) return std::nullopt;
    return m_salineRows[row].unit;
}

void MeasuredSteps::Write(VSK::BinOStream& writer) const
{
    // With nothing to keep, not even the tag is written. With rows alone, a step count of zero
    // still precedes them.
    if (m_steps.empty() && m_salineRows.empty()) return;
    RecordWriter out(writer);
    out.Write(Tag);
    out.Write(static_cast<std::uint32_t>(m_steps.size()));
    for (const auto& [kind, measured] : m_steps) {
        out.Write(static_cast<std::uint32_t>(kind));
        out.Write(measured.unit);
        out.Write(measured.values);
    }
    out.Write(static_cast<std::uint32_t>(m_salineRows.size()));
    for (const Row& row : m_salineRows) {
        out.Write(row.value);
        out.Write(row.unit);
    }
}

void MeasuredSteps::Read(VSK::BinIStream& reader)
{
    RecordReader in(reader);
    // Filled apart from the members, so a refusal partway leaves the present units untouched.
    std::map<std::int32_t, Measured> steps;
    // Each step: its kind, a unit's prefix index and text length, and its count of values.
    const std::uint32_t count = in.Count(4 * sizeof(std::uint32_t));
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        std::uint32_t kind = 0;
        in.Read(kind);
        const auto ids = MeasuredValueIds().find(static_cast<std::int32_t>(kind));
        if (in.Good() && ids == MeasuredValueIds().end())
            Refuse(L"names model kind " + std::to_wstring(kind) + L", which measures nothing");
        if (in.Good() && steps.contains(static_cast<std::int32_t>(kind)))
            Refuse(L"names model kind " + std::to_wstring(kind) + L" twice");
        Measured measured{ReadUnit(in), {}};
        in.Read(measured.values);
        // Good is tested first because ids may be the end iterator when the kind could not be
        // read; this relies on a failed read staying failed.
        if (in.Good() && measured.values.size() != ids->second.size())
            Refuse(L"holds a count of values of model kind " + std::to_wstring(kind) + L", " +
                   std::to_wstring(measured.values.size()) + L", other than the " + std::to_wstring(ids->second.size()) +
                   L" it measures");
        steps.insert_or_assign(static_cast<std::int32_t>(kind), std::move(measured));
    }
    std::vector<Row> rows;
    // Each row: its value, a unit's prefix index and text length.
    const std::uint32_t rowCount = in.Count(sizeof(double) + 2 * sizeof(std::uint32_t));
    for (std::uint32_t i = 0; i < rowCount && in.Good(); ++i) {
        double value = 0.0;
        in.Read(value);
        rows.push_back({value, ReadUnit(in)});
    }
    // Both loops stop at a failed read, so this test must come before the members are replaced.
    if (!in.Good()) Refuse(L"is cut short");
    m_steps = std::move(steps);
    m_salineRows = std::move(rows);
}

// A later Settle then treats every saline row as new and gives it the unit the volume channel
// shows.
void MeasuredSteps::Clear()
{
    m_steps.clear();
    m_salineRows.clear();
}

}  // namespace Tavrin
