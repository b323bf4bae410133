#include "examples/gallery/gallery_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "examples/gallery/pages.h"

namespace gallery {
namespace {

constexpr unsigned LowestDpi = 48;
constexpr unsigned HighestDpi = 480;

void Usage(std::ostream& out)
{
    out << "usage: gallery [-o DIR] [--dpi N] [PAGE]...\n"
           "Draws the gallery's pages into DIR/PAGE.png, every page when none is named, and\n"
           "lists them in DIR/index.md. A page of controls is drawn twice: with visual styles\n"
           "off (PAGE.png) and with the test theme (PAGE-themed.png).\n\n"
           "Pages:\n";
    for (const Page& page : Pages()) out << "  " << page.name << "  " << page.title << "\n";
    out << "\nOptions:\n"
           "  -o DIR    the folder to write into, made when missing (gallery/ unless given)\n"
           "  --dpi N   the monitor's DPI while drawing, "
        << LowestDpi << " to " << HighestDpi
        << " (96 unless given)\n"
           "  --help    this text\n\n"
           "Exit status: 0 done, 1 a page could not be drawn or the folder or a file could not be\n"
           "written, 2 a usage error.\n";
}

int UsageError(std::ostream& err, const std::string& message)
{
    err << "gallery: " << message << "\n(gallery --help tells the usage)\n";
    return 2;
}

}  // namespace

int RunGallery(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    PageOptions options;
    std::filesystem::path& folder = options.folder;
    std::vector<const Page*> chosen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            Usage(out);
            return 0;
        }
        if (argument == "-o" || argument == "--dpi") {
            if (i + 1 == arguments.size()) return UsageError(err, argument + " needs a value");
            const std::string& value = arguments[++i];
            if (argument == "-o") {
                folder = value;
                continue;
            }
            unsigned dpi = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), dpi);
            if (error != std::errc() || end != value.data() + value.size() || dpi < LowestDpi ||
                dpi > HighestDpi)
                return UsageError(err,
                                  "--dpi takes a whole number from 48 to 480, not '" + value + "'");
            options.dpi = dpi;
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            return UsageError(err, "unknown option '" + argument + "'");
        const auto page = std::find_if(Pages().begin(), Pages().end(),
                                       [&](const Page& p) { return p.name == argument; });
        if (page == Pages().end()) return UsageError(err, "no page named '" + argument + "'");
        if (std::find(chosen.begin(), chosen.end(), &*page) == chosen.end())
            chosen.push_back(&*page);
    }
    if (chosen.empty())
        for (const Page& page : Pages()) chosen.push_back(&page);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        err << "gallery: cannot make the folder " << folder.string() << ": "
            << (error ? error.message() : "a file of that name is there") << "\n";
        return 1;
    }
    std::ofstream index(folder / "index.md", std::ios::trunc);
    index << "# Gallery\n\nDrawn at " << options.dpi << " DPI.\n\n";
    for (const Page* page : chosen) {
        for (const bool themed : {false, true}) {
            if (themed && !page->themes) continue;
            const std::string name = page->name + (themed ? "-themed" : "");
            const std::filesystem::path file = folder / (name + ".png");
            PageOptions drawn = options;
            drawn.themed = themed;
            standin::Image image;
            try {
                image = page->draw(drawn);
            } catch (const std::exception& e) {
                err << "gallery: " << name << ": " << e.what() << "\n";
                return 1;
            }
            if (!standin::save_png(image, file.string())) {
                err << "gallery: cannot write " << file.string() << "\n";
                return 1;
            }
            index << "- [" << name << "](" << name << ".png): " << page->title
                  << (themed ? ", with the test theme" : "") << " (" << image.width << " × "
                  << image.height << ")\n";
            out << "gallery: wrote " << file.string() << "\n";
        }
    }
    if (!index.flush()) {
        err << "gallery: cannot write " << (folder / "index.md").string() << "\n";
        return 1;
    }
    out << "gallery: listed " << chosen.size() << (chosen.size() == 1 ? " page" : " pages")
        << " in " << (folder / "index.md").string() << "\n";
    return 0;
}

}  // namespace gallery
