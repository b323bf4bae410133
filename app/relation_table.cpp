#include "app/relation_table.h"

#include "app/csv_buffer.h"
#include "app/text_output.h"
#include "kymora/calc/calc_registry.h"

#include <cmath>
#include <optional>

namespace app {

namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";
constexpr const char* espvr_kinds[] = {"Linear", "Quadratic", "Perpendicular", "Tangent"};
constexpr const char* edpvr_kinds[] = {"Linear", "Exponential"};

struct RelationName {
    LoopRelationKind kind;
    const char* relation;
    const char* model;
    // The name of the volume axis' intercept: V0 of the ESPVR, Vw of the PRSW.
    const char* volume_intercept;
    // The loop parameter of its x values.
    LONG x;
};

constexpr LONG Ves = 6, Ved = 7, Pes = 12;

constexpr RelationName relations[] = {
    {LoopRelationKind::EspvrLinear, "ESPVR", "Linear", "v0", Ves},
    {LoopRelationKind::EspvrQuadratic, "ESPVR", "Quadratic", "", Ves},
    {LoopRelationKind::EspvrPerpendicular, "ESPVR", "Perpendicular", "", Ves},
    {LoopRelationKind::EspvrTangent, "ESPVR", "Tangent", "", Ves},
    {LoopRelationKind::EdpvrLinear, "EDPVR", "Linear", "", Ved},
    {LoopRelationKind::EdpvrExponential, "EDPVR", "Exponential", "", Ved},
    {LoopRelationKind::Prsw, "PRSW", "Linear", "vw", Ved},
    {LoopRelationKind::DpdtMaxEdv, "dPdtmax-EDV", "Linear", "", Ved},
    {LoopRelationKind::PvaEdv, "PVA-EDV", "Linear", "", Ved},
    {LoopRelationKind::PvaEsp, "PVA-ESP", "Linear", "", Pes},
    {LoopRelationKind::Saline, "Saline", "Linear", "", Ved},
    {LoopRelationKind::Intersection, "Intersection", "", "", Ved},
};

// A kind's name, or its number when it has none.
template <std::size_t N>
std::string kind_name(const char* const (&names)[N], int kind)
{
    return kind >= 0 && static_cast<std::size_t>(kind) < N ? names[kind] : "kind " + std::to_string(kind);
}

std::string term_name(LoopRelationTerm term, const RelationName& name)
{
    switch (term) {
    case LoopRelationTerm::Slope: return "slope";
    case LoopRelationTerm::Intercept: return "intercept";
    case LoopRelationTerm::VolumeIntercept: return name.volume_intercept;
    case LoopRelationTerm::C0: return "c0";
    case LoopRelationTerm::C1: return "c1";
    case LoopRelationTerm::C2: return "c2";
    case LoopRelationTerm::Amplitude: return "amplitude";
    case LoopRelationTerm::Exponent: return "exponent";
    case LoopRelationTerm::R: return "r";
    case LoopRelationTerm::Volume: return "volume";
    case LoopRelationTerm::Pressure: return "pressure";
    }
    return "";
}

// The unit of a loop parameter, as the module titles it: "Pes (mmHg)" gives "mmHg".
std::string unit_of(ITavrinLoopData& loops, LONG id)
{
    IVSKString* title = nullptr;
    if (FAILED(loops.GetParameterTitle(id, &title)) || title == nullptr)
        return "";
    const std::string text = utf8(kymora::calc::string_text(title));
    title->Release();
    const auto open = text.rfind(" (");
    return open != std::string::npos && text.back() == ')' ? text.substr(open + 2, text.size() - open - 3) : "";
}

// The short name of a loop parameter: "Ved".
std::string name_of(ITavrinLoopData& loops, LONG id)
{
    IVSKString* name = nullptr;
    if (FAILED(loops.GetParameterName(id, TRUE, &name)) || name == nullptr)
        return "";
    const std::string text = utf8(kymora::calc::string_text(name));
    name->Release();
    return text;
}

std::string with_unit(double value, const std::string& unit)
{
    return number_text(value, 4) + (unit.empty() ? "" : " " + unit);
}

// The warning of a relation whose loops' x values span less than NarrowSpanFraction of their
// mean; none otherwise.
std::optional<std::string> narrow_span(ITavrinLoopData& loops, const RelationName& name, const LoopRelation& fit)
{
    const double span = fit.xHigh - fit.xLow;
    if (!std::isfinite(span) || !std::isfinite(fit.xMean) || fit.xMean == 0 ||
        span >= NarrowSpanFraction * std::fabs(fit.xMean))
        return std::nullopt;
    const std::string unit = unit_of(loops, name.x);
    return std::string(name.relation) + ": the loops' " + name_of(loops, name.x) + " span " + with_unit(span, unit) +
           ", " + number_text(100 * span / std::fabs(fit.xMean), 2) + " % of their mean " +
           with_unit(fit.xMean, unit) + ": less than " + number_text(100 * NarrowSpanFraction) +
           " %, too narrow for a relation (vary the load, as an occlusion does)";
}

// The warning of an intersection where no heart works; none when it lies among the loops.
std::optional<std::string> implausible_intersection(ITavrinLoopData& loops, const LoopRelation& fit)
{
    double volume = NAN, pressure = NAN;
    for (LONG i = 0; i < fit.termCount; ++i) {
        if (fit.terms[i].term == LoopRelationTerm::Volume) volume = fit.terms[i].value;
        if (fit.terms[i].term == LoopRelationTerm::Pressure) pressure = fit.terms[i].value;
    }
    const std::string v = unit_of(loops, Ves), p = unit_of(loops, Pes);
    const double span = fit.xHigh - fit.xLow;
    std::vector<std::string> where;
    if (volume < 0)
        where.push_back("at a negative volume");
    if (pressure < 0)
        where.push_back("at a negative pressure");
    if (std::isfinite(span) && (volume < fit.xLow - span || volume > fit.xHigh + span))
        where.push_back("further outside the loops' volumes (" + number_text(fit.xLow, 4) + " to " +
                        with_unit(fit.xHigh, v) + ") than they span");
    if (where.empty())
        return std::nullopt;
    std::string text = "Intersection: the ESPVR and EDPVR meet at " + with_unit(volume, v) + ", " +
                       with_unit(pressure, p) + ", ";
    for (std::size_t i = 0; i < where.size(); ++i)
        text += (i == 0 ? "" : i + 1 == where.size() ? " and " : ", ") + where[i];
    return text + ": the pressure-volume area (PVA, PE, CE) is closed there";
}

std::vector<std::string> unit_lines(ITavrinLoopData& loops)
{
    const std::string p = unit_of(loops, 12), v = unit_of(loops, 6), work = unit_of(loops, 1),
                      rise = unit_of(loops, 18), area = unit_of(loops, 26);
    return {
        "ESPVR: Pes (" + p + ") on Ves (" + v + "): slope " + p + "/" + v + ", intercept " + p + ", v0 " + v +
            "; Quadratic Pes = c2 Ves² + c1 Ves + c0: c0 " + p + ", c1 " + p + "/" + v + ", c2 " + p + "/" + v +
            "²; Perpendicular: r, the signed correlation; Tangent: the line touching each loop",
        "EDPVR: Ped (" + p + ") on Ved (" + v + "): slope " + p + "/" + v + ", intercept " + p +
            "; Exponential Ped = amplitude exp(exponent Ved): amplitude " + p + ", exponent 1/" + v,
        "PRSW: SW (" + work + ") on Ved (" + v + "): slope " + work + "/" + v + ", intercept " + work + ", vw " + v,
        "dPdtmax-EDV: dP/dt max (" + rise + ") on Ved (" + v + "): slope " + rise + "/" + v + ", intercept " + rise,
        "PVA-EDV: PVA (" + area + ") on Ved (" + v + "); PVA-ESP: PVA (" + area + ") on Pes (" + p + ")",
        "Saline: Ves (" + v + ") on Ved (" + v + ") of the volume without the parallel volume",
        "Intersection: where the ESPVR and EDPVR of the kinds named meet: volume " + v + ", pressure " + p,
        "se: standard error; ci_low, ci_high: 95 % confidence limits (Student's t); n: loops used",
    };
}

}  // namespace

RelationTable read_relation_table(ITavrinLoopData& loops, int espvrKind, int edpvrKind)
{
    RelationTable table;
    table.units = unit_lines(loops);
    std::string warned;
    for (const RelationName& name : relations) {
        std::string model = name.model;
        if (name.kind == LoopRelationKind::Intersection)
            model = kind_name(espvr_kinds, espvrKind) + "/" + kind_name(edpvr_kinds, edpvrKind);
        LoopRelation fit{};
        if (loops.GetRelation(static_cast<LONG>(name.kind), &fit) != S_OK) {
            table.unfitted.push_back(std::string(name.relation) + " " + model);
            continue;
        }
        for (LONG i = 0; i < fit.termCount; ++i) {
            const LoopRelationValue& term = fit.terms[i];
            table.rows.push_back({name.relation, model, term_name(term.term, name), term.value, term.standardError,
                                  term.lower, term.upper, fit.rSquared, static_cast<long>(fit.points)});
        }
        // One warning a relation, from the first of its models that fits.
        const auto warning = name.kind == LoopRelationKind::Intersection ? implausible_intersection(loops, fit)
                             : warned == name.relation                    ? std::nullopt
                                                                          : narrow_span(loops, name, fit);
        warned = name.relation;
        if (warning)
            table.warnings.push_back(*warning);
    }
    return table;
}

void write_relations_csv(std::ostream& out, const RelationTable& table, const std::vector<std::string>& methods)
{
    CsvBuffer text(out);
    text << byte_order_mark;
    for (const std::string& line : methods)
        text << "# " << line << '\n';
    for (const std::string& line : table.units)
        text << "# " << line << '\n';
    for (const std::string& line : table.warnings)
        text << "# warning: " << line << '\n';
    text << "relation,model,term,value,se,ci_low,ci_high,r2,n\n";
    for (const RelationRow& row : table.rows) {
        (text << row.relation << ',' << row.model << ',' << row.term << ',').cell(row.value) << ',';
        text.cell(row.se) << ',';
        text.cell(row.low) << ',';
        text.cell(row.high) << ',';
        text.cell(row.r2) << ',';
        if (row.points > 0)
            text << static_cast<std::uint64_t>(row.points);
        text << '\n';
    }
    text.flush();
}

}  // namespace app
