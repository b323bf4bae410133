#pragma once

#include "app/arguments.h"
#include "kymora/recording_file.h"

#include <string>

namespace app {

// The option of every command that reads a recording: the sampling rate of a file without a
// time column.
inline constexpr OptionSpec rate_option{"--rate", "", true};
inline constexpr const char* rate_option_help =
    "  --rate HZ               sampling rate of a file without a time column (its records\n"
    "                          then start at 0 s)\n";

struct RecordingInput {
    kymora::Document document;
    kymora::RecordingReadReport report;
};

// Reads the recording at `path` with the --rate the command line gives, showing progress. A
// --rate that is no positive number, or one given for a file that has a time column, is a
// UsageError; a refused file throws kymora::RecordingError.
RecordingInput read_recording_input(const Arguments& arguments, const std::string& path);

}  // namespace app
