/*
 * Analyses a recording, opens a view, dialog or step pane of the module on it and writes the
 * picture, with the copies, exports and printouts asked for. render_main sorts the request:
 * dialogs and sampling panes go through render_alone, the rest through a hosted view kept open
 * while its commands run. Options are checked early, those that depend on the view in a callback
 * before the analysis. All outputs go through one OutputFiles, committed at the end, so a failure
 * midway leaves none. The clipboard, message boxes, dialog answers and monitor resolution are
 * shared state, cleared or restored around their use.
 */
#include "app/command.h"

#include "app/analysis_tables.h"
#include "app/analyzer_settings.h"
#include "app/calibrated_channel.h"
#include "app/cuvette_wells.h"
#include "app/hosted_view.h"
#include "app/hosted_workflow.h"
#include "app/macro_commands.h"
#include "app/module_analysis.h"
#include "app/module_document.h"
#include "app/module_dialogs.h"
#include "app/module_errors.h"
#include "app/module_views.h"
#include "app/output_files.h"
#include "app/render_panes.h"
#include "app/settings_calls.h"
#include "app/settings_listing.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "app/view_workflow_mode.h"
#include "app/workflow_steps.h"
#include "host/tavrin_message_indices.h"
#include "kymora/hostobjects/print_service.h"
#include "kymora/hresult_text.h"
#include "kymora/macro/macro_call.h"
#include "kymora/utf8.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"
#include "platform/win32/window_position.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

// The printer's resolution for --print: its pages' PNGs are A4 at this many dpi.
constexpr int PrinterDpi = 150;
// The table's "Export..." button.
constexpr int ExportButton = 1000;

// Each entry gives the long name, the short name and whether a value follows; the fourth field,
// set for --set alone, lets the option be given more than once. An option added here must also be
// refused in the modes that do not read it, by the lists in render_dialog, render_sampling_pane
// and render_main.
constexpr OptionSpec own_options[] = {
    {"--output", "-o", true}, {"--view", "", true},  {"--dialog", "", true}, {"--channel", "", true},
    {"--size", "", true},
    {"--dpi", "", true},      {"--copy", "", true},  {"--print", "", true},
    {"--copy-regression", "", true},
    {"--no-espvr", "", false},  {"--no-edpvr", "", false}, {"--es-points", "", true},
    {"--select", "", true},   {"--export", "", true}, {"--column", "", true},
    {"--workflow-type", "", true}, {"--pane", "", true}, {"--set", "", true, true},
    {"--wells", "", true},      {"--apply", "", false}, {"--copy-table", "", true},
    {"--sampling", "", true},
};
// The Loop View's options, which its controls send as macro commands.
constexpr const char* loop_view_options[] = {"--no-espvr", "--no-edpvr", "--es-points"};
// The cuvette calibration view's own options.
constexpr const char* cuvette_view_options[] = {"--wells", "--apply", "--copy-table"};
// The Workflow view's options.
constexpr const char* workflow_view_options[] = {"--workflow-type", "--pane", "--set"};
// The cuvette view's controls as the user meets them: its fit's text and its Apply button; and
// the two choices of the copy dialog it opens.
constexpr int CuvetteFitText = 3010;
constexpr int CuvetteApply = 3008;
// The cuvette calibration's model and its applied flag.
constexpr LONG CuvetteKind = 5;
// Reads "true" once a fit is the calibration; apply_cuvette_fit checks it after the click.
constexpr LONG CuvetteAppliedId = 17;
constexpr int CopyGraphChoice = 1038;
constexpr int CopyTableChoice = 1039;
// Joined at compile time, so the command accepts the analysis options beside its own.
constexpr auto render_options = with_analysis_options(own_options);

struct ViewSize {
    int width = 800;
    int height = 600;
};

// The Workflow view is a column of panes.
constexpr ViewSize workflow_default_size{360, 720};

// A size at 96 dpi as the screen's resolution scales it: the view's texts and controls grow with
// it, and would not fit at the 96-dpi size.
ViewSize at_dpi(ViewSize size, int dpi)
{
    // Multiplies before dividing, since these are whole numbers: 800 at 144 dpi gives 115200 / 96
    // = 1200, while 144 / 96 taken first would be 1 and leave the size unscaled.
    return {size.width * dpi / 96, size.height * dpi / 96};
}

std::string render_help()
{
    // The view names, the pane names, the printer's resolution and the Workflow view's size are
    // filled in from the constants and lists in use, so they follow a change there. The other
    // limits, such as 800x600, 8192 and 48 to 480, are plain text and must be changed together
    // with ViewSize, view_size and view_dpi.
    return "usage: kymora render FILE --view NAME -o OUT.png [--size WxH] [--dpi N] [options]\n"
           "       kymora render FILE --dialog NAME -o OUT.png [--dpi N] [options]\n"
           "       kymora render FILE --pane NAME -o OUT.png [--workflow-type T] [--set KIND.ID=V]...\n"
           "       kymora render FILE --pane preview|sampling-control -o OUT.png [--sampling 101|102]\n"
           "\n"
           "Analyses FILE as kymora analyze does (the same analysis options; FILE may be a\n"
           "document file), then opens one of the module's views on the analysis as the host\n"
           "opens it in a document window, lays it out at the size and resolution given, paints\n"
           "it and writes what it shows to OUT.png. The view may also be copied and printed\n"
           "through the host's commands. Without loops the view is drawn empty and a note goes\n"
           "to standard error, as does the text of each warning icon the view shows. Every file\n"
           "is written only when all are complete.\n"
           "\n"
           "options:\n"
           "  --view NAME             the view: a type name 'kymora modules' lists (\"dP/dt Max vs\n"
           "                          EDV Plot\"), or " + view_short_name_list() + "\n"
           "                          (table: the Hemodynamics Table; pva-edv, pva-esp: PVA vs\n"
           "                          EDV and vs ESP; saline: the saline calibration)\n"
           "  -o, --output OUT.png    the view as the screen shows it\n"
           "  --size WxH              the view's size in pixels (default 800x600 at 96 dpi, in\n"
           "                          proportion at another --dpi: 1600x1200 at 192; up to 8192\n"
           "                          each, and no smaller than the view says it may be)\n"
           "  --dpi N                 the screen's resolution (default 96, 48 to 480): the view\n"
           "                          scales its sizes and fonts by N / 96\n"
           "  --copy OUT.png          the view's Copy command: the picture it puts on the\n"
           "                          clipboard, replayed at the view's size; the table's text\n"
           "                          (tab-separated, UTF-8 with a byte-order mark, OUT.txt)\n"
           "  --copy-regression OUT.txt   the view's Copy Regression command: the equation text\n"
           "                          it puts on the clipboard, as UTF-8 (the view offers it once\n"
           "                          two loops or more are included)\n"
           "  --print OUT.pdf         the view's Print command: the host's printer prints the\n"
           "                          view's printout to OUT.pdf (A4), each page also to\n"
           "                          OUT-N.png at " + std::to_string(PrinterDpi) + " dpi; a second print job (the\n"
           "                          table's statistics) to OUT-job2.pdf and OUT-job2-N.png\n"
           "\n"
           "--dialog NAME in place of --view: one of the module's dialogs, opened as a user opens\n"
           "it in the analysed document, written to OUT.png as its window shows once it is up (at\n"
           "--dpi), then cancelled, so that the document keeps its settings:\n"
           "  settings                \"Tavrin|Settings...\"\n"
           "  workflow-mode           \"Tavrin|Workflow Mode...\"\n"
           "  channel-calculation     the \"Tavrin\" channel calculation configured for a new\n"
           "                          channel of the loop parameter --channel NAME (\"Ved\")\n"
           "  format-column           the Hemodynamics Table's significant figures of column\n"
           "                          --column N (default 1), as a double click on its title\n"
           "                          opens them\n"
           "  hemodynamics-options    the Hemodynamics Table's \"Options...\"\n"
           "  parallel-conductance    the saline step's Edit on the first row of its list (a row\n"
           "                          added from the analysis when there is none)\n"
           "  copy-choice             the choice of what to copy, as Copy opens it in the cuvette\n"
           "                          calibration view\n"
           "\n"
           "The Loop View, the saline and the cuvette calibration are shown with the workflow mode\n"
           "turned off, so that the Loop View's relations and the others' controls show, unless\n"
           "FILE is a document that follows a workflow (setting 1.34 on, 1.0 of 1 to 6): its\n"
           "workflow's steps then decide its volumes, which the workflow off would calibrate anew,\n"
           "so the workflow stays on and each view shows as in it, with the loops and volumes\n"
           "kymora analyze FILE gives: the Loop View its relations in the workflow's analysis\n"
           "step, the saline and cuvette views without their controls, which the workflow's\n"
           "panes hold.\n"
           "\n"
           "Cuvette calibration (--view cuvette; no loops are needed): the fit's text is printed;\n"
           "the wells calibrate the volume channel (setting 1.2): a document that names none (a\n"
           "cuvette recording's own) is refused until --volume N names it\n"
           "  --wells FILE            the wells' table: a line per well, its known volume in uL,\n"
           "                          then the conductances measured in it, separated by commas,\n"
           "                          as a user types them into the view's table: in the unit\n"
           "                          it shows them in (mS for a channel recorded in mS, or for\n"
           "                          a workflow's line into mS); at most 64 wells of 64\n"
           "                          measurements, a line of 4096 bytes\n"
           "  --apply                 the view's Apply: the fit becomes the cuvette calibration, and\n"
           "                          the volume channel's units are printed as kymora calibrate\n"
           "                          prints them (refused while a workflow's document keeps its\n"
           "                          workflow on: its cuvette step applies the line); an Apply\n"
           "                          the module refuses fails with its reason, nothing written\n"
           "  --copy OUT.png answers the view's copy dialog with the graph, and\n"
           "  --copy-table OUT.txt    with the table: the text it puts on the clipboard, as UTF-8\n"
           "\n"
           "Loop View (--view loop; the ESPVR and EDPVR show as --espvr and --edpvr choose them):\n"
           "each option goes to the document as the view's controls send it in the open view\n"
           "  --no-espvr, --no-edpvr  hide the ESPVR or the EDPVR (their check boxes)\n"
           "  --es-points per-beat|tangent   the end-systolic points shown with the tangent ESPVR\n"
           "  --select N              select loop N, numbered as loops.csv and the loop list\n"
           "                          number them (a click on one of its points)\n"
           "\n"
           "Hemodynamics Table (--view table):\n"
           "  --select N              select loop N, whose row the table selects\n"
           "  --export PATH           its \"Export...\" button, the save dialog answered with\n"
           "                          PATH: a name ending \".csv\" gives the CSV file of every\n"
           "                          row, any other the tab-separated text with the statistics\n"
           "                          when the table shows them\n"
           "\n"
           "Workflow view (--view workflow): the guided workflow's steps, one pane each, as the\n"
           "document's set-up says; " + std::to_string(workflow_default_size.width) + "x" +
           std::to_string(workflow_default_size.height) + " at 96 dpi, in proportion at another --dpi, unless\n"
           "--size says otherwise\n"
           "  --workflow-type T       the workflow on, of type T (set-up settings 1.34 and 1.0): 1 to 6,\n"
           "                          or 0 for the workflow off, which shows the set-up step alone\n"
           "  --pane NAME             that step's pane open (setting 9.25, the current step):\n"
           "                          " + pane_name_list("                          ") + "\n"
           "  --set KIND.ID=VALUE     a setting stored and published as kymora settings --set does,\n"
           "                          after the type; may be given more than once\n"
           "--pane NAME without --view: the step pane alone, as the Workflow view shows it open,\n"
           "written to OUT.png at --dpi. With or without --view, the pane's workflow type is\n"
           "--workflow-type, else the type of a document that follows a workflow (setting 1.34\n"
           "on, 1.0 of 1 to 6), drawn in its own steps and states, else the first type that has\n"
           "the step.\n"
           "--pane preview: the settings dialog's preview window alone, with its bars, as\n"
           "\"Tavrin|Settings...\" shows it at --dpi; --pane sampling-control: the host's sampling\n"
           "button of the sampling step's pane. While either is drawn, kymora's sampler is the\n"
           "host's sampling hardware: it plays the recording again in real time.\n"
           "  --sampling 101|102      101: sampling started from the preview's sampling bar (or\n"
           "                          the sampling button) and half the first record played (4 s\n"
           "                          at most); 102: then paused (the sampling button: stopped\n"
           "                          again)\n"
           "\n"
           "analysis options, as kymora analyze takes them:\n" +
           analysis_options_help() +
           "\n"
           "Exit status 1 when the step pane does not open, the file cannot be read, the\n"
           "analysis cannot run, the view does not take a command asked for or reports that it failed,\n"
           "a dialog does not open, a setting is refused or an output cannot be written; 2 for an\n"
           "unknown view, dialog or pane, a workflow type without the pane's step, more than one or\n"
           "none of them, or another option that is unknown.\n";
}

// `size` is the default, already scaled to the resolution. A --size on the command line replaces
// it and is taken as pixels, whatever --dpi says.
ViewSize view_size(const Arguments& arguments, ViewSize size = {})
{
    const auto given = arguments.value("--size");
    if (!given)
        return size;
    // The text is split at the first "x": "1600x1200" gives 1600 and 1200, and whatever follows
    // that "x" goes to the height as a whole.
    const auto by = given->find('x');
    const auto whole = [](std::string_view text) -> std::optional<int> {
        const std::optional<double> number = parse_number(text);
        // The range is tested before the cast, which is undefined for a number that does not fit
        // an int. 800.5 is refused because its cast gives 800.
        if (!number || *number < 16 || *number > 8192 || *number != static_cast<int>(*number))
            return std::nullopt;
        return static_cast<int>(*number);
    };
    // Without an "x" neither part is read, so "800" alone gets the same message as a number out of
    // range.
    const std::optional<int> width = by == std::string::npos ? std::nullopt : whole(given->substr(0, by));
    const std::optional<int> height = by == std::string::npos ? std::nullopt : whole(given->substr(by + 1));
    if (!width || !height)
        throw UsageError("--size: give WIDTHxHEIGHT in pixels, each a whole number from 16 to 8192");
    return {*width, *height};
}

int view_dpi(const Arguments& arguments)
{
    const std::optional<double> dpi = arguments.number("--dpi");
    if (!dpi)
        return 96;
    // As in view_size, the range comes before the cast, and a fraction such as 96.5 is refused.
    if (*dpi < 48 || *dpi > 480 || *dpi != static_cast<int>(*dpi))
        throw UsageError("--dpi: give the resolution as a whole number from 48 to 480");
    return static_cast<int>(*dpi);
}

// Decodes the name the command line gives as UTF-8; `option` serves only to say in the error which
// name was bad.
fs::path wide_path(const std::string& text, const char* option)
{
    const auto decoded = kymora::decode_utf8(text);
    if (!decoded)
        throw UsageError(std::string(option) + ": the file name is not valid UTF-8");
    return fs::path(*decoded);
}

// None when the option was not given. render_main calls this for its outputs before the analysis,
// so a bad name is told without the wait.
std::optional<fs::path> path_option(const Arguments& arguments, const char* option)
{
    const auto value = arguments.value(option);
    return value ? std::optional<fs::path>(wide_path(*value, option)) : std::nullopt;
}

void write_png(OutputFiles& files, const fs::path& target, const standin::Image& image)
{
    // Encoded before the target is written, so that a view that drew nothing is an error and not
    // an empty file.
    const std::string bytes = standin::png_bytes(image);
    if (bytes.empty())
        throw std::runtime_error("the view drew no picture for " + target.string());
    files.write(target, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

// The file is read whole into memory because it lies in a TemporaryFolder, which is gone before
// the outputs are committed.
std::string file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Called before a view's command is fired, so that what is found on the clipboard afterwards comes
// from that command and not from an earlier one.
void clear_clipboard()
{
    standin::set_clipboard_text(std::nullopt);
}

// A user's answer to the dialog a view's Copy opens: the choice clicked, then OK. Empty for a
// view that asks nothing.
standin::ModalHandler copy_choice(std::optional<int> choice)
{
    if (!choice)
        return {};
    // The id is captured by value, since the handler runs after this function has returned.
    return [id = *choice](const standin::ModalLoop& loop) -> INT_PTR {
        // Another kind of modal loop has no choice to click and is simply answered OK.
        if (loop.kind != standin::ModalKind::dialog)
            return IDOK;
        SendMessageW(GetDlgItem(loop.window, id), BM_CLICK, 0, 0);
        // Lets the dialog handle what the click posted before OK closes it.
        standin::pump_messages();
        return IDOK;
    };
}

// Fires the view's command, the dialog it opens (if any) answered by `answer`.
bool fire_answered(const HostedView& view, ULONG command, const standin::ModalHandler& answer)
{
    // The handler is shared by whatever opens a dialog, so it is taken off again as soon as the
    // command returns; a later dialog would otherwise get this answer.
    standin::set_modal_handler(answer);
    const bool taken = view.fire(command);
    standin::set_modal_handler(nullptr);
    return taken;
}

// What the view's Copy command put on the clipboard, played into a white picture of the view's
// size.
standin::Image copied_picture(const HostedView& view, const ViewSize& size, const standin::ModalHandler& answer)
{
    // The steps depend on their order: the command must be enabled, the clipboard emptied, the
    // command fired with its dialog answered, and only then is the clipboard read. Each step that
    // fails has its own message, which tells a disabled command from one that copied nothing.
    if (!view.enabled(CopyEnabler))
        throw std::runtime_error("--copy: the view's Copy command is disabled");
    clear_clipboard();
    if (!fire_answered(view, CopyCommand, answer))
        throw std::runtime_error("--copy: the view takes no Copy command");
    const HENHMETAFILE metafile = standin::clipboard_metafile();
    if (metafile == nullptr)
        throw std::runtime_error("--copy: the view put no picture on the clipboard");
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC and not from the memory DC: a new memory DC holds a monochrome
    // bitmap, and one compatible with it would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width, size.height);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT rect{0, 0, size.width, size.height};
    // A new bitmap's contents are undefined and a metafile paints only what the view drew, so the
    // ground is filled first.
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const BOOL played = PlayEnhMetaFile(dc, metafile, &rect);
    // The bitmap is taken out of the DC before it is read and deleted, because GDI does not delete
    // a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteEnhMetaFile(metafile);
    const standin::Image image = standin::bitmap_image(bitmap);
    DeleteObject(bitmap);
    // Thrown only here, after the DC, the metafile and the bitmap have been freed.
    if (!played)
        throw std::runtime_error("--copy: the copied picture does not play");
    return image;
}

// The text the view's command put on the clipboard, the command enabled by `enabler` and the
// dialog it opens (if any) answered by `answer`; `option` and `disabled` say what was asked and
// why it may not be offered.
std::wstring copied_text(const HostedView& view, ULONG command, ULONG enabler, const std::string& option,
                         const std::string& disabled, const standin::ModalHandler& answer = {})
{
    if (!view.enabled(enabler))
        throw std::runtime_error(option + ": " + disabled);
    clear_clipboard();
    if (!fire_answered(view, command, answer))
        throw std::runtime_error(option + ": the view does not take the command");
    const std::optional<std::wstring> text = standin::clipboard_text();
    if (!text)
        throw std::runtime_error(option + ": the view put no text on the clipboard");
    return *text;
}

// The text the view's Copy Regression command put on the clipboard.
std::wstring copied_regression(const HostedView& view)
{
    // One message id is both the command and the question whether it is enabled, so it is passed
    // twice.
    const ULONG command = document_message_id(Tavrin::MessageIndex::CopyRegression);
    return copied_text(view, command, command, "--copy-regression",
                       "the view offers no regression to copy (it needs two loops or more, and none while only the "
                       "latest loops are shown)");
}

// A folder of its own under the system's temporary folder, removed with it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp writes the name it chose over the XXXXXX, so it needs a buffer it may change.
        // The name is unique, which keeps two runs at once out of each other's files.
        std::string pattern = (fs::temp_directory_path() / "kymora-render-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder for the printer");
        path_ = pattern;
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing, which a
        // destructor must not do; a folder that cannot be removed is left behind.
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The view printed through its Print command: each job's PDF and its pages' PNGs, the first
// job's as OUT.pdf and OUT-N.png, a later job's with "-jobK" after OUT. What was printed, one
// line a job.
std::vector<std::string> print_view(const HostedView& view, OutputFiles& files, const fs::path& pdf)
{
    if (!view.enabled(PrintEnabler))
        throw std::runtime_error("--print: the view's Print command is disabled");
    // Lives until the function returns, after each job's files have been read into memory.
    const TemporaryFolder printed;
    kymora::hostobjects::PrintService& service = kymora::hostobjects::print_service();
    // The printer writes into the temporary folder under fixed names; the names the user asked for
    // are made below, once it is known how many jobs and pages there are.
    service.set_output((printed.path() / "printout.pdf").wstring(), (printed.path() / "page").string(), PrinterDpi);
    const bool taken = view.fire(PrintCommand);
    const std::vector<kymora::hostobjects::PrintedJob> jobs = service.jobs();
    // Put back before the first throw that follows, so that the service does not keep pointing
    // into a folder about to be removed.
    service.set_output(L"", "", 600);
    if (!taken)
        throw std::runtime_error("--print: the view takes no Print command");
    if (jobs.empty())
        throw std::runtime_error("--print: the printer printed nothing");
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const kymora::hostobjects::PrintedJob& job = jobs[k];
        // The first job has no suffix and the second has "-job2", so out.pdf is followed by
        // out-job2.pdf.
        const std::string suffix = k == 0 ? "" : "-job" + std::to_string(k + 1);
        // Tested before the job's files are read, so that a job without pages fails with its
        // number and not as an unreadable file.
        if (job.pages <= 0 || !fs::exists(job.pdf))
            throw std::runtime_error("--print: the printer printed nothing of job " + std::to_string(k + 1));
        fs::path target = pdf;
        target.replace_filename(pdf.stem().string() + suffix + pdf.extension().string());
        const std::string document = file_bytes(job.pdf);
        files.write(target, [&](std::ostream& out) { out << document; });
        // The printer numbers its pages from 1, and so do the outputs: page 3 of the second job is
        // read from the job's own prefix with "-3.png" and written as out-job2-3.png beside
        // out.pdf.
        for (int page = 1; page <= job.pages; ++page) {
            const std::string image = file_bytes(job.pngPrefix + "-" + std::to_string(page) + ".png");
            fs::path picture = pdf;
            picture.replace_filename(pdf.stem().string() + suffix + "-" + std::to_string(page) + ".png");
            files.write(picture, [&](std::ostream& out) { out << image; });
        }
        // The title is quoted because it is text from outside the program that goes to the
        // terminal.
        lines.push_back(target.string() + " (" + std::to_string(job.pages) + " page(s): " + quoted_text(job.title) + ")");
    }
    return lines;
}

// The table's Export button with the save dialog answered: the file it wrote, through a
// folder of its own so that the target is replaced only when all is written. A message box
// the view shows is its report that it could not export.
std::string exported_table(const HostedView& view, const fs::path& target)
{
    const TemporaryFolder folder;
    // The view reads the kind of file from the text after the last "." of the name.
    const std::string name = target.filename().string();
    // Only the ending is kept: "loops.csv" becomes "table.csv", so the view picks the same kind of
    // file as for the real name, and a name without a dot becomes "table".
    const std::size_t dot = name.rfind('.');
    const fs::path path = folder.path() / ("table" + (dot == std::string::npos ? "" : name.substr(dot)));
    // Boxes and answers left from before are dropped, so that a box found after the click belongs
    // to this export.
    standin::clear_message_boxes();
    standin::clear_file_dialogs();
    // Set before the click, since the save dialog opens and is answered within it.
    standin::preset_save_file_name(path.wstring());
    const bool clicked = view.click(ExportButton);
    // An answer the view did not ask for is not left for a later dialog.
    standin::clear_file_dialogs();
    if (!clicked)
        throw std::runtime_error("--export: the view has no Export button");
    const std::vector<standin::MessageBoxRecord> boxes = standin::message_boxes();
    if (!boxes.empty()) {
        std::wstring text = boxes.back().text;
        const std::wstring shown = path.wstring();
        // The module's message names the temporary file it was given; the user's own path is put
        // in its place, so that the error speaks of the file asked for.
        if (const std::size_t at = text.find(shown); at != std::wstring::npos)
            text.replace(at, shown.size(), target.wstring());
        throw std::runtime_error("--export: " + utf8(text));
    }
    // Reached when no box was shown; a missing file is still a failure and not an empty export.
    if (!fs::exists(path))
        throw std::runtime_error("--export: the view wrote no file");
    return file_bytes(path);
}

// What the Loop View's controls would send for the options given, as macro calls.
std::vector<std::wstring> loop_view_calls(const Arguments& arguments, bool loop_view)
{
    // The calls are only collected here, before the analysis. render_main sends them once the view
    // is open, in the order they are added.
    std::vector<std::wstring> calls;
    for (const char* option : loop_view_options)
        if (arguments.has(option) && !loop_view)
            throw UsageError(std::string(option) + " applies to the Loop View (--view loop) only");
    if (arguments.has("--no-espvr"))
        calls.push_back(L"ShowESPVRegression(False)");
    if (arguments.has("--no-edpvr"))
        calls.push_back(L"ShowEDPVRegression(False)");
    if (const auto points = arguments.value("--es-points")) {
        if (*points != "per-beat" && *points != "tangent")
            throw UsageError("--es-points: give per-beat or tangent");
        calls.push_back(*points == "tangent" ? L"SetShowESPointsType(\"TangentFitESPoints\")"
                                             : L"SetShowESPointsType(\"PerBeatESPoints\")");
    }
    return calls;
}

// Loop N of --select, numbered from 1; none when not given.
std::optional<LONG> selected_loop(const Arguments& arguments, bool selects)
{
    if (arguments.has("--select") && !selects)
        throw UsageError("--select applies to the Loop View (--view loop) and the table (--view table) only");
    const std::optional<double> n = arguments.number("--select");
    // The option is there but its value gave no number, which is told apart from its absence.
    if (!n && arguments.has("--select"))
        throw UsageError("--select: give the loop's number");
    if (!n)
        return std::nullopt;
    // LONG has 32 bits, so the upper bound is tested before the cast; 2.5 is refused because its
    // cast gives 2. The number stays counted from 1 here, and render_main subtracts 1 for the
    // module.
    if (*n < 1 || *n > 2147483647.0 || *n != static_cast<double>(static_cast<LONG>(*n)))
        throw UsageError("--select: give the loop's number, a whole number from 1");
    return static_cast<LONG>(*n);
}

// The cuvette view's options: refused for another view.
void check_cuvette_options(const Arguments& arguments, bool cuvette_view)
{
    // Refused and not ignored, so that nobody takes a picture without the wells for one with them.
    for (const char* option : cuvette_view_options)
        if (arguments.has(option) && !cuvette_view)
            throw UsageError(std::string(option) + " applies to the cuvette calibration view (--view cuvette) only");
}

// The message boxes the module showed since the last look, as warnings.
void report_message_boxes(const std::string& path)
{
    for (const standin::MessageBoxRecord& box : standin::message_boxes())
        std::fprintf(stderr, "kymora render: %s: message: %s\n", path.c_str(),
                     said(utf8(box.caption), utf8(box.text)).c_str());
    // Emptied once printed, so that no box is reported twice.
    standin::clear_message_boxes();
}

// The volume channel of the module's document, which the cuvette view calibrates: a document
// that names none (a cuvette recording's, which has no beats to analyse) is told to take one.
LONG cuvette_volume_channel(ITavrinSettings& settings, const std::string& path)
{
    // Read as text, since a document without a volume channel gives no number here.
    const std::optional<double> channel = parse_number(setting_text(settings, SetupKind, 2));
    if (!channel)
        throw std::runtime_error("--view cuvette: " + path + " names no volume channel (setting 1.2) for its wells to "
                                 "calibrate: give the conductance channel with --volume N");
    return static_cast<LONG>(*channel);
}

// The view's Apply, clicked as a user clicks it: the module takes the fit as the cuvette
// calibration, or refuses it with an error box (or a question answered no), which fails the
// command with what the module said.
void apply_cuvette_fit(const HostedView& view, ITavrinSettings& settings)
{
    // A failed click means that the button cannot be used; the fit's text, which the view shows
    // beside it, goes into the message as the reason.
    if (!view.click(CuvetteApply))
        throw std::runtime_error("--apply: the view offers no Apply: its wells give no calibration (" +
                                 quoted_text(view.control_text(CuvetteFitText)) + ")");
    std::string said_by_module;
    bool stopped = false;
    // Takes every box since the last clear, so the caller must empty the list just before;
    // render_main does.
    for (const standin::MessageBoxRecord& box : standin::message_boxes()) {
        said_by_module += (said_by_module.empty() ? "" : "; ") + said(utf8(box.caption), utf8(box.text));
        // MB_ICONHAND marks an error. Other boxes are collected for the message but do not by
        // themselves fail the command.
        stopped = stopped || (box.type & MB_ICONMASK) == MB_ICONHAND;
    }
    // Both must hold. A question answered no shows no error icon, and it is then the applied flag
    // that tells the refusal. On success the boxes stay in the list for report_message_boxes to
    // print.
    if (!stopped && setting_text(settings, CuvetteKind, CuvetteAppliedId) == "true")
        return;
    // Their text is already in the exception.
    standin::clear_message_boxes();
    throw std::runtime_error("--apply: the module refused the Apply" +
                             (said_by_module.empty() ? std::string() : ": " + said_by_module));
}

// Whether the analysis found loop `loop`, numbered from 0.
bool has_loop(const ModuleDocument& module, LONG loop)
{
    // Any parameter would do: only the result matters, and S_OK means that the index is one of the
    // analysis' loops. The value itself is not used.
    double value = 0;
    return module.loop_data()->GetScaledParameter(loop, 1, &value) == S_OK;
}

// The picture `draw` makes in the analysed recording at --dpi, written to -o OUT.png.
int render_alone(const Arguments& arguments,
                 const std::function<standin::Image(const ModuleDocument& module, int dpi)>& draw)
{
    // Shared by the dialogs and the sampling panes, which need the analysed document but no hosted
    // view. The output name and the resolution are checked first, since the analysis that follows
    // is the slow part.
    const std::optional<fs::path> output = path_option(arguments, "--output");
    if (!output)
        throw UsageError("give the picture's file with -o OUT.png");
    const int dpi = view_dpi(arguments);
    const std::string& path = arguments.positional()[0];
    const ModuleAnalysis analysis = analyse_recording(arguments, "render");
    OutputFiles files;
    files.protect(path);
    // The resolution is set for the whole program, so both ways out, the picture made and the
    // exception passed on, put it back to 96.
    standin::set_monitor_dpi(static_cast<UINT>(dpi));
    standin::Image image;
    try {
        image = calling_module([&] { return draw(*analysis.module, dpi); });
    } catch (...) {
        standin::set_monitor_dpi(96);
        throw;
    }
    standin::set_monitor_dpi(96);
    // Written only after drawing has succeeded, and the name is printed after the commit, when the
    // file is in place.
    write_png(files, *output, image);
    files.commit();
    std::printf("%s\n", output->string().c_str());
    return 0;
}

// One of the module's dialogs opened in the analysed document and written as it shows.
int render_dialog(const Arguments& arguments, const std::string& name)
{
    // An unknown dialog name is reported before any option is held against it.
    check_dialog_name(name);
    // These options are read only where a view is drawn; a dialog would silently do nothing with
    // them.
    for (const char* option : {"--size", "--copy", "--copy-regression", "--print", "--export", "--select", "--wells",
                               "--apply", "--copy-table"})
        if (arguments.has(option))
            throw UsageError(std::string(option) + " applies to a view (--view) only");
    if (arguments.has("--channel") && name != "channel-calculation")
        throw UsageError("--channel names the parameter of --dialog channel-calculation only");
    if (arguments.has("--column") && name != "format-column")
        throw UsageError("--column names the column of --dialog format-column only");
    // The lambda may capture by reference because render_alone calls it before it returns. The
    // arguments are handed on for the options a dialog reads itself, --channel and --column.
    return render_alone(arguments, [&](const ModuleDocument& module, int dpi) {
        return draw_module_dialog(name, module, arguments, dpi);
    });
}

// The preview window or the host's sampling button alone, the host's sampler playing the
// recording when --sampling asks for it.
int render_sampling_pane(const Arguments& arguments, const std::string& name)
{
    for (const char* option : {"--size", "--copy", "--copy-regression", "--print", "--export", "--select", "--wells",
                               "--apply", "--copy-table", "--channel", "--column", "--workflow-type", "--set"})
        if (arguments.has(option))
            throw UsageError(std::string(option) + " does not apply to --pane " + name);
    // Parsed before the analysis, so that a bad value is told at once.
    const std::optional<long> sampling = sampling_request(arguments.value("--sampling"));
    return render_alone(arguments, [&](const ModuleDocument& module, int dpi) {
        // The sampler must be in place before either is drawn, since both show the state of the
        // host's sampling.
        give_sampler(module);
        return name == "preview" ? draw_preview_pane(module, sampling) : draw_sampling_control(module, dpi, sampling);
    });
}

// The step pane the request opened in the view; std::runtime_error when the view shows the
// step's pane empty (its dialog could not be made).
HWND open_step_pane(const HostedView& view, const WorkflowRequest& request)
{
    // Lets the view handle its waiting messages first, since the pane is looked up right after.
    run_host_loop();
    // The request must have both its type and its step, and the step must belong to the type.
    // render_main calls this only with a step given, after settle_pane_type has settled the type.
    const HWND pane = workflow_pane(view.window(), *pane_index(*request.type, *request.step));
    const HWND step_pane = pane != nullptr ? step_pane_of(pane) : nullptr;
    if (step_pane == nullptr)
        throw std::runtime_error("the " + std::string(pane_of_step(*request.step)) + " pane did not open");
    return step_pane;
}

// The step pane whole: a pane taller than the view's column of panes shows all of it in a view
// made as much taller, rather than under the view's bottom band.
standin::Image pane_picture(const HostedView& view, HWND step_pane)
{
    // Two levels up: the step pane sits in its workflow pane, and that one in the column.
    const HWND column = GetParent(GetParent(step_pane));
    RECT pane{};
    GetWindowRect(step_pane, &pane);
    RECT shown{};
    GetClientRect(column, &shown);
    // The column's lower edge is turned into screen coordinates, the ones GetWindowRect gives for
    // the pane; the two could not be compared otherwise.
    POINT bottom{0, shown.bottom};
    ClientToScreen(column, &bottom);
    if (pane.bottom > bottom.y) {
        RECT client{};
        GetClientRect(view.window(), &client);
        // The view grows by exactly what is hidden: a pane ending at 900 in a column ending at 860
        // makes it 40 pixels taller, its width unchanged.
        view.resize(client.right, client.bottom + static_cast<int>(pane.bottom - bottom.y));
        // The new size has to reach the panes before they are painted.
        run_host_loop();
    }
    // Paints the pane and its children at once, with their backgrounds, because the image is taken
    // straight from the window.
    RedrawWindow(step_pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    run_host_loop();
    return standin::window_image(step_pane);
}

int render_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const std::string& path = arguments.positional()[0];
    const auto view_name = arguments.value("--view");
    const auto dialog_name = arguments.value("--dialog");
    // A --pane beside --view opens that step inside the view; without --view the pane itself is
    // the picture.
    const bool pane_alone = !view_name && arguments.has("--pane");
    if (view_name && dialog_name)
        throw UsageError("give --view NAME or --dialog NAME, not both");
    const auto pane_name = arguments.value("--pane");
    // --dialog with --pane is left for the branch below, which refuses the pair.
    if (pane_alone && !dialog_name && is_sampling_pane(*pane_name))
        return render_sampling_pane(arguments, *pane_name);
    // Only render_sampling_pane reads --sampling, and that branch has been left by now.
    if (arguments.has("--sampling"))
        throw UsageError("--sampling applies to --pane preview and --pane sampling-control only");
    if (dialog_name) {
        for (const char* option : workflow_view_options)
            if (arguments.has(option))
                throw UsageError(std::string(option) + " applies to the Workflow view (--view workflow) only");
        return render_dialog(arguments, *dialog_name);
    }
    if (!view_name && !pane_alone)
        throw UsageError("name the view with --view NAME, the dialog with --dialog NAME or the step pane with --pane NAME");
    if (arguments.has("--channel"))
        throw UsageError("--channel names the parameter of --dialog channel-calculation only");
    // From here to the analysis the options that need no document are checked, the cheap failures
    // before the slow work.
    const std::optional<fs::path> output = path_option(arguments, "--output");
    if (!output)
        throw UsageError("give the picture's file with -o OUT.png");
    const std::optional<fs::path> copy = path_option(arguments, "--copy");
    const std::optional<fs::path> regression = path_option(arguments, "--copy-regression");
    const std::optional<fs::path> print = path_option(arguments, "--print");
    const std::optional<fs::path> wells_file = path_option(arguments, "--wells");
    const std::optional<fs::path> copy_table = path_option(arguments, "--copy-table");
    const int dpi = view_dpi(arguments);
    // The workflow's own options stay allowed here; the four refused would act on the whole view
    // and not on the pane.
    if (pane_alone)
        for (const char* option : {"--size", "--copy", "--copy-regression", "--print"})
            if (arguments.has(option))
                throw UsageError(std::string(option) + " applies to a view (--view) only");
    // Its type may still be open at this point. settle_pane_type completes it once the document
    // can be asked, which is why the request is not const.
    WorkflowRequest request = workflow_request(arguments);

    const std::optional<fs::path> exported = path_option(arguments, "--export");
    if (arguments.has("--column"))
        throw UsageError("--column names the column of --dialog format-column only");

    // An unknown view, or an option the view does not take, is told before the analysis runs.
    bool loop_view = false;
    // A pane alone is cut out of the Workflow view, so it counts as one from the start; the
    // callback changes this only when a view was named.
    bool workflow_view = pane_alone;
    bool table_view = false;
    bool cuvette_view = false;
    // Stays true for the views whose workflow mode is left alone, and turns false only when a
    // view's document keeps its workflow on.
    bool workflow_off = true;
    std::vector<std::wstring> calls;
    std::optional<LONG> selected;
    // The callback gets the document before the analysis runs and fills the variables above by
    // reference. Nothing below may read them before this call has returned.
    const ModuleAnalysis analysis = analyse_recording(arguments, "render", [&](const ModuleDocument& document) {
        if (view_name) {
            find_view_class(*view_name);  // an unknown name is told before the analysis
            loop_view = names_view(*view_name, Tavrin::MessageIndex::LoopView);
            workflow_view = names_view(*view_name, Tavrin::MessageIndex::WorkflowView);
            table_view = names_view(*view_name, Tavrin::MessageIndex::HemodynamicsTableView);
            cuvette_view = names_view(*view_name, Tavrin::MessageIndex::CuvetteCalibrationView);
        }
        calls = loop_view_calls(arguments, loop_view);
        check_cuvette_options(arguments, cuvette_view);
        selected = selected_loop(arguments, loop_view || table_view);
        if (exported && !table_view)
            throw UsageError("--export applies to the table (--view table) only");
        if (!workflow_view)
            for (const char* option : workflow_view_options)
                if (arguments.has(option))
                    throw UsageError(std::string(option) + " applies to the Workflow view (--view workflow) only");
        // The Loop View, the cuvette and the saline calibration are the views whose controls
        // depend on the workflow mode. The answer is kept because --apply needs the view's Apply
        // button.
        if (loop_view || cuvette_view || (view_name && names_view(*view_name, Tavrin::MessageIndex::SalineCalibrationView)))
            workflow_off = leave_workflow_mode_for_view(document, "--view " + *view_name, "render");
        if (workflow_view) {
            settle_pane_type(request, document);
            // The changes of --set go to analyse_recording as an argument of their own, so they
            // are left out of the copy that prepares the workflow.
            WorkflowRequest shown = request;
            shown.changes.clear();
            prepare_workflow(document, shown, "render");
        }
    }, request.changes, !(view_name && is_short_name_of(*view_name, Tavrin::MessageIndex::CuvetteCalibrationView)));
    // Given before the view is made, because the panes include the sampling step, which shows the
    // host's sampling button.
    if (workflow_view)
        give_sampler(*analysis.module);
    const ModuleDocument& module = *analysis.module;
    // At 192 dpi the Workflow view is 720x1440 by default and the others are 1600x1200.
    const ViewSize size =
        view_size(arguments, at_dpi(workflow_view ? workflow_default_size : ViewSize{}, dpi));
    // A pane alone opens the Workflow view, from which it is then taken.
    const ComPtr<IDocViewClass> view_class = find_view_class(view_name ? *view_name : "workflow");
    if (selected) {
        // Only the analysis tells how many loops there are, so this check cannot come earlier.
        if (!has_loop(module, *selected - 1))
            throw UsageError("--select: the analysis found no loop " + std::to_string(*selected));
        // The user's loop 3 is the module's loop 2. The call is added last, so the selection
        // follows the calls that show or hide relations.
        calls.push_back(L"SelectATavrin(" + std::to_wstring(*selected - 1) + L")");
    }
    // Set only for the cuvette view. The last step reads it without a test when --apply is given,
    // which is sound because check_cuvette_options refuses --apply for any other view.
    std::optional<LONG> cuvette_channel;
    if (cuvette_view) {
        // The calibration reads the wells, not the loops.
        calling_module([&] {
            const ComPtr<ITavrinSettings> settings = settings_of(module);
            cuvette_channel = cuvette_volume_channel(*settings.Get(), path);
            // Asked for only when wells are given. The file's conductances are in the unit the
            // view shows, and the scale goes to read_cuvette_wells together with the file.
            double scale = 1.0;
            if (wells_file && FAILED(settings->GetCuvetteConductanceScale(*cuvette_channel, &scale)))
                throw std::runtime_error("--wells: the module gives no unit of the volume channel's conductances");
            // Stored before the view is opened, so that it opens with these wells and their fit.
            if (wells_file)
                store_cuvette_wells(*settings.Get(), read_cuvette_wells(*wells_file, scale));
        });
    } else if (!workflow_view) {
        // If loop 0 does not exist there are none. That is no error by itself: the note goes to
        // standard error and the empty view is still drawn.
        if (!has_loop(module, 0)) {
            check_analysis_ran(analysis, path);
            std::fprintf(stderr, "kymora render: %s: no loops (%s): the view is empty; %s\n", path.c_str(),
                         analysis.end_diastole.c_str(), analysis.no_beats_advice.c_str());
        }
        for (const std::string& warning : read_analysis_tables(module, {}).relations.warnings)
            std::fprintf(stderr, "kymora render: warning: %s\n", warning.c_str());
    }
    // Of the views, only the cuvette calibration is given an answer here: its Copy asks for graph
    // or table, and this one picks the graph.
    const standin::ModalHandler copy_answer = copy_choice(cuvette_view ? std::optional<int>(CopyGraphChoice) : std::nullopt);

    OutputFiles files;
    files.protect(path);
    std::vector<std::string> written;
    calling_module([&] {
        // The view exists only inside this call, so it is closed before the outputs are committed.
        // The document's title is the file name without its folder.
        const HostedView view(*view_class.Get(), module, wide_path(path, "the file").filename().wstring(),
                              size.width, size.height, dpi);
        // The smallest size is known only once the view exists, hence a usage error this late;
        // nothing has been written by then.
        if (const SIZE least = view.minimum_size(); size.width < least.cx || size.height < least.cy)
            throw UsageError("--size: the view is at least " + std::to_string(least.cx) + "x" +
                             std::to_string(least.cy) + " pixels");
        // The view's controls' commands, as a user works them in the open view.
        for (const std::wstring& call : calls)
            send_call(module.document(), call);
        const HWND step_pane = request.step ? open_step_pane(view, request) : nullptr;
        // With a step, open_step_pane has already run the loop; without one the panes need it here
        // before they are painted.
        if (workflow_view && !request.step)
            run_host_loop();
        // Boxes shown while the view opened are dropped, so that those apply_cuvette_fit reads
        // come from its own click.
        standin::clear_message_boxes();
        if (arguments.has("--apply") && !workflow_off)
            throw std::runtime_error("--apply: the view offers no Apply while the document's workflow is on: its "
                                     "cuvette step applies the line (kymora workflow FILE with pane cuvette)");
        // Done before the picture, the copies and the printout, so that they all show the view
        // after the calibration.
        if (arguments.has("--apply"))
            apply_cuvette_fit(view, *settings_of(module).Get());
        report_message_boxes(path);
        // A pane alone always has a step, since --pane is what asked for it, so step_pane is not
        // null in that branch.
        write_png(files, *output, pane_alone ? pane_picture(view, step_pane) : view.paint());
        written.push_back(output->string());
        // The list is printed as it stands at the end, so it may hold a line of text among the
        // file names.
        if (cuvette_view)
            written.push_back("fit: " + quoted_text(view.control_text(CuvetteFitText)));

        for (std::wstring warning : view.warnings()) {
            // A warning of several lines becomes one, so that each stays on a line of its own.
            std::replace(warning.begin(), warning.end(), L'\n', L' ');
            std::fprintf(stderr, "kymora render: %s: warning: %s\n", path.c_str(), quoted_text(warning).c_str());
        }
        if (copy && table_view) {
            // The table copies text where the other views copy a picture. The byte-order mark is
            // added to this text only; the cuvette table and the regression are written without
            // one.
            const std::string text =
                "\xEF\xBB\xBF" +
                utf8(copied_text(view, CopyCommand, CopyEnabler, "--copy", "the view's Copy command is disabled"));
            files.write(*copy, [&](std::ostream& out) { out << text; });
            written.push_back(copy->string());
        } else if (copy) {
            write_png(files, *copy, copied_picture(view, size, copy_answer));
            written.push_back(copy->string());
        }
        // Fires Copy a second time when --copy was given too, now answered with the table.
        // copied_text empties the clipboard first, so the graph copied before cannot be mistaken
        // for it.
        if (copy_table) {
            const std::string text = utf8(copied_text(view, CopyCommand, CopyEnabler, "--copy-table",
                                                      "the view's Copy command is disabled", copy_choice(CopyTableChoice)));
            files.write(*copy_table, [&](std::ostream& out) { out << text; });
            written.push_back(copy_table->string());
        }
        if (exported) {
            // The export's bytes are already read back when the target is written, so a failed
            // export never touches the target.
            const std::string bytes = exported_table(view, *exported);
            files.write(*exported, [&](std::ostream& out) { out << bytes; });
            written.push_back(exported->string());
        }
        if (regression) {
            const std::string text = utf8(copied_regression(view));
            files.write(*regression, [&](std::ostream& out) { out << text; });
            written.push_back(regression->string());
        }
        if (print)
            for (const std::string& job : print_view(view, files, *print))
                written.push_back(job);
    });
    // Nothing above has thrown, so every output is complete; the names are printed only after this
    // has succeeded.
    files.commit();
    for (const std::string& file : written)
        std::printf("%s\n", file.c_str());
    // Printed last, after the list of files, from the recording the module's document holds.
    if (arguments.has("--apply"))
        print_calibrated_channel(module.recording(), "volume", *cuvette_channel);
    return 0;
}

}  // namespace

const Command render_command{"render", "render FILE --view NAME -o OUT.png",
                             "draw one of the module's views of the analysis to PNG", render_options, render_help, render_main};

}  // namespace app
