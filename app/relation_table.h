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
};

// Every relation of the loops; the intersection is of the configured kinds (0 linear, 1
// quadratic, 2 perpendicular, 3 tangent; 0 linear, 1 exponential). The units are those the loop
// data titles its parameters with.
RelationTable read_relation_table(ITavrinLoopData& loops, int espvrKind, int edpvrKind);

// "relation,model,term,value,se,ci_low,ci_high,r2,n" after the units lines; UTF-8 with a
// byte-order mark; undefined values are empty cells.
void write_relations_csv(std::ostream& out, const RelationTable& table);

}  // namespace app
