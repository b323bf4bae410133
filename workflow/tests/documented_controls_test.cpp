// docs/workflow.md lists, pane by pane, every control a walk can name: its number, kind and
// label. The list is checked against the panes' templates (resources/*.dlg, found by their
// numbers in resources/module_resources.txt): a number the list gives must be a control of the
// pane's template, of the kind it says, and every control a user can work (buttons, check
// boxes, edits, combo boxes, lists) with a number of its own must be listed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace workflow_tests {
namespace {

const std::filesystem::path Source = TAVRIN_SOURCE_DIR;

using Controls = std::map<int, std::string>;  // number, kind

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The kind a walk's list calls a template's control; empty for one a user cannot work.
std::string KindOf(const std::string& windowClass, const std::string& style)
{
    if (windowClass == "Edit") return "edit";
    if (windowClass == "ComboBox") return "combo box";
    if (windowClass == "SysListView32" || windowClass == "ListBox") return "list";
    if (windowClass != "Button" || style.find("BS_GROUPBOX") != std::string::npos) return "";
    if (style.find("CHECKBOX") != std::string::npos) return "check box";
    if (style.find("RADIOBUTTON") != std::string::npos) return "radio button";
    return "button";
}

// The controls of a dialog script with a number of their own (not -1 or 0), by number.
Controls TemplateControls(int dialog)
{
    std::string script;
    const std::regex entry("DIALOG (\\d+) (\\S+\\.dlg)");
    for (const std::string& line : Lines(Source / "resources" / "module_resources.txt")) {
        std::smatch parts;
        if (std::regex_match(line, parts, entry) && std::stoi(parts[1]) == dialog) script = parts[2];
    }
    EXPECT_FALSE(script.empty()) << "no template " << dialog;
    Controls controls;
    const std::regex control(R"re(CONTROL "(?:[^"]|"")*", *(-?\d+), *"([^"]+)", *([^,]+),.*)re");
    for (const std::string& line : Lines(Source / "resources" / script)) {
        std::smatch parts;
        if (!std::regex_match(line, parts, control)) continue;
        const int number = std::stoi(parts[1]);
        const std::string kind = KindOf(parts[2], parts[3]);
        if (number > 0 && !kind.empty()) controls[number] = kind;
    }
    return controls;
}

struct DocumentedPane {
    std::string name;
    std::vector<int> templates;
    Controls listed;
};

// The panes of docs/workflow.md's list: "### NAME (template N)" or "(templates N, M)", then
// its table's rows "| NUMBER | KIND | LABEL |".
std::vector<DocumentedPane> DocumentedPanes()
{
    std::vector<DocumentedPane> panes;
    const std::regex heading(R"re(### (\S+) \(templates? ([\d, ]+)\))re");
    const std::regex row(R"re(\| (\d+) \| ([a-z ]+) \| .+ \|)re");
    for (const std::string& line : Lines(Source / "docs" / "workflow.md")) {
        std::smatch parts;
        if (std::regex_match(line, parts, heading)) {
            DocumentedPane pane{parts[1], {}, {}};
            std::istringstream numbers(parts[2]);
            for (std::string number; std::getline(numbers, number, ',');) pane.templates.push_back(std::stoi(number));
            panes.push_back(pane);
        } else if (!panes.empty() && std::regex_match(line, parts, row)) {
            EXPECT_EQ(panes.back().listed.count(std::stoi(parts[1])), 0u) << panes.back().name << ": " << line;
            panes.back().listed[std::stoi(parts[1])] = parts[2];
        }
    }
    return panes;
}

TEST(DocumentedControls, TheWalksListHoldsEveryControlOfEachPanesTemplateAndNoOther)
{
    const std::vector<DocumentedPane> panes = DocumentedPanes();
    std::set<std::string> names;
    for (const DocumentedPane& pane : panes) names.insert(pane.name);
    EXPECT_EQ(names, (std::set<std::string>{"setup", "pressure", "conductance", "sampling", "cuvette", "saline",
                                            "analysis", "alpha", "volume", "known-volume", "duo-admittance",
                                            "duo-conductance", "rho"}));
    for (const DocumentedPane& pane : panes) {
        SCOPED_TRACE(pane.name);
        Controls usable;
        for (const int dialog : pane.templates)
            for (const auto& [number, kind] : TemplateControls(dialog)) usable[number] = kind;
        EXPECT_FALSE(usable.empty());
        for (const auto& [number, kind] : pane.listed) {
            const auto found = usable.find(number);
            if (found == usable.end())
                ADD_FAILURE() << number << " is listed but no control of the template";
            else
                EXPECT_EQ(kind, found->second) << number;
        }
        for (const auto& [number, kind] : usable)
            EXPECT_EQ(pane.listed.count(number), 1u) << "the template's " << kind << " " << number << " is not listed";
    }
}

}  // namespace
}  // namespace workflow_tests
