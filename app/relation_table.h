#pragma once

// The relations the module fits to the analysed loops, as relations.csv gives them: one row per
// coefficient with its standard error, 95 % limits, the fit's r² and the points used.

#include "host/relation_span.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct RelationRow {
    std::string relation;  // "ESPVR", "PRSW", ...
    std::string model;     // "Linear", "Quadratic", ...; for the intersection the two kinds
    std::string term;      // "slope", "v0", "c2", ...
    double value;
    double se;  // NaN where there is none
    double low;
    double high;
    double r2;
    long points;  // 0: none of its own
};

struct RelationTable {
    std::vector<RelationRow> rows;
    // The relations that did not fit ("ESPVR Tangent").
    std::vector<std::string> unfitted;
    // "# " lines: what each relation fits and the units of its terms.
    std::vector<std::string> units;
    // What a reader must know before trusting a fitted relation: the loops' x values span too
    // little of their mean for a relation across loads, or the ESPVR and EDPVR meet where no
    // heart works; and which loops have no PVA, PE and CE, and why.
    std::vector<std::string> warnings;
};

// Every relation of the loops; the intersection is of the document's kinds (0 linear, 1
// quadratic, 2 perpendicular, 3 tangent; 0 linear, 1 exponential). The units are those the loop
// data titles its parameters with. Warns of a relation whose x values span less than
// NarrowSpanFraction of their mean, of an intersection at a negative volume or pressure or
// further outside the loops' volumes than they span, and of loops whose PVA, PE and CE the module
// left empty, with why: the ESPVR or EDPVR of those kinds gives no fit, they do not meet, one
// spans too little, or the loop's area would be smaller than its stroke work (or it has none).
RelationTable read_relation_table(ITavrinLoopData& loops, int espvrKind, int edpvrKind);

// The warning read_relation_table gives of the saline line (Ves on Ved of the volume without the
// parallel volume) when its loops' x values span too little; none when it spans enough or does
// not fit.
std::optional<std::string> saline_line_warning(ITavrinLoopData& loops);

// "# " lines of how the loops were analysed (`methods`), of the units and of the warnings
// ("warning: ..."), then "relation,model,term,value,se,ci_low,ci_high,r2,n"; UTF-8 with a
// byte-order mark; undefined values are empty cells.
void write_relations_csv(std::ostream& out, const RelationTable& table, const std::vector<std::string>& methods);

}  // namespace app
