#pragma once

// Dialog scripts: a dialog template written as text, compiled to the DLGTEMPLATE form that
// platform/win32/dialogs.h reads. One statement a line; '#' starts a comment line:
//
//   DIALOG x, y, cx, cy                     the dialog's rectangle in dialog units (first)
//   STYLE expression                        the dialog's style (WS_POPUP | WS_CAPTION ...)
//   EXSTYLE expression
//   CAPTION "text"
//   CLASS "name"                            a window class of its own (default: the dialog's)
//   FONT points, "face"                     adds DS_SETFONT
//   CONTROL "text", id, "class", style, x, y, cx, cy[, exstyle]
//
// A style expression joins names of the platform's style constants (WS_, WS_EX_, DS_, BS_, ES_,
// SS_, LBS_, CBS_, SBS_, UDS_, LVS_) and numbers with '|'; "NOT name" removes a bit. A CONTROL
// has WS_CHILD | WS_VISIBLE unless its style says NOT; its id is a number from 0 to 65535 or -1;
// the classes Button, Edit, Static, ListBox, ScrollBar and ComboBox are written as their
// numbers. Texts are UTF-8; "" is a quote inside a text and \n a line break.

#include <filesystem>

#include "resources/script_bytes.h"

namespace resource_scripts {

// Throws InputError naming the file and line of what is wrong.
Bytes compile_dialog(const std::filesystem::path& path);

}  // namespace resource_scripts
