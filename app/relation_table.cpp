/*
 * Fetches each relation the loop data can fit and turns the fits into flat rows, unit lines and
 * warnings, which are then written as CSV. A constant table of relations drives one pass: a fit's
 * terms become rows, and a relation without a fit is listed as unfitted. Whether the ESPVR and
 * EDPVR close an area is settled before that pass, because both the intersection's warning and the
 * one on empty areas depend on it. Strings received from the loop data are copied and released
 * here.
 */
#include "app/relation_table.h"

#include "app/csv_buffer.h"
#include "app/loop_list.h"
#include "app/text_output.h"
#include "kymora/calc/calc_registry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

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

// Ids of loop parameters, as GetParameterTitle and GetParameterName take them.
constexpr LONG Ves = 6, Ved = 7, Pes = 12;

// The order here is the order of the CSV rows. The models of one relation must stay next to each
// other, since the pass in read_relation_table compares a relation only with the one fitted just
// before it to give a single warning for both.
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
    // With espvr_kinds, 1 gives "Quadratic" and 7 gives "kind 7".
    return kind >= 0 && static_cast<std::size_t>(kind) < N ? names[kind] : "kind " + std::to_string(kind);
}

std::string term_name(LoopRelationTerm term, const RelationName& name)
{
    switch (term) {
    case LoopRelationTerm::Slope: return "slope";
    case LoopRelationTerm::Intercept: return "intercept";
    // The one term whose name depends on the relation: "v0" for the linear ESPVR, "vw" for the
    // PRSW.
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

// The unit of a loop parameter, as the module titles it: "Pes (mmHg)" gives "mmHg". It is the
// channel's, and the warnings that quote it are printed: its control characters are \xNN.
std::string unit_of(ITavrinLoopData& loops, LONG id)
{
    IVSKString* title = nullptr;
    if (FAILED(loops.GetParameterTitle(id, &title)) || title == nullptr)
        return "";
    const std::string text = quoted_text(kymora::calc::string_text(title));
    title->Release();
    // The last " (" counts, so brackets earlier in a title do no harm. In "Pes (mmHg)" it is at 3
    // and the length is 10, so 4 characters are taken from 5: "mmHg". A title that does not end in
    // ")" gives no unit.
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
    if (!SpansTooNarrow(fit))
        return std::nullopt;
    // With x values from 100 to 104 and a mean of 102 the span is 4, about 3.9 % of the mean. The
    // mean's absolute value keeps the percentage positive when the mean is negative.
    const double span = fit.xHigh - fit.xLow;
    const std::string unit = unit_of(loops, name.x);
    return std::string(name.relation) + ": the loops' " + name_of(loops, name.x) + " span " + with_unit(span, unit) +
           ", " + number_text(100 * span / std::fabs(fit.xMean), 2) + " % of their mean " +
           with_unit(fit.xMean, unit) + ": less than " + number_text(100 * NarrowSpanFraction) +
           " %, too narrow for a relation (vary the load, as an occlusion does)";
}

// The warning of an intersection where no heart works; none when it lies among the loops. It
// says that the loops' areas are closed there when the relations close any.
std::optional<std::string> implausible_intersection(ITavrinLoopData& loops, const LoopRelation& fit, bool closes_area)
{
    // A term the fit does not carry stays NaN, and every comparison below is false for NaN, so it
    // adds no reason to the warning.
    double volume = NAN, pressure = NAN;
    for (LONG i = 0; i < fit.termCount; ++i) {
        if (fit.terms[i].term == LoopRelationTerm::Volume) volume = fit.terms[i].value;
        if (fit.terms[i].term == LoopRelationTerm::Pressure) pressure = fit.terms[i].value;
    }
    const std::string v = unit_of(loops, Ves), p = unit_of(loops, Pes);
    // For loops between 60 and 100 the span is 40, so a meeting point below 20 or above 140 counts
    // as too far outside. One at 30 is outside the loops too, but gives no warning.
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
    // Three reasons are joined as "a, b and c", two as "a and b".
    for (std::size_t i = 0; i < where.size(); ++i)
        text += (i == 0 ? "" : i + 1 == where.size() ? " and " : ", ") + where[i];
    return closes_area ? text + ": the pressure-volume area (PVA, PE, CE) is closed there" : text;
}

// Why the relations that close the pressure-volume area give none: the ESPVR or EDPVR of the
// document's kinds gives no fit, they do not meet, or one of them is fitted to loops of one load,
// as the module's area calculation decides; none when they close one.
std::optional<std::string> unclosed_area(ITavrinLoopData& loops, int espvrKind, int edpvrKind)
{
    const std::string espvr = "the ESPVR (" + kind_name(espvr_kinds, espvrKind) + ")";
    const std::string edpvr = "the EDPVR (" + kind_name(edpvr_kinds, edpvrKind) + ")";
    LoopRelation espvr_fit{}, edpvr_fit{}, meeting{};
    // Adding the kind to EspvrLinear relies on the four ESPVR kinds following each other in
    // LoopRelationKind; the range test keeps another number from reaching some other relation. Any
    // result but S_OK, a success code such as S_FALSE included, counts as no fit.
    if (espvrKind < 0 || espvrKind > 3 ||
        loops.GetRelation(static_cast<LONG>(LoopRelationKind::EspvrLinear) + espvrKind, &espvr_fit) != S_OK)
        return espvr + " gives no fit";
    // Any EDPVR kind other than 1 is looked up as the linear fit.
    if (loops.GetRelation(static_cast<LONG>(edpvrKind == 1 ? LoopRelationKind::EdpvrExponential
                                                           : LoopRelationKind::EdpvrLinear),
                          &edpvr_fit) != S_OK)
        return edpvr + " gives no fit";
    if (loops.GetRelation(static_cast<LONG>(LoopRelationKind::Intersection), &meeting) != S_OK)
        return espvr + " and " + edpvr + " do not meet";
    // Reached only when both fits and their meeting point exist, so the first reason that holds is
    // the one told. The ESPVR is tested on Ves and the EDPVR on Ved, in that order.
    for (const auto& [fit, name, x] : {std::tuple(&espvr_fit, &espvr, Ves), std::tuple(&edpvr_fit, &edpvr, Ved)})
        if (SpansTooNarrow(*fit))
            return *name + " is fitted to loops whose " + name_of(loops, x) + " span less than " +
                   number_text(100 * NarrowSpanFraction) + " % of their mean: loops of one load, whose fit is their "
                   "noise, not a relation";
    return std::nullopt;
}

// The warning that a loop's PVA, PE and CE are left empty, and why: the relations close no area
// for any loop (`unclosed` says why), or, loop by loop, the area closed is smaller than the
// loop's own stroke work (a negative PE) or the loop has no positive stroke work. None when every
// loop has its area.
std::optional<std::string> empty_area_warning(ITavrinLoopData& loops, const std::optional<std::string>& unclosed)
{
    std::set<long> below_work, without_work;
    long count = 0;
    // Loops are numbered from 0 and the first index not answered with S_OK ends the walk, so count
    // finishes as the number of loops. Parameter 26 is the PVA and 1 the stroke work; a NaN work
    // fails the test "> 0" and so counts as not positive.
    for (double area = NAN; loops.GetScaledParameter(count, 26, &area) == S_OK; ++count) {
        double work = NAN;
        loops.GetScaledParameter(count, 1, &work);
        if (std::isnan(area))
            (work > 0 ? below_work : without_work).insert(count);
    }
    // Asked before `unclosed` is looked at: while no loop lacks its area there is no warning, even
    // if a reason was found.
    if (below_work.size() + without_work.size() == 0)
        return std::nullopt;
    const std::string head = "PVA, PE and CE are left empty";
    // A reason that holds for the relations holds for every loop, so no loops are listed.
    if (unclosed)
        return head + ": " + *unclosed;
    // With 2 loops in the first set, 1 in the second and 10 in all, the text begins "for 3 of 10
    // loops:"; the semicolon is added only when both lists follow.
    std::string text = head + " for " + std::to_string(below_work.size() + without_work.size()) + " of " +
                       std::to_string(count) + " loops:";
    if (!below_work.empty())
        text += " in loops " + loop_list_text(below_work) +
                " the area closed where the ESPVR and EDPVR meet would be smaller than the loop's stroke work "
                "(a negative PE)" + (without_work.empty() ? "" : ";");
    if (!without_work.empty())
        text += " loops " + loop_list_text(without_work) + " have no positive stroke work";
    return text;
}

// Composes the terms' units from those of five parameters. A slope has the unit of y over that of
// x, so mmHg on mL gives mmHg/mL, and the quadratic's c2 has mmHg/mL². The units of Pes and Ves
// also stand for those of Ped and Ved.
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
    // Settled once here and used twice: the intersection's warning speaks of a closed area only
    // when this is empty, and the last warning quotes it as the reason.
    const std::optional<std::string> unclosed = unclosed_area(loops, espvrKind, edpvrKind);
    std::string warned;
    for (const RelationName& name : relations) {
        // The intersection has no model of its own, so it is named by both kinds, as in
        // "Quadratic/Exponential".
        std::string model = name.model;
        if (name.kind == LoopRelationKind::Intersection)
            model = kind_name(espvr_kinds, espvrKind) + "/" + kind_name(edpvr_kinds, edpvrKind);
        LoopRelation fit{};
        if (loops.GetRelation(static_cast<LONG>(name.kind), &fit) != S_OK) {
            table.unfitted.push_back(std::string(name.relation) + " " + model);
            continue;
        }
        // r² and the number of points belong to the whole fit and are repeated on the row of each
        // of its terms.
        for (LONG i = 0; i < fit.termCount; ++i) {
            const LoopRelationValue& term = fit.terms[i];
            table.rows.push_back({name.relation, model, term_name(term.term, name), term.value, term.standardError,
                                  term.lower, term.upper, fit.rSquared, static_cast<long>(fit.points)});
        }
        // One warning a relation, from the first of its models that fits.
        const auto warning = name.kind == LoopRelationKind::Intersection ? implausible_intersection(loops, fit, !unclosed)
                             : warned == name.relation                    ? std::nullopt
                                                                          : narrow_span(loops, name, fit);
        // Set even when this model gave no warning, so that the first fitted ESPVR model speaks
        // for those after it.
        warned = name.relation;
        if (warning)
            table.warnings.push_back(*warning);
    }
    if (const auto warning = empty_area_warning(loops, unclosed))
        table.warnings.push_back(*warning);
    return table;
}

std::optional<std::string> saline_line_warning(ITavrinLoopData& loops)
{
    // The result is dereferenced without a test because the table above has a Saline entry;
    // removing that entry would make this read past the end.
    const RelationName& saline = *std::find_if(std::begin(relations), std::end(relations), [](const RelationName& name) {
        return name.kind == LoopRelationKind::Saline;
    });
    LoopRelation fit{};
    if (loops.GetRelation(static_cast<LONG>(saline.kind), &fit) != S_OK)
        return std::nullopt;
    return narrow_span(loops, saline, fit);
}

void write_relations_csv(std::ostream& out, const RelationTable& table, const std::vector<std::string>& methods)
{
    CsvBuffer text(out);
    text << byte_order_mark;
    for (const std::string& line : methods)
        text.comment(line);
    for (const std::string& line : table.units)
        text.comment(line);
    for (const std::string& line : table.warnings)
        text.comment("warning: " + line);
    text << "relation,model,term,value,se,ci_low,ci_high,r2,n\n";
    for (const RelationRow& row : table.rows) {
        (text << row.relation << ',' << row.model << ',' << row.term << ',').cell(row.value) << ',';
        text.cell(row.se) << ',';
        text.cell(row.low) << ',';
        text.cell(row.high) << ',';
        text.cell(row.r2) << ',';
        // A count of 0 leaves the last cell empty. The comma before it is already written, so the
        // row keeps its nine columns.
        if (row.points > 0)
            text << static_cast<std::uint64_t>(row.points);
        text << '\n';
    }
    text.flush();
}

}  // namespace app
