#pragma once

// The relations the module fits to the analysed loops, as relations.csv gives them: one row per
// coefficient with its standard error, 95 % limits, the fit's r² and the points used.

#include "host/vazor_interfaces.h"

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
    // heart works.
    std::vector<std::string> warnings;
};

// A relation across loops needs them to vary: an occlusion moves the end-systolic volume by 20 to
// 50 %, so loops whose x values span less than half the least of that, 10 % of their mean, did
// not pass through different loads and their fit is beat-to-beat noise.
inline constexpr double NarrowSpanFraction = 0.10;

// Every relation of the loops; the intersection is of the document's kinds (0 linear, 1
// quadratic, 2 perpendicular, 3 tangent; 0 linear, 1 exponential). The units are those the loop
// data titles its parameters with. Warns of a relation whose x values span less than
// NarrowSpanFraction of their mean, and of an intersection at a negative volume or pressure or
// further outside the loops' volumes than they span.
RelationTable read_relation_table(ITavrinLoopData& loops, int espvrKind, int edpvrKind);

// "# " lines of how the loops were analysed (`methods`), of the units and of the warnings
// ("warning: ..."), then "relation,model,term,value,se,ci_low,ci_high,r2,n"; UTF-8 with a
// byte-order mark; undefined values are empty cells.
void write_relations_csv(std::ostream& out, const RelationTable& table, const std::vector<std::string>& methods);

}  // namespace app
