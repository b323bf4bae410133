#pragma once

// A dialog template read into its parts (the layout is dialogs.h's).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/dialogs.h"

namespace win32_detail {

struct DialogItem {
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT units{};  // x, y, x + cx, y + cy in dialog units
    WORD id = 0;
    std::wstring class_name;
    std::wstring text;
    std::vector<BYTE> creation_data;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT units{};
    std::wstring class_name;  // empty: the dialog class
    std::wstring title;
    WORD points = 0;  // with DS_SETFONT
    std::wstring face;
    std::vector<DialogItem> items;
};

// False for a template that runs past `size` bytes or names a menu (not supported here).
bool read_dialog_template(const DLGTEMPLATE* dialog, std::size_t size, DialogTemplate& read);

}  // namespace win32_detail
