/*
 * Rewrites a recording with another delimiter. convert_main checks the delimiter and the two file
 * names first, then reads INPUT, and opens OUTPUT last, so a wrong command line is refused before
 * a file is touched. Errors leave as exceptions, which the caller turns into the exit status.
 */
#include "app/command.h"

#include "app/output_files.h"
#include "app/progress.h"
#include "app/recording_input.h"
#include "app/usage_error.h"
#include "kymora/message_text.h"

namespace app {

namespace {

// The rate option is not looked at in convert_main; read_recording_input receives the arguments
// whole.
constexpr OptionSpec convert_options[] = {{"--delimiter", "-d", true}, rate_option};

std::string convert_help()
{
    return std::string("usage: kymora convert --delimiter comma|tab|semicolon INPUT OUTPUT\n"
           "\n"
           "Reads the recording INPUT (any delimiter and encoding) and writes it to OUTPUT with\n"
           "the delimiter given, in UTF-8, with a time column; the samples are kept bit for bit.\n"
           "A delimiter that a channel's heading holds is refused (docs/recording-format.md).\n"
           "The lines an export holds before its header (a device's banner) are kept, as\n"
           "comments before the header.\n"
           "OUTPUT may be INPUT: it is replaced, keeping its permissions, only once the new\n"
           "file is complete. An OUTPUT that is not a regular file is refused.\n"
           "\n"
           "options:\n"
           "  -d, --delimiter D       comma, tab or semicolon (required)\n") + rate_option_help;
}

kymora::Delimiter delimiter(const std::string& name)
{
    if (name == "comma")
        return kymora::Delimiter::comma;
    if (name == "tab")
        return kymora::Delimiter::tab;
    if (name == "semicolon")
        return kymora::Delimiter::semicolon;
    // The name is echoed escaped, so control characters in it do not reach the terminal raw.
    throw UsageError("--delimiter is comma, tab or semicolon, not '" + kymora::escaped(name) + "'");
}

int convert_main(const Arguments& arguments)
{
    const auto name = arguments.value("--delimiter");
    if (!name)
        throw UsageError("give the delimiter to write with --delimiter");
    const kymora::Delimiter to = delimiter(*name);
    if (arguments.positional().size() != 2)
        throw UsageError("give the INPUT and OUTPUT recordings");
    const std::string& input = arguments.positional()[0];
    const std::string& output = arguments.positional()[1];
    // Reading comes before the output is opened, which OUTPUT needs to be able to name the same
    // file as INPUT.
    const RecordingInput read = read_recording_input(arguments, input);
    // A named object, so that it lives through the writing below; a temporary would end with this
    // statement.
    Progress progress("writing " + output);
    write_output_file(output, [&](std::ostream& out) {
        // The skipped lines go out ahead of the recording, so they stand before the header:
        // "Device A" becomes "# Device A".
        for (const std::string& line : read.report.skipped_lines)
            out << "# " << line << '\n';
        kymora::write_recording(read.document, out, to);
    });
    // Reached when neither reading nor writing threw.
    return 0;
}

}  // namespace

const Command convert_command{
    "convert", "convert -d D INPUT OUTPUT", "rewrite a recording with another delimiter", convert_options, convert_help, convert_main};

}  // namespace app
