#pragma once

// The tables of an analysed document as every command writes them: loops.csv, summary.csv and
// relations.csv, the last two opening with the lines that say how the loops were analysed.

#include "app/module_document.h"
#include "app/module_loops.h"
#include "app/output_files.h"
#include "app/relation_table.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct AnalysisTables {
    LoopTables loops;
    RelationTable relations;
    // analysis_methods of the document.
    std::vector<std::string> methods;
};

// The loops, their statistics and relations of the document, the relations of its loop view's
// kinds; the relations' warnings open with the one that the volume falls to zero or below, when
// it does.
AnalysisTables read_analysis_tables(const ModuleDocument& module, std::vector<std::string> methods);

// On standard error as "kymora COMMAND: ...": each relation that did not fit and each warning.
void report_relations(const RelationTable& relations, const std::string& command);

// loops.csv, summary.csv and relations.csv in the folder, through `files`; their paths.
std::vector<std::filesystem::path> write_analysis_tables(OutputFiles& files, const std::filesystem::path& folder,
                                                         const AnalysisTables& tables);

}  // namespace app
