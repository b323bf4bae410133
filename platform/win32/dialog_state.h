#pragma once

// What the dialog manager keeps of each dialog it made, beside the window (a dialog's extra
// bytes are its procedure's and its owner's).

#include <memory>

#include "platform/win32/dialogs.h"

namespace win32_detail {

// Four horizontal dialog units are `width` pixels, eight vertical ones `height`.
struct BaseUnits {
    double width = 0;
    int height = 0;
};

struct DialogState {
    HFONT font = nullptr;  // made for the dialog, deleted with it
    BaseUnits units;
    bool ended = false;
    INT_PTR result = 0;
    int default_id = 0;  // DM_SETDEFID's, at first the template's default push button
    HWND saved_focus = nullptr;
};

// Null for a window the dialog manager did not make.
std::shared_ptr<DialogState> dialog_state(HWND dialog);

// The dialog's own child that holds `window` (a combo box for its edit); null when none does.
HWND dialog_child_of(HWND dialog, HWND window);
// Gives `control` the focus as the keyboard interface does: an edit's text is selected, and a
// push button shows as the default while it has the focus (the dialog's default otherwise).
void set_dialog_focus(HWND dialog, HWND control);

}  // namespace win32_detail
