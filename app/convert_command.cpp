#include "app/command.h"

#include "app/progress.h"
#include "app/usage_error.h"
#include "kymora/recording_file.h"

namespace app {

namespace {

constexpr OptionSpec options[] = {{"--delimiter", "-d", true}};

std::string help()
{
    return "usage: kymora convert --delimiter comma|tab|semicolon INPUT OUTPUT\n"
           "\n"
           "Reads the recording INPUT (any delimiter) and writes it to OUTPUT with the one\n"
           "given; the samples are kept bit for bit. OUTPUT may be INPUT: it is replaced only\n"
           "once the new file is complete.\n"
           "\n"
           "options:\n"
           "  -d, --delimiter D           comma, tab or semicolon (required)\n";
}

kymora::Delimiter delimiter(const std::string& name)
{
    if (name == "comma")
        return kymora::Delimiter::comma;
    if (name == "tab")
        return kymora::Delimiter::tab;
    if (name == "semicolon")
        return kymora::Delimiter::semicolon;
    throw UsageError("--delimiter is comma, tab or semicolon, not '" + name + "'");
}

int run(const Arguments& arguments)
{
    const auto name = arguments.value("--delimiter");
    if (!name)
        throw UsageError("give the delimiter to write with --delimiter");
    const kymora::Delimiter to = delimiter(*name);
    if (arguments.positional().size() != 2)
        throw UsageError("give the INPUT and OUTPUT recordings");
    const std::string& input = arguments.positional()[0];
    const std::string& output = arguments.positional()[1];
    Progress progress("converting " + input);
    kymora::write_recording(kymora::read_recording(input), output, to);
    return 0;
}

}  // namespace

const Command convert_command{
    "convert", "convert -d D INPUT OUTPUT", "rewrite a recording with another delimiter", options, help, run};

}  // namespace app
