#include "resources/dialog_script.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/win32/common_controls.h"
#include "platform/win32/dialogs.h"

namespace resource_scripts {
namespace {

#define STYLE(name)                               \
    {                                             \
#name, static_cast < unsigned long>(name) \
    }

const std::map<std::string, unsigned long>& style_names()
{
    static const std::map<std::string, unsigned long> names{STYLE(WS_OVERLAPPED),
                                                            STYLE(WS_POPUP),
                                                            STYLE(WS_CHILD),
                                                            STYLE(WS_MINIMIZE),
                                                            STYLE(WS_VISIBLE),
                                                            STYLE(WS_DISABLED),
                                                            STYLE(WS_CLIPSIBLINGS),
                                                            STYLE(WS_CLIPCHILDREN),
                                                            STYLE(WS_MAXIMIZE),
                                                            STYLE(WS_CAPTION),
                                                            STYLE(WS_BORDER),
                                                            STYLE(WS_DLGFRAME),
                                                            STYLE(WS_VSCROLL),
                                                            STYLE(WS_HSCROLL),
                                                            STYLE(WS_SYSMENU),
                                                            STYLE(WS_THICKFRAME),
                                                            STYLE(WS_GROUP),
                                                            STYLE(WS_TABSTOP),
                                                            STYLE(WS_MINIMIZEBOX),
                                                            STYLE(WS_MAXIMIZEBOX),
                                                            STYLE(WS_OVERLAPPEDWINDOW),
                                                            STYLE(WS_POPUPWINDOW),
                                                            STYLE(WS_EX_DLGMODALFRAME),
                                                            STYLE(WS_EX_NOPARENTNOTIFY),
                                                            STYLE(WS_EX_TOPMOST),
                                                            STYLE(WS_EX_TRANSPARENT),
                                                            STYLE(WS_EX_TOOLWINDOW),
                                                            STYLE(WS_EX_WINDOWEDGE),
                                                            STYLE(WS_EX_CLIENTEDGE),
                                                            STYLE(WS_EX_CONTROLPARENT),
                                                            STYLE(WS_EX_STATICEDGE),
                                                            STYLE(DS_ABSALIGN),
                                                            STYLE(DS_3DLOOK),
                                                            STYLE(DS_FIXEDSYS),
                                                            STYLE(DS_SETFONT),
                                                            STYLE(DS_MODALFRAME),
                                                            STYLE(DS_CONTROL),
                                                            STYLE(DS_CENTER),
                                                            STYLE(DS_SHELLFONT),
                                                            STYLE(BS_PUSHBUTTON),
                                                            STYLE(BS_DEFPUSHBUTTON),
                                                            STYLE(BS_CHECKBOX),
                                                            STYLE(BS_AUTOCHECKBOX),
                                                            STYLE(BS_RADIOBUTTON),
                                                            STYLE(BS_3STATE),
                                                            STYLE(BS_AUTO3STATE),
                                                            STYLE(BS_GROUPBOX),
                                                            STYLE(BS_AUTORADIOBUTTON),
                                                            STYLE(BS_OWNERDRAW),
                                                            STYLE(BS_LEFTTEXT),
                                                            STYLE(BS_LEFT),
                                                            STYLE(BS_RIGHT),
                                                            STYLE(BS_CENTER),
                                                            STYLE(BS_TOP),
                                                            STYLE(BS_BOTTOM),
                                                            STYLE(BS_VCENTER),
                                                            STYLE(BS_MULTILINE),
                                                            STYLE(BS_NOTIFY),
                                                            STYLE(BS_FLAT),
                                                            STYLE(ES_LEFT),
                                                            STYLE(ES_CENTER),
                                                            STYLE(ES_RIGHT),
                                                            STYLE(ES_MULTILINE),
                                                            STYLE(ES_PASSWORD),
                                                            STYLE(ES_AUTOVSCROLL),
                                                            STYLE(ES_AUTOHSCROLL),
                                                            STYLE(ES_NOHIDESEL),
                                                            STYLE(ES_READONLY),
                                                            STYLE(ES_WANTRETURN),
                                                            STYLE(ES_NUMBER),
                                                            STYLE(SS_LEFT),
                                                            STYLE(SS_CENTER),
                                                            STYLE(SS_RIGHT),
                                                            STYLE(SS_ICON),
                                                            STYLE(SS_BLACKRECT),
                                                            STYLE(SS_GRAYRECT),
                                                            STYLE(SS_WHITERECT),
                                                            STYLE(SS_BLACKFRAME),
                                                            STYLE(SS_GRAYFRAME),
                                                            STYLE(SS_WHITEFRAME),
                                                            STYLE(SS_SIMPLE),
                                                            STYLE(SS_LEFTNOWORDWRAP),
                                                            STYLE(SS_OWNERDRAW),
                                                            STYLE(SS_BITMAP),
                                                            STYLE(SS_ETCHEDHORZ),
                                                            STYLE(SS_ETCHEDVERT),
                                                            STYLE(SS_ETCHEDFRAME),
                                                            STYLE(SS_NOPREFIX),
                                                            STYLE(SS_NOTIFY),
                                                            STYLE(SS_CENTERIMAGE),
                                                            STYLE(SS_SUNKEN),
                                                            STYLE(LBS_NOTIFY),
                                                            STYLE(LBS_SORT),
                                                            STYLE(LBS_MULTIPLESEL),
                                                            STYLE(LBS_OWNERDRAWFIXED),
                                                            STYLE(LBS_HASSTRINGS),
                                                            STYLE(LBS_NOINTEGRALHEIGHT),
                                                            STYLE(LBS_STANDARD),
                                                            STYLE(CBS_SIMPLE),
                                                            STYLE(CBS_DROPDOWN),
                                                            STYLE(CBS_DROPDOWNLIST),
                                                            STYLE(CBS_OWNERDRAWFIXED),
                                                            STYLE(CBS_AUTOHSCROLL),
                                                            STYLE(CBS_SORT),
                                                            STYLE(CBS_HASSTRINGS),
                                                            STYLE(CBS_NOINTEGRALHEIGHT),
                                                            STYLE(SBS_HORZ),
                                                            STYLE(SBS_VERT),
                                                            STYLE(UDS_WRAP),
                                                            STYLE(UDS_SETBUDDYINT),
                                                            STYLE(UDS_ALIGNRIGHT),
                                                            STYLE(UDS_ALIGNLEFT),
                                                            STYLE(UDS_AUTOBUDDY),
                                                            STYLE(UDS_ARROWKEYS),
                                                            STYLE(UDS_HORZ),
                                                            STYLE(UDS_NOTHOUSANDS),
                                                            STYLE(LVS_REPORT),
                                                            STYLE(LVS_SINGLESEL),
                                                            STYLE(LVS_SHOWSELALWAYS),
                                                            STYLE(LVS_OWNERDATA),
                                                            STYLE(LVS_NOCOLUMNHEADER)};
    return names;
}

#undef STYLE

// The fields of a statement: split at commas outside quotes, trimmed; a quoted field keeps its
// quotes, with "" inside it read as one quote.
std::vector<std::string> fields(const std::string& text)
{
    std::vector<std::string> result;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                field += "\"\"";
                ++i;
                continue;
            }
            quoted = !quoted;
        }
        if (c == ',' && !quoted) {
            result.push_back(field);
            field.clear();
            continue;
        }
        field += c;
    }
    if (quoted) throw InputError("unterminated text");
    result.push_back(field);
    for (std::string& each : result) {
        const auto first = each.find_first_not_of(" \t\r");
        const auto last = each.find_last_not_of(" \t\r");
        each = first == std::string::npos ? "" : each.substr(first, last - first + 1);
    }
    return result;
}

std::string text_of(const std::string& field)
{
    std::string text = unquoted(field);
    for (std::size_t at = text.find("\"\""); at != std::string::npos;
         at = text.find("\"\"", at + 1))
        text.erase(at, 1);
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

long integer(const std::string& field, long low, long high)
{
    try {
        std::size_t used = 0;
        const long value = std::stol(field, &used, 0);
        if (used == field.size() && value >= low && value <= high) return value;
    } catch (const std::logic_error&) {
    }
    throw InputError("expected a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ": " + field);
}

// An expression's bits to set and to clear.
struct Style {
    unsigned long set = 0;
    unsigned long cleared = 0;
};

Style style(const std::string& expression)
{
    Style result;
    std::istringstream terms(expression);
    std::string term;
    while (std::getline(terms, term, '|')) {
        std::istringstream words(term);
        std::string word;
        bool negated = false;
        if (!(words >> word)) throw InputError("an empty term in the style: " + expression);
        if (word == "NOT") {
            negated = true;
            if (!(words >> word)) throw InputError("NOT without a style: " + expression);
        }
        std::string rest;
        if (words >> rest) throw InputError("'|' missing before " + rest);
        unsigned long value = 0;
        if (const auto found = style_names().find(word); found != style_names().end())
            value = found->second;
        else if (std::isdigit(static_cast<unsigned char>(word[0])) != 0)
            value = static_cast<unsigned long>(integer(word, 0, 0xFFFFFFFFL));
        else
            throw InputError("unknown style " + word);
        (negated ? result.cleared : result.set) |= value;
    }
    return result;
}

void expect_count(const std::vector<std::string>& f, std::size_t low, std::size_t high,
                  const std::string& statement)
{
    if (f.size() < low || f.size() > high)
        throw InputError(statement + " takes " +
                         (low == high ? std::to_string(low)
                                      : std::to_string(low) + " or " + std::to_string(high)) +
                         " fields");
}

std::optional<unsigned> predefined_class(const std::string& name)
{
    static const std::map<std::string, unsigned> atoms{{"Button", 0x80},    {"Edit", 0x81},
                                                       {"Static", 0x82},    {"ListBox", 0x83},
                                                       {"ScrollBar", 0x84}, {"ComboBox", 0x85}};
    const auto found = atoms.find(name);
    if (found == atoms.end()) return std::nullopt;
    return found->second;
}

struct Control {
    std::string text;
    unsigned id = 0;
    std::string class_name;
    unsigned long style = 0;
    unsigned long ex_style = 0;
    long rect[4] = {};
};

struct Dialog {
    bool placed = false;
    long rect[4] = {};
    unsigned long style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    unsigned long ex_style = 0;
    std::string caption;
    std::string class_name;
    std::optional<unsigned> points;
    std::string face;
    std::vector<Control> controls;
};

void read_rect(const std::vector<std::string>& f, std::size_t first, long* rect)
{
    for (int k = 0; k < 4; ++k) rect[k] = integer(f[first + k], -32768, 32767);
}

void statement(Dialog& dialog, const std::string& keyword, const std::string& rest)
{
    if (keyword != "DIALOG" && !dialog.placed) throw InputError("DIALOG must come first");
    const std::vector<std::string> f = fields(rest);
    if (keyword == "DIALOG") {
        if (dialog.placed) throw InputError("a second DIALOG");
        expect_count(f, 4, 4, keyword);
        read_rect(f, 0, dialog.rect);
        dialog.placed = true;
    } else if (keyword == "STYLE") {
        const Style s = style(rest);
        dialog.style = s.set & ~s.cleared;
    } else if (keyword == "EXSTYLE") {
        const Style s = style(rest);
        dialog.ex_style = s.set & ~s.cleared;
    } else if (keyword == "CAPTION") {
        expect_count(f, 1, 1, keyword);
        dialog.caption = text_of(f[0]);
    } else if (keyword == "CLASS") {
        expect_count(f, 1, 1, keyword);
        dialog.class_name = text_of(f[0]);
    } else if (keyword == "FONT") {
        expect_count(f, 2, 2, keyword);
        dialog.points = static_cast<unsigned>(integer(f[0], 1, 0xFFFF));
        dialog.face = text_of(f[1]);
    } else if (keyword == "CONTROL") {
        expect_count(f, 8, 9, keyword);
        Control control;
        control.text = text_of(f[0]);
        control.id = static_cast<unsigned>(integer(f[1], -1, 0xFFFF)) & 0xFFFF;
        control.class_name = text_of(f[2]);
        const Style s = style(f[3]);
        control.style = (WS_CHILD | WS_VISIBLE | s.set) & ~s.cleared;
        read_rect(f, 4, control.rect);
        if (f.size() == 9) {
            const Style e = style(f[8]);
            control.ex_style = e.set & ~e.cleared;
        }
        dialog.controls.push_back(control);
    } else {
        throw InputError("expected DIALOG, STYLE, EXSTYLE, CAPTION, CLASS, FONT or CONTROL: " +
                         keyword);
    }
}

Bytes compiled(const Dialog& dialog)
{
    if (dialog.controls.size() > 0xFFFF) throw InputError("too many controls");
    Bytes bytes;
    put_dword(bytes, dialog.style | (dialog.points ? DS_SETFONT : 0));
    put_dword(bytes, dialog.ex_style);
    put_word(bytes, static_cast<unsigned>(dialog.controls.size()));
    for (long value : dialog.rect) put_word(bytes, static_cast<unsigned>(value) & 0xFFFF);
    put_word(bytes, 0);  // no menu
    if (dialog.class_name.empty())
        put_word(bytes, 0);
    else
        put_text(bytes, dialog.class_name);
    put_text(bytes, dialog.caption);
    if (dialog.points) {
        put_word(bytes, *dialog.points);
        put_text(bytes, dialog.face);
    }
    for (const Control& control : dialog.controls) {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        put_dword(bytes, control.style);
        put_dword(bytes, control.ex_style);
        for (long value : control.rect) put_word(bytes, static_cast<unsigned>(value) & 0xFFFF);
        put_word(bytes, control.id);
        if (const auto atom = predefined_class(control.class_name)) {
            put_word(bytes, 0xFFFF);
            put_word(bytes, *atom);
        } else {
            put_text(bytes, control.class_name);
        }
        put_text(bytes, control.text);
        put_word(bytes, 0);  // no creation data
    }
    return bytes;
}

}  // namespace

Bytes compile_dialog(const std::filesystem::path& path)
{
    std::ifstream input(path);
    if (!input) throw InputError(path.string() + ": cannot be read");
    Dialog dialog;
    std::string line;
    int line_number = 0;
    try {
        while (std::getline(input, line)) {
            ++line_number;
            std::istringstream words(line);
            std::string keyword;
            if (!(words >> keyword) || keyword[0] == '#') continue;
            std::string rest;
            std::getline(words, rest);
            statement(dialog, keyword, rest);
        }
        if (!dialog.placed) throw InputError("no DIALOG statement");
    } catch (const InputError& error) {
        throw InputError(path.string() + ":" + std::to_string(line_number) + ": " + error.what());
    }
    return compiled(dialog);
}

}  // namespace resource_scripts
