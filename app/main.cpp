#include <cstdio>
#include <cstring>

namespace {

constexpr const char* usage =
    "usage: kymora <command> [options]\n"
    "\n"
    "The command-line host of the Tavrin pressure-volume loop analysis module.\n"
    "\n"
    "commands:\n"
    "  help        show this text\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 ||
        std::strcmp(argv[1], "-h") == 0) {
        std::fputs(usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "kymora: unknown command '%s'\n\n%s", argv[1], usage);
    return 2;
}
