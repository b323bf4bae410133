// The dialog manager: dialogs made from templates, their default procedure and the modal loop.

#include <cmath>
#include <map>
#include <mutex>

#include "platform/win32/cursor.h"
#include "platform/win32/dialog_state.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/modal_answer.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

// Creates dialogs from templates, keeps a state for each, answers the messages their procedures
// leave alone and runs modal dialogs to a result. Creation reads the template, measures the font,
// makes the hidden window, registers its state, adds the controls and then sends WM_INITDIALOG.
// Later messages enter through DefDlgProcW, which asks the dialog procedure first and falls back
// to default_message. EndDialog only marks the shared state and hides the window; modal_dialog
// destroys it once run_modal returns. WM_NCDESTROY drops the state and its font.
struct Dialogs {
    // Guards the map alone, not the fields of the states found in it.
    std::mutex mutex;
    // Shared ownership lets a caller go on using a state after its window is destroyed and the
    // entry erased, as run_modal does when it reads the result.
    std::map<HWND, std::shared_ptr<DialogState>> states;
};

Dialogs& dialogs()
{
    // Allocated once and not deleted, so the map outlives static destructors that may still
    // destroy windows.
    static Dialogs* const all = new Dialogs;
    return *all;
}

void forget_dialog(HWND dialog)
{
    // Holds the state past the erase, so that the font can be deleted after the lock is released.
    // An unknown window is left alone, so a second call does nothing.
    std::shared_ptr<DialogState> state;
    {
        Dialogs& all = dialogs();
        const std::lock_guard lock(all.mutex);
        const auto found = all.states.find(dialog);
        if (found == all.states.end()) return;
        state = found->second;
        all.states.erase(found);
    }
    if (state->font != nullptr) DeleteObject(state->font);
}

// Every face is DejaVu Sans (font_faces.h), whose text runs wider against the average of its
// letters than in the faces dialog templates are laid out in: labels sized for those faces need
// up to 4 % more room than its units give them. A sixteenth more gives each label the room its
// template meant, with a few pixels to spare at 96, 144 and 192 dpi.
constexpr double FaceWidening = 17.0 / 16.0;

// The font's average width of the 52 letters, rounded, widened for the face; and its height.
BaseUnits base_units(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, letters, 52, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // The divisions are in whole numbers and round the average to the nearest pixel before
    // widening: an extent of 330 gives 12, then 13 / 2 = 6, then 6 * 17 / 16 = 6.375.
    return {(extent.cx / 26 + 1) / 2 * FaceWidening, static_cast<int>(metrics.tmHeight)};
}

int horizontal_pixels(LONG units, const BaseUnits& base)
{
    // A horizontal unit is a quarter of the base width: 50 units at 6.375 are 79.69, rounded to 80
    // pixels.
    return static_cast<int>(std::lround(units * base.width / 4));
}

// A vertical unit is an eighth of the font height, and MulDiv rounds to nearest: 14 units at
// height 13 are 22.75, so 23 pixels.
int vertical_pixels(LONG units, const BaseUnits& base) { return MulDiv(units, base.height, 8); }

RECT to_pixels(const RECT& units, const BaseUnits& base)
{
    return {horizontal_pixels(units.left, base), vertical_pixels(units.top, base),
            horizontal_pixels(units.right, base), vertical_pixels(units.bottom, base)};
}

// A template's place: its corner and its size mapped each on its own, so that a control is as
// wide as its width in units makes it wherever it stands.
RECT place_in_pixels(const RECT& units, const BaseUnits& base)
{
    const LONG left = horizontal_pixels(units.left, base);
    const LONG top = vertical_pixels(units.top, base);
    // Mapping the far edges instead would let the size vary with the position: at 6.375, units 1
    // to 51 land on 2 and 81, which is 79 pixels, where 50 units make 80.
    return {left, top, left + horizontal_pixels(units.right - units.left, base),
            top + vertical_pixels(units.bottom - units.top, base)};
}

HWND first_default_button(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if ((SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) return child;
    return nullptr;
}

LRESULT default_message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer keeps the state alive through the nested messages sent below, even if one
    // of them destroys the dialog.
    const std::shared_ptr<DialogState> state = dialog_state(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself, so that its procedure can choose the background brush; a null
        // answer falls back to the system colour.
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_3DFACE));
        return 1;
    }
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A disabled Cancel button blocks closing, while a missing one does not. The command is
        // posted, so it runs after WM_CLOSE has returned.
        if (cancel == nullptr || IsWindowEnabled(cancel) != FALSE)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_GETFONT: return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID: {
        // An id of 0 means none is recorded, and the controls are searched for a button that calls
        // itself the default.
        if (state != nullptr && state->default_id != 0)
            return MAKELONG(state->default_id, DC_HASDEFID);
        const HWND button = first_default_button(dialog);
        return button != nullptr ? MAKELONG(GetDlgCtrlID(button), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        if (state == nullptr) return FALSE;
        // Read before the new id is stored, since it names the button that must lose the default
        // look. The direct call bypasses the dialog procedure.
        const int previous = LOWORD(default_message(dialog, DM_GETDEFID, 0, 0));
        state->default_id = static_cast<int>(wParam);
        const HWND old_button = GetDlgItem(dialog, previous);
        if (old_button != nullptr && previous != state->default_id)
            SendMessageW(old_button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (const HWND button = GetDlgItem(dialog, state->default_id))
            if ((SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0)
                SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // The low word of lParam tells how to read wParam: as the control's handle when nonzero,
        // else as the direction, nonzero meaning backwards.
        if (LOWORD(lParam) != 0)
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(dialog, dialog_child_of(dialog, GetFocus()), wParam != 0);
        if (target != nullptr) set_dialog_focus(dialog, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (state != nullptr) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Remembers the direct child that holds or contains the focus, for the next
                // activation to restore.
                state->saved_focus = dialog_child_of(dialog, GetFocus());
            } else if (state->saved_focus != nullptr && IsWindow(state->saved_focus) != FALSE) {
                set_dialog_focus(dialog, state->saved_focus);
                // Returns before DefWindowProcW, which would put the focus on the dialog window
                // itself.
                return 0;
            }
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_NCDESTROY:
        // This is the last message a window gets, so the state and the font stay usable by all the
        // teardown messages before it.
        forget_dialog(dialog);
        return DefWindowProcW(dialog, message, wParam, lParam);
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Where the template's position puts the window: in the owner's client coordinates for a popup
// (centred in the owner, or the work area, with DS_CENTER), the parent's for a child.
RECT place(const DialogTemplate& read, const BaseUnits& base, HWND parent)
{
    RECT rect = place_in_pixels(read.units, base);
    const DWORD style = read.style & ~WS_VISIBLE;
    RECT outer = rect;
    // The template's size is that of the client area. Moved to the origin, the rectangle grows by
    // the frame, and its width and height become those of the whole window.
    OffsetRect(&outer, -outer.left, -outer.top);
    AdjustWindowRectEx(&outer, style, FALSE, read.ex_style);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    POINT origin{rect.left, rect.top};
    if ((style & WS_CHILD) == 0) {
        if ((read.style & DS_CENTER) != 0) {
            RECT around = standin::primary_work_area();
            if (parent != nullptr) GetWindowRect(parent, &around);
            origin = {around.left + (around.right - around.left - width) / 2,
                      around.top + (around.bottom - around.top - height) / 2};
        } else if (parent != nullptr) {
            // A child keeps its parent's client coordinates, which CreateWindowExW expects. A
            // popup without an owner uses the template's position as screen coordinates.
            ClientToScreen(parent, &origin);
        }
    }
    return {origin.x, origin.y, origin.x + width, origin.y + height};
}

HWND create_dialog(HINSTANCE instance, const DLGTEMPLATE* dialog, std::size_t size, HWND parent,
                   DLGPROC procedure, LPARAM parameter, bool show)
{
    DialogTemplate read;
    if (!read_dialog_template(dialog, size, read)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto state = std::make_shared<DialogState>();
    const bool own_font = (read.style & DS_SETFONT) != 0;
    if (own_font) {
        const HDC screen = GetDC(nullptr);
        const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // A negative height asks for the character height without internal leading: 9 points at 96
        // dpi give -12.
        state->font = CreateFontW(-MulDiv(read.points, pixels, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                  DEFAULT_CHARSET, 0, 0, 0, 0, read.face.c_str());
    }
    // The system font stands in both when the template names no font and when creating that font
    // failed.
    const HFONT font =
        state->font != nullptr ? state->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    state->units = base_units(font);
    const RECT rect = place(read, state->units, parent);
    // Created hidden, whatever the template says, so that the controls and WM_INITDIALOG are done
    // before anything shows. Messages sent during this call find no registered state and no dialog
    // procedure yet.
    const HWND window = CreateWindowExW(
        read.ex_style, read.class_name.empty() ? WC_DIALOG : read.class_name.c_str(),
        read.title.c_str(), read.style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, nullptr, instance, nullptr);
    if (window == nullptr) {
        // The state is not in the map yet, so WM_NCDESTROY cannot free the font and it must be
        // deleted here. Once registered, the font belongs to forget_dialog, and deleting it here
        // too would free it twice.
        if (state->font != nullptr) DeleteObject(state->font);
        return nullptr;
    }
    {
        Dialogs& all = dialogs();
        const std::lock_guard lock(all.mutex);
        all.states[window] = state;
    }
    SetWindowLongPtrW(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    // Sent after the procedure is stored, so that it can see the font, and before any control
    // exists.
    if (own_font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Tab order is the template's order.
    const ChildrenInOrder inOrder(window);
    for (const DialogItem& item : read.items) {
        const RECT control = place_in_pixels(item.units, state->units);
        const HWND made = CreateWindowExW(
            item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.text.c_str(),
            item.style | WS_CHILD, control.left, control.top, control.right - control.left,
            control.bottom - control.top, window,
            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
            item.creation_data.empty() ? nullptr : const_cast<BYTE*>(item.creation_data.data()));
        if (made == nullptr) {
            // Takes the controls made so far along and releases the state through WM_NCDESTROY.
            // The error is set afterwards, since destroying windows may change it.
            DestroyWindow(window);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Recorded before WM_INITDIALOG, so that a DM_SETDEFID from the procedure replaces it instead
    // of being overwritten.
    if (const HWND button = first_default_button(window)) state->default_id = GetDlgCtrlID(button);
    // With no starting control the search begins at the template's first item; it gives null when
    // nothing can take the focus.
    const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    // A nonzero answer accepts the proposed control. After zero the saved focus stays as the
    // procedure left it, so a focus it chose is not overridden.
    if (SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter) != 0 &&
        IsWindow(window) != FALSE)
        state->saved_focus = first;
    // The procedure may have destroyed the dialog while initialising it.
    if (IsWindow(window) == FALSE) return nullptr;
    if (show || (read.style & WS_VISIBLE) != 0) {
        ShowWindow(window, SW_SHOWNORMAL);
        if (state->saved_focus != nullptr && IsWindow(state->saved_focus) != FALSE)
            set_dialog_focus(window, state->saved_focus);
    }
    return IsWindow(window) != FALSE ? window : nullptr;
}

HWND create_from_resource(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC procedure,
                          LPARAM parameter, bool show)
{
    const HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
    if (resource == nullptr) return nullptr;
    const auto* dialog =
        static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, resource)));
    // The resource's size bounds the reading of the template.
    return create_dialog(instance, dialog, SizeofResource(instance, resource), parent, procedure,
                         parameter, show);
}

// A dialog without a state counts as ended, so the loop never waits on a window that is already
// gone.
bool ended(const std::shared_ptr<DialogState>& state) { return state == nullptr || state->ended; }

// The loop of a modal dialog: answered once, then closed as dialogs.h says.
INT_PTR run_modal(HWND dialog, HWND owner)
{
    const std::shared_ptr<DialogState> state = dialog_state(dialog);
    // Handles what is already queued first, which may end the dialog before an answer is asked
    // for.
    standin::pump_messages();
    if (!ended(state)) {
        const INT_PTR answer =
            modal_answer({standin::ModalKind::dialog, owner, dialog, nullptr, L""}, IDCANCEL);
        standin::pump_messages();
        // If the answer's command does not end the dialog, Cancel is tried next. If that fails
        // too, the result is IDCANCEL and modal_dialog closes the window anyway.
        for (const INT_PTR command : {answer, static_cast<INT_PTR>(IDCANCEL)}) {
            if (ended(state) || IsWindow(dialog) == FALSE) break;
            const int id = static_cast<int>(command);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            standin::pump_messages();
        }
    }
    return state != nullptr && state->ended ? state->result : IDCANCEL;
}

INT_PTR modal_dialog(HWND dialog, HWND owner)
{
    // Creation failed; the owner has not been touched yet.
    if (dialog == nullptr) return -1;
    // Only an enabled owner is disabled and later enabled again, so an owner that was already
    // disabled stays so afterwards.
    const bool disable = owner != nullptr && IsWindowEnabled(owner) != FALSE;
    if (disable) EnableWindow(owner, FALSE);
    running_dialogs().push_back(dialog);
    const INT_PTR result = run_modal(dialog, owner);
    running_dialogs().pop_back();
    // The owner is enabled before the dialog is destroyed, since Windows cannot hand activation
    // back to a disabled window.
    if (disable) EnableWindow(owner, TRUE);
    if (IsWindow(dialog) != FALSE) DestroyWindow(dialog);
    return result;
}

HWND top_level_owner(HWND owner)
{
    // A control or child window given as owner is replaced by its top-level window, so that
    // disabling it blocks the whole window.
    return owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
}

}  // namespace

void register_dialog_class()
{
    WNDCLASSEXW dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    dialog.lpfnWndProc = DefDlgProcW;
    // Reserves the window's extra bytes behind the DWLP_ slots, without which the dialog procedure
    // and message result could not be stored.
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    dialog.lpszClassName = WC_DIALOG;
    RegisterClassExW(&dialog);
}

std::shared_ptr<DialogState> dialog_state(HWND dialog)
{
    Dialogs& all = dialogs();
    const std::lock_guard lock(all.mutex);
    const auto found = all.states.find(dialog);
    return found != all.states.end() ? found->second : nullptr;
}

}  // namespace win32_detail

using namespace win32_detail;

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent,
                                DLGPROC procedure, LPARAM parameter)
{
    // A template in memory comes without a length, so the largest size_t is passed and sets no
    // practical limit.
    return create_dialog(instance, dialog, static_cast<std::size_t>(-1), parent, procedure,
                         parameter, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC procedure,
                        LPARAM parameter)
{
    return create_from_resource(instance, name, parent, procedure, parameter, false);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner,
                                DLGPROC procedure, LPARAM parameter)
{
    const HWND root = top_level_owner(owner);
    return modal_dialog(create_dialog(instance, dialog, static_cast<std::size_t>(-1), root,
                                      procedure, parameter, true),
                        root);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure,
                        LPARAM parameter)
{
    const HWND root = top_level_owner(owner);
    return modal_dialog(create_from_resource(instance, name, root, procedure, parameter, true),
                        root);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    const std::shared_ptr<DialogState> state = dialog_state(dialog);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Works before the loop starts as well: ended during WM_INITDIALOG, the dialog returns this
    // result without being asked for an answer.
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
    if (procedure != nullptr) {
        // Cleared for each message, so that a procedure which handles one without setting a result
        // returns 0 and not an earlier message's value.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled != 0) {
            // For these messages the procedure's return value is itself the answer; for others it
            // only says "handled" and the answer is in DWLP_MSGRESULT.
            if (standin::dialog_answers_directly(message)) return handled;
            return IsWindow(dialog) != FALSE ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
        }
        // The procedure may destroy the dialog and still return 0; default handling must not run
        // on a dead window.
        if (IsWindow(dialog) == FALSE) return 0;
    }
    return default_message(dialog, message, wParam, lParam);
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    const std::shared_ptr<DialogState> state = dialog_state(dialog);
    if (state == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = to_pixels(*rect, state->units);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    const BaseUnits units = base_units(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // Packs the width into the low word and the height into the high word. The width loses its
    // fraction here, 6.375 becoming 6, so MapDialogRect is the more exact way for a given dialog.
    return MAKELONG(std::lround(units.width), units.height);
}
