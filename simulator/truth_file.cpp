/*
 * Writes the constants and beats of a simulated run as text. Both write_truth overloads take the
 * same path: the volume unit is made ASCII, the constants go out as '#' lines, then come the
 * column names and one row per beat. The raw overload adds the chain's constants after the model's
 * and four columns at the end of each row. Column names and values are listed separately, so
 * beat_header and write_beat must keep the same order.
 */
#include "simulator/truth_file.h"

#include <charconv>
#include <string>
#include <vector>

namespace simulator {

namespace {

// to_chars without a precision gives the shortest digits that read back to the same double,
// whatever the locale: 8.0 becomes "8". It writes no terminating zero, so the string is built from
// the start of the buffer to the returned end. The longest result is 24 characters, which fits in
// 32.
std::string text(double value)
{
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// Only U+00B5 is replaced; other characters are narrowed to char, so the rest of the unit has to
// be ASCII.
std::string ascii_unit(const std::wstring& unit)
{
    std::string out;
    for (const wchar_t c : unit)
        out += c == L'\u00B5' ? 'u' : static_cast<char>(c);
    return out;
}

// One '#' line. An empty unit still leaves its comma, so the line keeps three fields.
struct Constant {
    std::string name;
    double value;
    std::string unit;
};

void write_lines(std::ostream& out, const std::vector<Constant>& constants)
{
    for (const auto& c : constants)
        out << "# " << c.name << ',' << text(c.value) << ',' << c.unit << '\n';
}

// `v` is the volume unit already in ASCII; it is pasted into the compound units, so "uL" gives
// "mmHg/uL".
void write_constants(std::ostream& out, const ModelConstants& m, const std::string& v)
{
    out << "# constant,value,unit\n";
    write_lines(out, {{"Ees", m.ees, "mmHg/" + v},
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
                      {"P_filling", m.p_filling, "mmHg"}});
}

// The number of lines varies: the plateaus appear only with a calibration record, the saline lines
// only when a bolus is set.
void write_raw_constants(std::ostream& out, const RawOptions& o, const std::string& v)
{
    const RawChain& c = o.chain;
    write_lines(out, {{"pressure_slope", c.pressure_slope, "mmHg/V"},
                      {"pressure_offset", c.pressure_offset, "mmHg"},
                      {"alpha", c.alpha, ""},
                      {"V_parallel", c.parallel_volume, v},
                      {"cuvette_slope", c.cuvette_slope, v + "/mS"},
                      {"cuvette_intercept", c.cuvette_intercept, v},
                      {"conductance_slope", c.conductance_slope, "mS/V"},
                      {"conductance_offset", c.conductance_offset, "mS"}});
    if (o.calibration_record) {
        std::vector<Constant> lines{{"plateau_duration", o.plateau_seconds, "s"}};
        for (int i = 0; i < 2; ++i) {
            const CalibrationPlateau& p = o.plateaus[i];
            // Names count from 1: plateau1, then plateau2.
            const std::string name = "plateau" + std::to_string(i + 1);
            // The cuvette line turns the plateau's conductance into a volume, and the volts of the
            // second channel are worked out from that volume.
            const double volume = c.cuvette_volume(p.conductance);
            // The volts as the float samples hold them.
            lines.push_back({name + "_pressure", p.pressure, "mmHg"});
            // The float is widened to double again before it is printed, so its rounding shows:
            // 0.1 comes out as 0.10000000149011612.
            lines.push_back({name + "_ch1", static_cast<float>(c.pressure_volts(p.pressure)), "V"});
            lines.push_back({name + "_conductance", p.conductance, "mS"});
            lines.push_back({name + "_volume", volume, v});
            lines.push_back({name + "_ch2", static_cast<float>(c.volume_volts(volume)), "V"});
        }
        lines.push_back({"beats_record", 2, ""});
        write_lines(out, lines);
    }
    if (const auto& s = o.saline)
        write_lines(out, {{"saline_from", s->from, "s"}, {"saline_to", s->to, "s"}, {"saline_peak", s->peak, ""}});
}

// Ends without comma or newline, because the raw overload appends its own column names directly
// after "sw".
const char* const beat_header =
    "beat,ed_tick,edv,edp,es_elastance_tick,es_elastance_p,es_elastance_v,es_ratio_tick,"
    "es_ratio_p,es_ratio_v,dpdt_max_model,dpdt_min_model,dpdt_max_samples,dpdt_min_samples,"
    "sv,vmax,vmin,sw";

// Leaves the row open: the caller ends it, after adding further columns if it has any.
void write_beat(std::ostream& out, const BeatTruth& t)
{
    out << t.beat << ',' << t.ed_tick << ',' << text(t.edv) << ',' << text(t.edp) << ','
        << t.es_elastance_tick << ',' << text(t.es_elastance_p) << ',' << text(t.es_elastance_v) << ','
        << t.es_ratio_tick << ',' << text(t.es_ratio_p) << ',' << text(t.es_ratio_v) << ','
        << text(t.dpdt_max_model) << ',' << text(t.dpdt_min_model) << ',' << text(t.dpdt_max_samples)
        << ',' << text(t.dpdt_min_samples) << ',' << text(t.sv) << ',' << text(t.vmax) << ','
        << text(t.vmin) << ',' << text(t.sw);
}

}  // namespace

std::filesystem::path truth_path(const std::filesystem::path& recording)
{
    std::filesystem::path path = recording;
    // Appends to the file name itself, keeping the recording's extension and adding no directory
    // separator.
    path += ".truth.csv";
    return path;
}

void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths,
                 const std::wstring& volume_unit)
{
    write_constants(out, constants, ascii_unit(volume_unit));
    out << beat_header << '\n';
    for (const BeatTruth& t : truths) {
        write_beat(out, t);
        out << '\n';
    }
}

void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths,
                 const std::wstring& volume_unit, const RawTruth& raw)
{
    const std::string v = ascii_unit(volume_unit);
    write_constants(out, constants, v);
    write_raw_constants(out, raw.options, v);
    out << beat_header << ",bolus_factor,ed_apparent,es_apparent_tick,es_apparent\n";
    for (std::size_t i = 0; i < truths.size(); ++i) {
        // at() throws std::out_of_range when there are fewer apparent beats than truths; the rows
        // before that are already in the stream by then.
        const ApparentBeat& a = raw.apparent.at(i);
        write_beat(out, truths[i]);
        out << ',' << text(a.bolus_factor) << ',' << text(a.ed_apparent) << ',' << a.es_apparent_tick << ','
            << text(a.es_apparent) << '\n';
    }
}

}  // namespace simulator
