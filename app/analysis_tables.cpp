#include "app/analysis_tables.h"

#include "app/analysis_methods.h"
#include "app/loop_plausibility.h"

#include <cstdio>
#include <utility>

namespace app {

AnalysisTables read_analysis_tables(const ModuleDocument& module, std::vector<std::string> methods)
{
    const RelationKinds kinds = relation_kinds(module);
    AnalysisTables tables{read_loop_tables(*module.loop_data().Get(), module.recording()),
                          read_relation_table(*module.loop_data().Get(), kinds.espvr, kinds.edpvr), std::move(methods)};
    // First: volumes no heart has explain what the relations then say of them.
    if (const auto warning = nonpositive_volume_warning(tables.loops.columns, tables.loops.rows, volume_source(module)))
        tables.relations.warnings.insert(tables.relations.warnings.begin(), *warning);
    return tables;
}

void report_relations(const RelationTable& relations, const std::string& command)
{
    for (const std::string& relation : relations.unfitted)
        std::fprintf(stderr, "kymora %s: %s: the loops give no fit; relations.csv has no row of it\n", command.c_str(),
                     relation.c_str());
    for (const std::string& warning : relations.warnings)
        std::fprintf(stderr, "kymora %s: warning: %s\n", command.c_str(), warning.c_str());
}

std::vector<std::filesystem::path> write_analysis_tables(OutputFiles& files, const std::filesystem::path& folder,
                                                         const AnalysisTables& tables)
{
    const LoopTables& loops = tables.loops;
    files.write(folder / "loops.csv", [&](std::ostream& out) { write_loops_csv(out, loops.columns, loops.rows); });
    files.write(folder / "summary.csv", [&](std::ostream& out) {
        write_summary_csv(out, loops.columns, loops.summaries, tables.methods);
    });
    files.write(folder / "relations.csv",
                [&](std::ostream& out) { write_relations_csv(out, tables.relations, tables.methods); });
    return {folder / "loops.csv", folder / "summary.csv", folder / "relations.csv"};
}

}  // namespace app
