#include "app/relation_table.h"

#include "app/csv_buffer.h"
#include "app/text_output.h"
#include "kymora/calc/calc_registry.h"

#include <cmath>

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
};

constexpr RelationName relations[] = {
    {LoopRelationKind::EspvrLinear, "ESPVR", "Linear", "v0"},
    {LoopRelationKind::EspvrQuadratic, "ESPVR", "Quadratic", ""},
    {LoopRelationKind::EspvrPerpendicular, "ESPVR", "Perpendicular", ""},
    {LoopRelationKind::EspvrTangent, "ESPVR", "Tangent", ""},
    {LoopRelationKind::EdpvrLinear, "EDPVR", "Linear", ""},
    {LoopRelationKind::EdpvrExponential, "EDPVR", "Exponential", ""},
    {LoopRelationKind::Prsw, "PRSW", "Linear", "vw"},
    {LoopRelationKind::DpdtMaxEdv, "dPdtmax-EDV", "Linear", ""},
    {LoopRelationKind::PvaEdv, "PVA-EDV", "Linear", ""},
    {LoopRelationKind::PvaEsp, "PVA-ESP", "Linear", ""},
    {LoopRelationKind::Saline, "Saline", "Linear", ""},
    {LoopRelationKind::Intersection, "Intersection", "", ""},
};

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
    for (const RelationName& name : relations) {
        std::string model = name.model;
        if (name.kind == LoopRelationKind::Intersection)
            model = std::string(espvr_kinds[espvrKind]) + "/" + edpvr_kinds[edpvrKind];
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
    }
    return table;
}

void write_relations_csv(std::ostream& out, const RelationTable& table)
{
    CsvBuffer text(out);
    text << byte_order_mark;
    for (const std::string& line : table.units)
        text << "# " << line << '\n';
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
