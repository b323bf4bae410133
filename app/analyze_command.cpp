#include "app/command.h"

#include "app/analysis_tables.h"
#include "app/channel_table.h"
#include "app/document_file_io.h"
#include "app/loop_plausibility.h"
#include "app/module_analysis.h"
#include "app/module_loops.h"
#include "app/output_files.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "host/vazor_interfaces.h"
#include "kymora/utf8.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec own_options[] = {
    {"--output", "-o", true}, {"--channel", "", true}, {"--save", "", true}};
constexpr auto analyze_options = with_analysis_options(own_options);

std::string analyze_help()
{
    return std::string(
               "usage: kymora analyze FILE -o DIR [options]\n"
               "\n"
               "FILE is a recording, or a document file that kymora analyze --save or kymora\n"
               "run-command --save wrote: its recording, calibrations and the module's settings, which\n"
               "the options given here override (its end-diastole stands unless --ed, --ecg or\n"
               "--ecg-height is given).\n"
               "\n"
               "Analyses the pressure-volume loops of a recording, record by record: one loop per\n"
               "beat, between consecutive end-diastolic points. Writes DIR/loops.csv (one row per\n"
               "loop, every parameter in the channels' units, EF in per cent; an empty cell is a\n"
               "value that could not be computed), DIR/summary.csv (per parameter: minimum,\n"
               "maximum, mean, standard deviation and count over the loops) and DIR/relations.csv\n"
               "(the ESPVR, EDPVR, PRSW, dP/dt max and PVA relations fitted across the loops, a row\n"
               "per coefficient with its standard error and 95 % limits); the first lines of both say\n"
               "how the loops were analysed, from the document's settings. docs/loop-parameters.md\n"
               "says how each column is measured. The tables are replaced only when all are complete.\n"
               "It warns when pressure and volume look swapped, when a loop's volume falls to zero\n"
               "or below (naming the loops, their Ved and the volume's calibration steps; their EF\n"
               "is left empty), when a relation's loops span less than 10 % of their mean, when the\n"
               "ESPVR and EDPVR meet where no heart works, and when it leaves a loop's PVA, PE and\n"
               "CE empty, saying why: the ESPVR or EDPVR gives no fit, spans too little or does not\n"
               "meet the other, or the area would be smaller than the loop's stroke work.\n"
               "\n"
               "The analysis is the module's: kymora makes its document for the recording, gives it\n"
               "the settings below (setting KIND.ID, as kymora settings lists them with their names)\n"
               "and lets it analyse: it asks for the analysis through setting 1.39, the re-analysis\n"
               "request, whatever the options.\n"
               "\n"
               "options:\n"
               "  -o, --output DIR        where the tables go (made when missing)\n"
               "  --channel NAME[,NAME]   also DIR/channels.csv: each beat's value of these loop\n"
               "                          parameters (short names: SW, Ved, dP/dt max, PVA, ...) as\n"
               "                          the module's channel calculation \"Tavrin\" puts them on a\n"
               "                          host channel, 16-bit counts scaled to the values' range\n"
               "  --save DOC              also the document file DOC: the recording with its\n"
               "                          calibrations and the module's settings (written beside\n"
               "                          and moved over DOC when complete; never over FILE)\n") +
           analysis_options_help();
}

std::wstring wide_file_name(const std::string& text)
{
    const auto decoded = kymora::decode_utf8(text);
    if (!decoded)
        throw UsageError("the file name is not valid UTF-8");
    return *decoded;
}

// The loop parameters of --channel NAME[,NAME].
std::vector<std::string> channel_names(const Arguments& arguments)
{
    std::vector<std::string> names;
    const auto given = arguments.value("--channel");
    if (!given)
        return names;
    std::stringstream list(*given);
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty())
            throw UsageError("--channel: give loop parameters' short names separated by commas");
        names.push_back(name);
    }
    if (names.empty())
        throw UsageError("--channel: give loop parameters' short names separated by commas");
    return names;
}

int analyze_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const auto output = arguments.value("--output");
    if (!output)
        throw UsageError("give the output folder with -o DIR");
    const std::string& path = arguments.positional()[0];
    const std::optional<std::string> save = arguments.value("--save");

    std::vector<LONG> channel_ids;
    ModuleAnalysis analysis = analyse_recording(arguments, "analyze", [&](const ModuleDocument& module) {
        channel_ids = parameter_ids(*module.loop_data().Get(), channel_names(arguments));
    });
    const ModuleDocument& module = *analysis.module;
    const AnalyzerSetup& setup = analysis.setup;
    const bool document_file = analysis.document_file;
    const std::vector<std::string>& comments = analysis.comments;
    const AnalysisTables analysed = read_analysis_tables(module, comments);
    const LoopTables& tables = analysed.loops;
    if (tables.rows.empty()) {
        check_analysis_ran(analysis, path);
        throw std::runtime_error("no beats found in " + path + " (" + analysis.end_diastole +
                                 "): " + analysis.no_beats_advice);
    }
    if (const auto warning = document_file ? std::nullopt
                                           : swapped_channels_warning(setup, module.recording(), tables.columns, tables.rows))
        std::fprintf(stderr, "kymora analyze: warning: %s\n", warning->c_str());

    report_relations(analysed.relations, "analyze");
    const std::filesystem::path folder(wide_file_name(*output));
    make_folder(folder);
    OutputFiles files;
    files.protect(path);
    write_analysis_tables(files, folder, analysed);
    if (!channel_ids.empty()) {
        const ChannelTable channels = read_channel_table(module, channel_ids);
        files.write(folder / "channels.csv", [&](std::ostream& out) { write_channels_csv(out, channels); });
    }
    if (save)
        save_document(files, wide_file_name(*save), module);
    files.commit();

    std::printf("%zu loops in %zu record(s)\n", tables.rows.size(), module.recording().record_count());
    for (std::size_t i = 0; i + 1 < comments.size(); ++i)
        std::printf("  %s\n", comments[i].c_str());
    for (const char* name : {"loops.csv", "summary.csv", "relations.csv", "channels.csv"})
        if (std::string(name) != "channels.csv" || !channel_ids.empty())
            std::printf("%s\n", (folder / name).string().c_str());
    if (save)
        std::printf("%s\n", save->c_str());
    return 0;
}

}  // namespace

const Command analyze_command{
    "analyze", "analyze FILE -o DIR", "analyse the pressure-volume loops: loops.csv, summary.csv", analyze_options, analyze_help,
    analyze_main};

}  // namespace app
