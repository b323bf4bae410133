/*
 * Picks the subcommand named by the first word, runs it with the remaining words and turns the
 * outcome into an exit status. The commands table feeds both the usage text and the lookup, so a
 * command has to stand in it to be listed or run. Exceptions derived from std::exception end in
 * run as a message on standard error.
 */
#include "app/command_line.h"

#include "app/command.h"
#include "app/standard_output.h"
#include "app/usage_error.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace app {

namespace {

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// The usage lists the commands in this order.
const Command* const commands[] = {&info_command,         &simulate_command,  &convert_command,
                                   &calc_command,         &analyze_command,   &render_command,
                                   &calibrate_command,
                                   &settings_command,     &storage_dump_command, &modules_command,
                                   &macro_command,        &menu_command,      &run_command,
                                   &selftest_command,     &workflow_command};

std::string usage()
{
    std::string text =
        "usage: kymora <command> [options]\n"
        "\n"
        "The command-line host of the Tavrin pressure-volume loop analysis module.\n"
        "\n"
        "commands:\n";
    for (const Command* command : commands) {
        std::string line = "  " + std::string(command->synopsis);
        // Summaries start at column 32, or two spaces after a longer synopsis: 25 characters plus
        // the indent make 27 and are padded to 32, while 35 make 37 and are padded to 39.
        line.resize(std::max<std::size_t>(line.size() + 2, 32), ' ');
        text += line + std::string(command->summary) + "\n";
    }
    text += "  help                          show this text\n"
            "\n"
            "'kymora <command> --help' describes a command. Exit status: 0 done, 1 the work failed\n"
            "(a file that cannot be read or written), 2 a usage error.\n";
    return text;
}

const Command* find_command(const std::string& name)
{
    for (const Command* command : commands)
        if (command->name == name)
            return command;
    return nullptr;
}

int run(const Command& command, const std::vector<std::string>& words)
{
    const std::string name(command.name);
    // Handlers are tried in order, so the one for UsageError stays ahead of the broader one; a
    // usage error then gives 2 and not 1.
    try {
        const Arguments arguments = Arguments::parse(words, command.options);
        // Help is answered before the command runs, so checks made inside it, such as convert's
        // for INPUT and OUTPUT, do not get in the way.
        if (arguments.help()) {
            std::fputs(command.help().c_str(), stdout);
            return 0;
        }
        return command.run(arguments);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "kymora %s: %s\nTry 'kymora %s --help'.\n", name.c_str(), e.what(), name.c_str());
        return exit_usage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kymora %s: %s\n", name.c_str(), e.what());
        return exit_failed;
    }
}

int dispatch(const std::vector<std::string>& words)
{
    // Without words the usage is an error message: standard error and status 2. When asked for,
    // the same text goes to standard output with status 0.
    if (words.empty()) {
        std::fputs(usage().c_str(), stderr);
        return exit_usage;
    }
    const std::string& name = words[0];
    if (name == "help" || name == "--help" || name == "-h") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    const Command* command = find_command(name);
    if (!command) {
        std::fprintf(stderr, "kymora: unknown command '%s'\n\n%s", name.c_str(), usage().c_str());
        return exit_usage;
    }
    return run(*command, {words.begin() + 1, words.end()});
}

}  // namespace

int run_command_line(const std::vector<std::string>& words)
{
    // Brackets the whole dispatch, help and usage included. The closing call receives the status
    // and decides the one returned.
    begin_standard_output();
    const int status = dispatch(words);
    // dispatch returns just a status, so the command is looked up again for its name; no words,
    // "help" or an unknown command leave the name empty.
    const Command* command = words.empty() ? nullptr : find_command(words[0]);
    return end_standard_output(command ? std::string(command->name) : std::string(), status);
}

}  // namespace app
