#pragma once

#include "app/arguments.h"

#include <span>
#include <string>
#include <string_view>

namespace app {

// A subcommand of `kymora`: what the usage lists, the options it takes, its help text and the
// work. `run` returns the exit status; it throws UsageError for a command line that names no
// valid work and any other exception for work that failed.
struct Command {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    std::span<const OptionSpec> options;
    std::string (*help)();
    int (*run)(const Arguments& arguments);
};

extern const Command info_command;
extern const Command simulate_command;
extern const Command convert_command;
extern const Command calc_command;
extern const Command analyze_command;
extern const Command storage_dump_command;
extern const Command modules_command;
extern const Command macro_command;
extern const Command settings_command;
extern const Command calibrate_command;
extern const Command menu_command;
extern const Command run_command;
extern const Command render_command;
extern const Command selftest_command;
extern const Command workflow_command;

}  // namespace app
