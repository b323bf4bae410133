#pragma once

// What the commands that analyse a recording share (`kymora analyze`, `kymora render`): the
// options that say how it is analysed, and the analysis by the module's document as the host
// runs it.

#include "app/analyzer_setup.h"
#include "app/arguments.h"
#include "app/module_document.h"
#include "app/recording_input.h"
#include "app/settings_calls.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The options of the analysis; a command adds its own outputs to them.
inline constexpr OptionSpec analysis_options[] = {
    {"--pressure", "", true},        {"--volume", "", true},        {"--peak-height", "", true},
    {"--min-period", "", true},      {"--ecg", "", true},           {"--ecg-height", "", true},
    {"--ed", "", true},              {"--tau", "", true},           {"--sv", "", true},
    {"--es", "", true},              {"--ef", "", true},            {"--smooth-pressure", "", true},
    {"--smooth-volume", "", true},   {"--from", "", true},          {"--to", "", true},
    {"--pressure-cal", "", true},    {"--espvr", "", true},         {"--edpvr", "", true},
    {"--online", "", true},          {"--exclude", "", true},       rate_option,
};

// The help lines of analysis_options.
std::string analysis_options_help();

// The options of the analysis followed by a command's own.
template <std::size_t N>
constexpr std::array<OptionSpec, std::size(analysis_options) + N> with_analysis_options(
    const OptionSpec (&own)[N])
{
    std::array<OptionSpec, std::size(analysis_options) + N> all{};
    std::size_t i = 0;
    for (const OptionSpec& option : own) all[i++] = option;
    for (const OptionSpec& option : analysis_options) all[i++] = option;
    return all;
}

// A recording analysed by the module's document.
struct ModuleAnalysis {
    AnalyzerSetup setup;
    // FILE is a document file: the module's settings are its own, with the options given.
    bool document_file = false;
    // "end-diastole: ..." as the analysis found it.
    std::string end_diastole;
    // What to check when the analysis finds no beat.
    std::string no_beats_advice;
    // How the loops were analysed, a line per choice, read from the document's settings after
    // the analysis (analysis_methods).
    std::vector<std::string> comments;
    std::unique_ptr<ModuleDocument> module;
};

// Reads FILE (a recording or a document file), makes the module's document for it, gives it the
// settings the options say and lets it analyse, offline or, with --online, as the host samples,
// then leaves out the loops of --exclude;
// its progress, message boxes and warnings go to standard error as "kymora COMMAND: ...".
// `prepared` is called with the document before it takes the analysis's settings; `given` (a
// person's --set) is stored and published after them, in order, so that it stands. An ECG that is
// flat in every record analysed leaves nothing analysed, so that what needs no beats (a step
// pane, the cuvette view, a dialog) still draws; check_analysis_ran refuses it. UsageError for
// options that name no valid analysis or channels in units that cannot be theirs;
// std::runtime_error (or kymora::RecordingError) when the file cannot be read or the module
// refuses the settings. Without `loops_needed` (a view that reads no loops) the pressure channel's
// unit is not checked: a conductance recording of cuvette wells holds no pressure.
ModuleAnalysis analyse_recording(const Arguments& arguments, const std::string& command,
                                 const std::function<void(const ModuleDocument&)>& prepared = {},
                                 const std::vector<SettingChange>& given = {}, bool loops_needed = true);

// std::runtime_error when the module could not analyse at all: the ECG is flat in every record
// analysed, its analysis channel refused its expression, its set-up is incomplete, or the region
// its settings hold is empty (a document saved without a selection), which the error names with
// the options that give one. Nothing when it analysed, loops found or not.
void check_analysis_ran(const ModuleAnalysis& analysis, const std::string& path);

}  // namespace app
