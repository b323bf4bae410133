#include "app/recording_input.h"

#include "app/progress.h"
#include "app/usage_error.h"

namespace app {

RecordingInput read_recording_input(const Arguments& arguments, const std::string& path)
{
    kymora::RecordingReadOptions options;
    options.rate = arguments.number(rate_option.name);
    if (options.rate && !(*options.rate > 0.0))
        throw UsageError("--rate needs a positive number of samples per second");
    RecordingInput input;
    {
        Progress progress("reading " + path);
        input.document = kymora::read_recording(path, options, &input.report);
    }
    if (options.rate && input.report.time_column)
        throw UsageError("--rate is for a file without a time column; " + path + " has one (column "
            + std::to_string(*input.report.time_column + 1) + ")");
    return input;
}

}  // namespace app
