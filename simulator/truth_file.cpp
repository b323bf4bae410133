#include "simulator/truth_file.h"

#include <charconv>
#include <string>

namespace simulator {

namespace {

std::string text(double value)
{
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string ascii_unit(const std::wstring& unit)
{
    std::string out;
    for (const wchar_t c : unit)
        out += c == L'\u00B5' ? 'u' : static_cast<char>(c);
    return out;
}

void write_constants(std::ostream& out, const ModelConstants& m, const std::string& v)
{
    const struct {
        const char* name;
        double value;
        std::string unit;
    } constants[] = {
        {"Ees", m.ees, "mmHg/" + v},
        {"V0", m.v0, v},
        {"tau", m.tau, "s"},
        {"A", m.a, "mmHg"},
        {"beta", m.beta, "1/" + v},
        {"t_peak", m.t_peak, "s"},
        {"R_inflow", m.r_inflow, "mmHg*s/" + v},
        {"R_outflow", m.r_outflow, "mmHg*s/" + v},
        {"Z_c", m.z_c, "mmHg*s/" + v},
        {"R_peripheral", m.r_peripheral, "mmHg*s/" + v},
        {"C_arterial", m.c_arterial, v + "/mmHg"},
        {"P_filling", m.p_filling, "mmHg"},
    };
    out << "# constant,value,unit\n";
    for (const auto& c : constants)
        out << "# " << c.name << ',' << text(c.value) << ',' << c.unit << '\n';
}

}  // namespace

std::filesystem::path truth_path(const std::filesystem::path& recording)
{
    std::filesystem::path path = recording;
    path += ".truth.csv";
    return path;
}

void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths,
                 const std::wstring& volume_unit)
{
    write_constants(out, constants, ascii_unit(volume_unit));
    out << "beat,ed_tick,edv,edp,es_elastance_tick,es_elastance_p,es_elastance_v,es_ratio_tick,"
           "es_ratio_p,es_ratio_v,dpdt_max_model,dpdt_min_model,dpdt_max_samples,dpdt_min_samples,"
           "sv,vmax,vmin,sw\n";
    for (const BeatTruth& t : truths) {
        out << t.beat << ',' << t.ed_tick << ',' << text(t.edv) << ',' << text(t.edp) << ','
            << t.es_elastance_tick << ',' << text(t.es_elastance_p) << ',' << text(t.es_elastance_v) << ','
            << t.es_ratio_tick << ',' << text(t.es_ratio_p) << ',' << text(t.es_ratio_v) << ','
            << text(t.dpdt_max_model) << ',' << text(t.dpdt_min_model) << ',' << text(t.dpdt_max_samples)
            << ',' << text(t.dpdt_min_samples) << ',' << text(t.sv) << ',' << text(t.vmax) << ','
            << text(t.vmin) << ',' << text(t.sw) << '\n';
    }
}

}  // namespace simulator
