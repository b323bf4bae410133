#include "app/recording_input.h"

#include "app/available_memory.h"
#include "app/progress.h"
#include "app/usage_error.h"
#include "kymora/documentfile/document_file.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace app {

RecordingInput read_recording_input(const Arguments& arguments, const std::string& path)
{
    kymora::RecordingReadOptions options;
    options.rate = arguments.number(rate_option.name);
    if (options.rate && !(*options.rate > 0.0))
        throw UsageError("--rate needs a positive number of samples per second");
    if (kymora::is_document_file(path))
        throw std::runtime_error(path + " is a document file, which kymora analyze, render and settings "
                                        "open; this command reads a recording");
    RecordingInput input;
    {
        Progress progress("reading " + path);
        // The host parses a large file on every core while memory is no constraint: the pieces
        // keep their rows' times until they are joined, 8 bytes a row beside the samples' 8. The
        // module's own work stays on this thread.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        const bool ample = !error && available_memory() / 2 > size;
        input.document = kymora::read_recording_in_pieces(path, options, &input.report,
            ample ? std::max(1u, std::thread::hardware_concurrency()) : 1u);
    }
    if (options.rate && input.report.time_column)
        throw UsageError("--rate is for a file without a time column; " + path + " has one (column "
            + std::to_string(*input.report.time_column + 1) + ")");
    return input;
}

}  // namespace app
