/*
 * Runs the menu, run-command and analyze commands through kymora and checks them by exit status
 * and by the text and files they leave. Output is cut into lines and then into words, so the menu
 * checks do not depend on column widths, while run-command is checked by searching its output for
 * fragments. The statuses asserted here are 0 for success, 1 for an item that is disabled and 2
 * for a usage error. The online analysis is checked against an offline run of the same example,
 * both writing under one temporary folder that is removed after the comparison.
 */
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// A newline at the end of the text adds no empty last line, so the size is the number of printed
// lines; an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at any run of blanks, so padding between columns yields no empty words, but a path that
// has blanks in it becomes several words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::stringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

const std::string example = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();

// The rows as the module builds them: kind, path, the id given (a bare index below 0x10000, else
// a whole message id), item number, image and style; a path is compared up to its first blank.
TEST(MenuCommand, ListsTheModulesMenuTreeInItsOrder)
{
    const Outcome menu = kymora({"menu"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    const std::vector<std::string> lines = Lines(menu.out);
    ASSERT_EQ(lines.size(), 27u) << menu.out;
    struct Row {
        std::size_t row;
        const char* kind;
        const char* path;
        const char* given;  // the low word of the given id, and whether it was bare
        bool bare;
        const char* item;
        const char* image;
        const char* style;
    };
    // A sample of the rows, picked by number; the others are covered only by the line count and
    // the separator count.
    const Row rows[] = {
        {1, "root", "Tavrin", "-", false, "-", "-", "-"},
        {2, "submenu", "Tavrin^EXTENSION|", "-", false, "2010", "-", "-"},
        {3, "command", "Tavrin|Workflow", "001F", true, "2160", "-", "-"},
        {8, "image", "Tavrin^EXTENSION|TavrinPlots^VIEWS", "0016", true, "2150", "120", "520"},
        {12, "image", "Tavrin^EXTENSION|TarvinCuvette^CALIBRATIONS", "001C", true, "140", "116", "2"},
        {20, "command", "Tavrin|Online", "0013", false, "2080", "-", "-"},
        {24, "image", "Tavrin|Analyze^ANALYZE", "0015", false, "2060", "112", "10"},
        {26, "command", "Tavrin|Workflow", "0020", false, "2170", "-", "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        const std::vector<std::string> w = Words(lines[row.row]);
        // Row number, kind and one word of path in front, and five columns behind, make eight
        // words at the least.
        ASSERT_GE(w.size(), 8u);
        EXPECT_EQ(w[0], std::to_string(row.row));
        EXPECT_EQ(w[1], row.kind);
        EXPECT_EQ(w[2], row.path);
        // The last five columns are counted from the end, because a path with blanks shifts them:
        // "Tavrin|Online Mode^ONLINE" takes two words, yet the style is still the last word.
        const std::size_t n = w.size();
        if (std::string(row.given) == "-") {
            EXPECT_EQ(w[n - 5], "-");
        } else {
            const std::string given = w[n - 5];
            const std::string message = w[n - 4];
            // An id is printed as 0x and eight digits. In 0x0000001F the four characters from 2
            // are "0000", which marks it as bare, and those from 6 are the low word "001F".
            EXPECT_EQ(given.substr(6), row.given);
            EXPECT_EQ(given.substr(2, 4) == "0000", row.bare) << given;
            EXPECT_EQ(message.substr(6), row.given);
            // The low word must be the same in both ids, but the message id must have a high word
            // even where the given id had none.
            EXPECT_NE(message.substr(2, 4), "0000") << "the host resolves a bare index to the document's message";
        }
        EXPECT_EQ(w[n - 3], row.item);
        EXPECT_EQ(w[n - 2], row.image);
        EXPECT_EQ(w[n - 1], row.style);
    }
    std::size_t separators = 0;
    // Each comparison adds 1 or 0; counting starts at 1 to leave out the line that is not a row.
    for (std::size_t i = 1; i < lines.size(); ++i) separators += Words(lines[i])[1] == "separator";
    EXPECT_EQ(separators, 7u);
}

TEST(RunCommand, FiresAnEnabledItemAndPrintsWhatChanged)
{
    const Outcome online = kymora({"run-command", example, "Tavrin|Online Mode^ONLINE"});
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_NE(online.out.find("setting  1.35: false -> true"), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("setting  1.60: 0 0 -> 2147483647 2147483647"), std::string::npos) << online.out;
    // The menu item sends its macro (260) to the document, which takes it.
    EXPECT_NE(online.out.find("message  0x"), std::string::npos);

    // The counterpart of the first command: this one has to send a message while reporting no
    // setting line at all.
    const Outcome view = kymora({"run-command", example, "Tavrin^EXTENSION|TavrinA^VIEWS"});
    ASSERT_EQ(view.status, 0) << view.err;
    EXPECT_NE(view.out.find("message  0x80010000 0x00000004"), std::string::npos) << view.out;
    EXPECT_EQ(view.out.find("setting"), std::string::npos) << "opening a view changes no setting";
}

TEST(RunCommand, ADisabledItemFailsAndAnUnknownPathIsAUsageError)
{
    // The path exists, so this is a failure of the command (1) and not of its usage (2); no
    // setting may be reported as changed either.
    const Outcome cleared = kymora({"run-command", example, "Tavrin|Clear Analysis^ANALYZE"});
    EXPECT_EQ(cleared.status, 1);
    EXPECT_NE(cleared.err.find("is disabled"), std::string::npos) << cleared.err;
    EXPECT_EQ(cleared.out.find("setting"), std::string::npos);

    const Outcome unknown = kymora({"run-command", example, "Tavrin|Nowhere"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no command item has the path"), std::string::npos) << unknown.err;
    EXPECT_EQ(kymora({"run-command", example, "Tavrin|-"}).status, 2) << "a separator fires nothing";
}

// Binary mode keeps line endings as they are, so comparing two results compares the files byte for
// byte. A file that cannot be opened reads as an empty string.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sampled block by block, the loops are those of the offline run, to the last digit.
TEST(AnalyzeOnline, WritesTheLoopsOfTheOfflineRun)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("analyze_online_" + std::to_string(::getpid()));
    const Outcome offline = kymora({"analyze", example, "-o", (folder / "offline").string()});
    // Both runs must succeed before their files are compared.
    ASSERT_EQ(offline.status, 0) << offline.err;
    const Outcome online = kymora({"analyze", example, "-o", (folder / "online").string(), "--online", "64"});
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_EQ(Contents(folder / "online" / "loops.csv"), Contents(folder / "offline" / "loops.csv"));
    // The expression online reads as far as the host has sampled; the rest is the same.
    const auto withoutExpression = [](std::string text) {
        // Erases from the marker up to the newline, which stays: "a\n# expression: x\nb" becomes
        // "a\n\nb". Both texts keep an empty line there, so the lines after it still match up. A
        // text without the marker comes back unchanged.
        const std::size_t at = text.find("# expression:");
        return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(withoutExpression(Contents(folder / "online" / "relations.csv")),
              withoutExpression(Contents(folder / "offline" / "relations.csv")));
    // Reached only when both runs succeeded, since a failed ASSERT leaves the test earlier and the
    // folder stays behind.
    std::filesystem::remove_all(folder);

    // Usage errors: a block size that is not a whole number, and --online given together with
    // --from.
    EXPECT_EQ(kymora({"analyze", example, "-o", folder.string(), "--online", "2.5"}).status, 2);
    EXPECT_EQ(kymora({"analyze", example, "-o", folder.string(), "--online", "64", "--from", "1"}).status, 2);
}

}  // namespace
}  // namespace app
