#include "examples/gallery/pages.h"

#include "kymora/hostobjects/module_library.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gallery {
namespace {

namespace fs = std::filesystem;

// Runs kymora (beside the module the program would load) with the words; its output and
// messages are dropped. std::runtime_error when it cannot run or fails.
void RunKymora(std::vector<std::string> words)
{
    const fs::path program = kymora::hostobjects::module_beside_program().parent_path() / "kymora";
    words.insert(words.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("kymora " + words[1] + " could not draw the page");
}

}  // namespace

standin::Image DpdtViewPage(const PageOptions& options)
{
    const fs::path folder = fs::temp_directory_path() / ("gallery-dpdt-view-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string picture = (folder / "dpdt.png").string();
    const auto scaled = [&](int pixels) { return std::to_string(pixels * static_cast<int>(options.dpi) / 96); };
    RunKymora({"render", (fs::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string(), "--view", "dpdt",
               "-o", picture, "--size", scaled(800) + "x" + scaled(600), "--dpi", std::to_string(options.dpi)});
    standin::Image image;
    standin::load_png(picture, image);
    fs::remove_all(folder);
    return image;
}

}  // namespace gallery
