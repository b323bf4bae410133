// Turns a resource list into a C++ source that registers the resources for the module
// (program or shared library) it is linked into.
//
// Resource list: UTF-8 text, one resource per line, "TYPE NAME FILE" separated by spaces; the
// file is relative to the list's folder. TYPE is BITMAP (a .bmp file, kept without its file
// header, as Windows keeps bitmap resources), MENU (a menu script, below), ACCELERATORS (an
// accelerator script, below), DIALOG (a dialog script, resources/dialog_script.h) or any other
// word, a type by that name whose bytes are the file's (PNG). NAME is a number from 1 to 65535 or a
// name (kept upper-case, as Windows does). Empty lines and lines starting with '#' are skipped.
//
// Menu script: POPUP "text" opens a popup that END closes; MENUITEM "text", id[, option...]
// and MENUITEM SEPARATOR are items; options GRAYED, INACTIVE, CHECKED, MENUBREAK, MENUBARBREAK.
// Accelerator script: one accelerator a line, key, id[, option...]: the key a quoted character
// ("A") or a virtual-key name (VK_F5) or number; options VIRTKEY, SHIFT, CONTROL, ALT, NOINVERT.
//
// Usage: resource_generator <resource list> <output .cpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/dialog_script.h"
#include "resources/generator_support.h"
#include "resources/script_bytes.h"

namespace {

using namespace resource_scripts;

Bytes read_file(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) throw InputError(path.string() + ": cannot be read");
    return Bytes(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// The words of a script line: quoted texts, and the rest split at commas and spaces.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i])) || line[i] == ',') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw InputError("unterminated text");
            result.push_back(line.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
               line[i] != ',')
            ++i;
        result.push_back(line.substr(start, i - start));
    }
    return result;
}

unsigned number(const std::string& word)
{
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(word, &used, 0);
        if (used != word.size() || value > 0xFFFF) throw InputError("bad number: " + word);
        return static_cast<unsigned>(value);
    } catch (const std::logic_error&) {
        throw InputError("bad number: " + word);
    }
}

struct MenuItem {
    unsigned flags = 0;
    unsigned id = 0;
    std::string text;
    std::vector<MenuItem> children;
    bool popup = false;
};

std::vector<MenuItem> parse_menu_level(std::istream& input, int& line_number, bool nested)
{
    std::vector<MenuItem> items;
    std::string line;
    while (std::getline(input, line)) {
        ++line_number;
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "END") {
            if (!nested) throw InputError("END without POPUP");
            return items;
        }
        MenuItem item;
        if (w[0] == "POPUP") {
            if (w.size() < 2) throw InputError("POPUP without text");
            item.popup = true;
            item.flags = 0x10;
            item.text = unquoted(w[1]);
            item.children = parse_menu_level(input, line_number, true);
        } else if (w[0] == "MENUITEM") {
            if (w.size() == 2 && w[1] == "SEPARATOR") {
                items.push_back(item);
                continue;
            }
            if (w.size() < 3) throw InputError("MENUITEM needs a text and an id");
            item.text = unquoted(w[1]);
            item.id = number(w[2]);
            for (std::size_t k = 3; k < w.size(); ++k) {
                if (w[k] == "GRAYED")
                    item.flags |= 0x01;
                else if (w[k] == "INACTIVE")
                    item.flags |= 0x02;
                else if (w[k] == "CHECKED")
                    item.flags |= 0x08;
                else if (w[k] == "MENUBARBREAK")
                    item.flags |= 0x20;
                else if (w[k] == "MENUBREAK")
                    item.flags |= 0x40;
                else
                    throw InputError("unknown option " + w[k]);
            }
        } else {
            throw InputError("expected POPUP, MENUITEM or END: " + w[0]);
        }
        items.push_back(item);
    }
    if (nested) throw InputError("POPUP without END");
    return items;
}

void put_menu_items(Bytes& bytes, const std::vector<MenuItem>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        const unsigned flags = item.flags | (i + 1 == items.size() ? 0x80 : 0);
        put_word(bytes, flags);
        if (!item.popup) put_word(bytes, item.id);
        put_text(bytes, item.text);
        if (item.popup) put_menu_items(bytes, item.children);
    }
}

Bytes compile_menu(const std::filesystem::path& path)
{
    std::ifstream input(path);
    if (!input) throw InputError(path.string() + ": cannot be read");
    int line_number = 0;
    try {
        const std::vector<MenuItem> items = parse_menu_level(input, line_number, false);
        Bytes bytes;
        put_word(bytes, 0);
        put_word(bytes, 0);
        put_menu_items(bytes, items);
        return bytes;
    } catch (const InputError& error) {
        throw InputError(path.string() + ":" + std::to_string(line_number) + ": " + error.what());
    }
}

unsigned virtual_key(const std::string& name)
{
    static const std::map<std::string, unsigned> keys{
        {"VK_BACK", 0x08},  {"VK_TAB", 0x09},    {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21},  {"VK_NEXT", 0x22},   {"VK_END", 0x23},
        {"VK_HOME", 0x24},  {"VK_LEFT", 0x25},   {"VK_UP", 0x26},     {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28},  {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}};
    if (const auto found = keys.find(name); found != keys.end()) return found->second;
    if (name.size() >= 4 && name.rfind("VK_F", 0) == 0) {
        const unsigned n = number(name.substr(4));
        if (n >= 1 && n <= 24) return 0x6F + n;
    }
    return number(name);
}

Bytes compile_accelerators(const std::filesystem::path& path)
{
    std::ifstream input(path);
    if (!input) throw InputError(path.string() + ": cannot be read");
    std::vector<std::vector<unsigned>> entries;
    std::string line;
    int line_number = 0;
    try {
        while (std::getline(input, line)) {
            ++line_number;
            const std::vector<std::string> w = words(line);
            if (w.empty() || w[0][0] == '#') continue;
            if (w.size() < 2) throw InputError("an accelerator needs a key and an id");
            unsigned flags = 0;
            for (std::size_t k = 2; k < w.size(); ++k) {
                if (w[k] == "VIRTKEY")
                    flags |= 0x01;
                else if (w[k] == "NOINVERT")
                    flags |= 0x02;
                else if (w[k] == "SHIFT")
                    flags |= 0x04;
                else if (w[k] == "CONTROL")
                    flags |= 0x08;
                else if (w[k] == "ALT")
                    flags |= 0x10;
                else
                    throw InputError("unknown option " + w[k]);
            }
            unsigned key = 0;
            if (w[0].front() == '"') {
                const std::string text = unquoted(w[0]);
                if (text.size() != 1) throw InputError("a key text is one character");
                key = static_cast<unsigned char>(text[0]);
                if ((flags & 0x01) != 0)
                    key = static_cast<unsigned>(std::toupper(static_cast<int>(key)));
            } else {
                key = virtual_key(w[0]);
            }
            entries.push_back({flags, key, number(w[1])});
        }
    } catch (const InputError& error) {
        throw InputError(path.string() + ":" + std::to_string(line_number) + ": " + error.what());
    }
    Bytes bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put_word(bytes, entries[i][0] | (i + 1 == entries.size() ? 0x80 : 0));
        put_word(bytes, entries[i][1]);
        put_word(bytes, entries[i][2]);
        put_word(bytes, 0);
    }
    return bytes;
}

struct Resource {
    std::string type;  // a number as text for the standard types
    std::string name;
    bool numbered_type = false;
    bool numbered_name = false;
    Bytes bytes;
};

std::vector<Resource> read_list(const std::filesystem::path& list)
{
    std::ifstream input(list);
    if (!input) throw InputError(list.string() + ": cannot be read");
    std::vector<Resource> resources;
    std::string line;
    int line_number = 0;
    while (std::getline(input, line)) {
        ++line_number;
        std::istringstream fields(line);
        std::string type, name, file;
        if (!(fields >> type) || type[0] == '#') continue;
        if (!(fields >> name >> file))
            throw InputError(list.string() + ":" + std::to_string(line_number) +
                             ": expected TYPE NAME FILE");
        const std::filesystem::path path = list.parent_path() / file;
        Resource resource;
        if (type == "BITMAP") {
            resource.type = "2";
            resource.numbered_type = true;
            resource.bytes = read_file(path);
            if (resource.bytes.size() < 14 || resource.bytes[0] != 'B' || resource.bytes[1] != 'M')
                throw InputError(path.string() + ": not a bitmap file");
            resource.bytes.erase(resource.bytes.begin(), resource.bytes.begin() + 14);
        } else if (type == "MENU") {
            resource.type = "4";
            resource.numbered_type = true;
            resource.bytes = compile_menu(path);
        } else if (type == "DIALOG") {
            resource.type = "5";
            resource.numbered_type = true;
            resource.bytes = compile_dialog(path);
        } else if (type == "ACCELERATORS") {
            resource.type = "9";
            resource.numbered_type = true;
            resource.bytes = compile_accelerators(path);
        } else {
            resource.type = type;
            resource.bytes = read_file(path);
        }
        resource.numbered_name = std::isdigit(static_cast<unsigned char>(name[0])) != 0;
        if (resource.numbered_name) {
            const unsigned id = number(name);
            if (id == 0)
                throw InputError(list.string() + ":" + std::to_string(line_number) + ": id 0");
        } else {
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        resource.name = name;
        resources.push_back(std::move(resource));
    }
    return resources;
}

std::string identifier(bool numbered, const std::string& value)
{
    return numbered ? "MAKEINTRESOURCEW(" + value + ")" : "L\"" + value + "\"";
}

std::string generate(const std::string& list, const std::vector<Resource>& resources)
{
    std::ostringstream out;
    out << "// Generated by resource_generator from " << list << "; do not edit.\n\n"
        << "#include <iterator>\n\n"
        << "#include \"platform/win32/module.h\"\n"
        << "#include \"platform/win32/resource.h\"\n\n"
        << "namespace {\n\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        out << "const unsigned char data" << i << "[] = {";
        const Bytes& bytes = resources[i].bytes;
        for (std::size_t k = 0; k < bytes.size(); ++k)
            out << (k % 20 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[k]) << ',';
        if (bytes.empty()) out << "0";
        out << "\n};\n\n";
    }
    // The entries hold resource numbers as pointers, which no constant can: they are made on
    // first use, by the registration.
    out << "const standin::ResourceEntry (&all_entries())[" << resources.size() << "]\n{\n"
        << "    static const standin::ResourceEntry entries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        out << "        {" << identifier(r.numbered_type, r.type) << ", "
            << identifier(r.numbered_name, r.name) << ", data" << i << ", " << r.bytes.size()
            << "},\n";
    }
    out << "    };\n    return entries;\n}\n\n"
        << generator::registration_code("resources", "all_entries()", "standin::register_resources",
                                        "standin::unregister_resources");
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    return generator::run(
        argc, argv, "resource_generator <resource list> <output .cpp>",
        [](const std::string& input) { return generate(input, read_list(input)); });
}
