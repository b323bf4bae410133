#include "calibration/hemo_table.h"

#include <algorithm>

#include "calibration/calibration_status.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<HemoTable> hemoTableFactory;

constexpr std::int32_t LastParameter = 31;
// The last parameter a record before version 20 holds.
constexpr std::int32_t LastParameterBeforeVersion20 = 29;
constexpr UINT ParametersOutOfRangeText = 22994;

// The parameters a record holds: numbers 1 to 31, and 0, the loop's number, which it never
// stores and a loaded set always holds.
std::optional<IdStringPair> ParametersOutOfRange(const IdSet& parameters)
{
    const auto named = [](std::int32_t parameter) { return parameter >= 0 && parameter <= LastParameter; };
    if (parameters.contains(0) && std::ranges::all_of(parameters, named)) return std::nullopt;
    return OutOfRangeStatus(ParametersOutOfRangeText, {static_cast<double>(LastParameter)});
}

}  // namespace

HemoTable::HemoTable(TavrinDocument* owner) : ModelBase(owner)
{
    for (std::int32_t parameter = 0; parameter <= LastParameter; ++parameter)
        m_parameters.insert(parameter);
    RegisterSetting<SettingType::KeySet>(55, m_parameters);
    RegisterSetting<SettingType::Bool>(56, m_showSummary);
    RegisterSetting<SettingType::Bool>(57, m_option);
    DeclareLimit(55, IdSetRange(ParametersOutOfRange));
}

bool HemoTable::LoadState(VSK::BinIStream& stream, std::int32_t version)
{
    RecordReader in(stream);
    bool showSummary = false;
    bool option = false;
    in.Read(showSummary);
    in.Read(option);
    IdSet parameters = m_parameters;
    const std::int32_t last = version >= 20 ? LastParameter : LastParameterBeforeVersion20;
    for (std::int32_t parameter = 1; parameter <= last; ++parameter) {
        bool shown = false;
        in.Read(shown);
        if (shown)
            parameters.insert(parameter);
        else
            parameters.erase(parameter);
    }
    if (!in.Good()) return false;
    m_showSummary = showSummary;
    m_option = option;
    m_parameters = std::move(parameters);
    m_parameters.insert(0);
    return true;
}

void HemoTable::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_showSummary);
    out.Write(m_option);
    for (std::int32_t parameter = 1; parameter <= LastParameter; ++parameter)
        out.Write(m_parameters.contains(parameter));
}

}  // namespace Tavrin::Models
