// Turns a string-table data file into a C++ source that registers the table for the module
// (program or shared library) it is linked into.
//
// Data file: UTF-8 text, one entry per line, "id<TAB>text"; the id is a decimal number from 0
// to 65535, each id at most once; in the text "\t", "\n", "\r" and "\\" stand for a tab, a line
// feed, a carriage return and a backslash. Empty lines and lines starting with '#' are skipped.
//
// Usage: string_table_generator <data file> <output .cpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "resources/generator_support.h"

namespace {

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One code point from UTF-8 at `position`, which moves past it.
char32_t next_code_point(const std::string& text, std::size_t& position)
{
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80) {
        return lead;
    }
    int count = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1, code_point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2, code_point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        throw InputError("invalid UTF-8");
    }
    for (int i = 0; i < count; ++i) {
        if (position >= text.size() || (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80) {
            throw InputError("invalid UTF-8");
        }
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[position++]) & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        throw InputError("invalid UTF-8");
    }
    return code_point;
}

// The text as the body of a wide string literal, with every character that is not printable
// ASCII written as an escape, so that the output does not depend on the compiler's charset.
std::string literal_body(const std::string& text)
{
    std::string body;
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t code_point = next_code_point(text, position);
        if (code_point == '\\') {
            if (position >= text.size()) {
                throw InputError("a backslash at the end of the text");
            }
            switch (text[position++]) {
            case 't': code_point = '\t'; break;
            case 'n': code_point = '\n'; break;
            case 'r': code_point = '\r'; break;
            case '\\': code_point = '\\'; break;
            default: throw InputError("unknown escape (use \\t, \\n, \\r or \\\\)");
            }
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(code_point));
            body += escape;
        } else if (code_point < 0x20 || code_point == 0x7F) {
            throw InputError("a control character in the text (write tabs as \\t)");
        } else if (code_point == '"') {
            body += "\\\"";
        } else if (code_point < 0x80) {
            body += static_cast<char>(code_point);
        } else {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(code_point));
            body += escape;
        }
    }
    return body;
}

unsigned parse_id(const std::string& field)
{
    if (field.empty() || field.size() > 5 || field.find_first_not_of("0123456789") != std::string::npos) {
        throw InputError("the id must be a decimal number from 0 to 65535");
    }
    const unsigned long id = std::stoul(field);
    if (id > 0xFFFF) {
        throw InputError("the id must be a decimal number from 0 to 65535");
    }
    return static_cast<unsigned>(id);
}

std::map<unsigned, std::string> read_table(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        throw std::runtime_error(path + ": cannot be read");
    }
    std::map<unsigned, std::string> entries;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        try {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty() || line.front() == '#') {
                continue;
            }
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) {
                throw InputError("expected \"id<TAB>text\"");
            }
            const unsigned id = parse_id(line.substr(0, tab));
            if (!entries.emplace(id, literal_body(line.substr(tab + 1))).second) {
                throw InputError("id " + std::to_string(id) + " appears twice");
            }
        } catch (const InputError& error) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (entries.empty()) {
        throw std::runtime_error(path + ": no entries");
    }
    return entries;
}

std::string generate(const std::string& data_file, const std::map<unsigned, std::string>& entries)
{
    std::ostringstream out;
    out << "// Generated by string_table_generator from " << data_file << "; do not edit.\n\n"
        << "#include <iterator>\n\n"
        << "#include \"platform/win32/module.h\"\n\n"
        << "namespace {\n\n"
        << "const standin::StringTableEntry entries[] = {\n";
    for (const auto& [id, body] : entries) {
        out << "    {" << id << ", L\"" << body << "\"},\n";
    }
    out << "};\n\n"
        << generator::registration_code("table", "entries", "standin::register_string_table",
                                        "standin::unregister_string_tables");
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    return generator::run(argc, argv, "string_table_generator <data file> <output .cpp>",
                          [](const std::string& input) { return generate(input, read_table(input)); });
}
