/*
 * Runs `kymora workflow`: checks the arguments and reads the walk, opens the module's document,
 * applies the requested settings, plays the walk in a hosted Workflow view, then writes out what
 * the walk left. Shots, settings, tables and the saved document go through one OutputFiles, whose
 * commit comes last, so an exception anywhere earlier skips it. The walk also fills a
 * ClearedCalibrations, whose warnings are printed once the view is gone. Failures travel as
 * exceptions, with UsageError for a command line that names no valid work.
 */
#include "app/command.h"

#include "app/analysis_methods.h"
#include "app/analysis_tables.h"
#include "app/document_file_io.h"
#include "app/hosted_view.h"
#include "app/hosted_workflow.h"
#include "app/module_errors.h"
#include "app/module_views.h"
#include "app/output_files.h"
#include "app/settings_calls.h"
#include "app/settings_listing.h"
#include "app/usage_error.h"
#include "app/workflow_steps.h"
#include "app/workflow_walk.h"
#include "kymora/utf8.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace app {

namespace {

namespace fs = std::filesystem;

// The Workflow view's size: a column of panes.
constexpr int view_width = 360;
constexpr int view_height = 720;

// Only --set has the fourth value, and it is the one option the help lets be given more than once.
constexpr OptionSpec workflow_options[] = {
    {"--script", "", true},       {"--output", "-o", true}, {"--workflow-type", "", true},
    {"--set", "", true, true}, {"--save", "", true}};

// The view's size and the pane names are built in from the code that uses them, so they follow it
// by themselves; the rest is fixed text that has to be kept in step by hand with the options and
// the walk's actions.
std::string workflow_help()
{
    return "usage: kymora workflow FILE --script WALK -o DIR [--workflow-type T] [--set KIND.ID=V]... [--save DOC]\n"
           "\n"
           "Opens the module's document for FILE (a recording, or a document file with its\n"
           "settings) as the host does, opens its Workflow view (" + std::to_string(view_width) + "x" +
           std::to_string(view_height) + " pixels) and plays\n"
           "WALK in it: what a user does, one action a line, as the mouse and keys of the host's\n"
           "window (docs/workflow.md):\n"
           "  pane NAME          open the step's pane (a click on its header):\n"
           "                     " + pane_name_list("                     ") + "\n"
           "  select FROM TO     the host's selection, from FROM to TO seconds into the recording\n"
           "  click ID           a click on control ID of the open step pane (or of the view:\n"
           "                     1 \"Automatically tile views\", 2 help); docs/workflow.md lists\n"
           "                     each pane's controls by number, kind and label\n"
           "  enter ID TEXT      the edit's text selected, deleted and TEXT typed\n"
           "  choose ID TEXT     the item TEXT of a combo box or list, chosen with the keys\n"
           "  key ID NAME        a key pressed in the control: Tab, Enter, Escape, Space, Up, Down,\n"
           "                     Left, Right, Home, End, PageUp, PageDown, Delete, Backspace\n"
           "  wait MS            time passes\n"
           "  shot NAME          the view as it shows now, to DIR/NAME.png\n"
           "Blank lines and lines starting with # are left out. Then writes DIR/settings.txt (the\n"
           "module's settings as kymora settings lists them) and, when the document holds analysed\n"
           "loops, DIR/loops.csv, DIR/summary.csv and DIR/relations.csv as kymora analyze writes\n"
           "them, with the lines that say how the loops were analysed, and its warnings.\n"
           "\n"
           "options:\n"
           "  --script WALK          the walk to play (required)\n"
           "  -o, --output DIR       where its files go (made when missing)\n"
           "  --workflow-type T      the workflow on, of type T (set-up settings 1.34 and 1.0), before\n"
           "                         the view opens; 0 turns it off\n"
           "  --set KIND.ID=VALUE    a setting stored and published before the view opens, as kymora\n"
           "                         settings --set does; may be given more than once\n"
           "  --save DOC             also the document file DOC: the recording with the walk's\n"
           "                         calibrations and the module's settings as the walk leaves them,\n"
           "                         for kymora analyze DOC (written beside and moved over DOC when\n"
           "                         complete; never over FILE)\n"
           "\n"
           "Exit status 1 when a file cannot be read or written, a setting is refused, or an action\n"
           "fails: its pane or control is absent or disabled, its control number is not its own (0,\n"
           "65535 or shared), its pane shows a warning balloon (its title and text are told) or the\n"
           "analysis its last key or click starts finds no loops (the states the keys of an enter\n"
           "or choose pass through decide nothing); the walk stops there, its file and line named,\n"
           "and nothing is written. 2 for a line of WALK that does not read or an option that is\n"
           "unknown. A calibration whose applied flag an action took back, and that stays so, is\n"
           "warned of, naming the walk's file and line.\n";
}

// Decodes a UTF-8 argument to a path; `what` names the option in the error, so a bad -o reads "-o:
// the file name is not valid UTF-8".
fs::path wide_path(const std::string& text, const char* what)
{
    const auto decoded = kymora::decode_utf8(text);
    if (!decoded)
        throw UsageError(std::string(what) + ": the file name is not valid UTF-8");
    return fs::path(*decoded);
}

int workflow_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const std::string& path = arguments.positional()[0];
    const auto script = arguments.value("--script");
    if (!script)
        throw UsageError("give the walk with --script WALK");
    const auto output = arguments.value("--output");
    if (!output)
        throw UsageError("give the output folder with -o DIR");
    // The request and the walk are read before the module's document opens, so a missing option or
    // a line of the walk that does not read ends the command early.
    const WorkflowRequest request = workflow_request(arguments);
    const std::vector<WalkAction> walk = read_walk(wide_path(*script, "--script"));
    const auto save = arguments.value("--save");
    const std::optional<fs::path> document = save ? std::optional(wide_path(*save, "--save")) : std::nullopt;

    const std::unique_ptr<ModuleDocument> module = open_module_document(path, "workflow");
    module->bind_views();
    // The settings go in before the view exists, so it opens on the state the options ask for.
    prepare_workflow(*module, request, "workflow");
    // Without the vazor attached the document analyses nothing, Analyze in the view included.
    calling_module([&] { module->attach_vazor(); });
    const fs::path folder = wide_path(*output, "-o");
    make_folder(folder);
    OutputFiles files;
    // FILE is registered before the first write, so that the rule against writing over it covers
    // shots, tables and the --save document alike.
    files.protect(path);
    std::vector<std::string> written;
    // Declared outside the call below because its warnings are read after it. It hears only the
    // walk's actions, since prepare_workflow is not given it.
    ClearedCalibrations cleared;
    calling_module([&] {
        // The view lives only inside this call: it is destroyed before the settings and tables are
        // read, and before the module it was opened on.
        const HostedView view(*find_view_class("workflow").Get(), *module, wide_path(path, "the file").filename().wstring(),
                              view_width, view_height, 96);
        run_host_loop();
        // play_walk hands each shot over with its name, so a shot named setup goes to
        // DIR/setup.png. A picture that encodes to no bytes throws, which ends the walk instead of
        // leaving an empty file.
        play_walk(walk, *script, view, *module, [&](const std::string& name, const standin::Image& picture) {
            const std::string bytes = standin::png_bytes(picture);
            if (bytes.empty())
                throw std::runtime_error("the view drew no picture for " + name);
            const fs::path target = folder / (name + ".png");
            files.write(target, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
            written.push_back(target.string());
        }, cleared);
    });
    // Asked only now, against the settings as the walk left them, so a flag that a later action
    // applied again is not told.
    for (const std::string& warning : cleared.warnings(*settings_of(*module).Get()))
        std::fprintf(stderr, "kymora workflow: warning: %s\n", warning.c_str());
    const std::string settings = settings_listing(*settings_of(*module).Get(), false);
    files.write(folder / "settings.txt", [&](std::ostream& out) { out << settings; });
    written.push_back((folder / "settings.txt").string());
    const AnalysisTables tables = read_analysis_tables(*module, analysis_methods(*module));
    // Without loops no table is written, and the command still succeeds with its shots and
    // settings.txt.
    if (!tables.loops.rows.empty()) {
        report_relations(tables.relations, "workflow");
        for (const fs::path& table : write_analysis_tables(files, folder, tables))
            written.push_back(table.string());
    }
    if (document) {
        save_document(files, *document, *module);
        // The list keeps the --save name as it was typed, while the other entries are built from
        // the output folder.
        written.push_back(*save);
    }
    // The commit comes before the listing, so the names reach stdout only once it has returned
    // without an exception.
    files.commit();
    for (const std::string& file : written)
        std::printf("%s\n", file.c_str());
    return 0;
}

}  // namespace

// Ties the command's name to its usage line, summary, options, help and main function; the last
// two are functions, so the help text is built only when it is called for.
const Command workflow_command{"workflow", "workflow FILE --script WALK -o DIR",
                               "play a walk through the module's Workflow view: its shots, settings.txt", workflow_options,
                               workflow_help, workflow_main};

}  // namespace app
