/*
 * Builds a popup menu from a list source's items and runs it at the cursor until the user picks
 * one or dismisses it.
 */
#include "tableview/list_choice.h"

#include "foundation/wide_string.h"
#include "platform/owl/menu.h"
#include "platform/win32/cursor.h"

namespace TVF_Grid {

int ChooseListItem(IListGenerator& source, LONG row, LONG column, HWND owner)
{
    LONG count = 0;
    source.GetItemCount(0, row, column, &count);
    OWL::TPopupMenu menu;
    for (LONG item = 0; item < count; ++item) {
        VSK::String text;
        source.GetItemText(0, row, column, item, VSK::StringOutParam(text));
        // Commands start at 1 because TPM_RETURNCMD answers 0 when nothing is picked: the third
        // item comes back as 3, hence index 2.
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(item + 1), text.CStr());
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                        cursor.x, cursor.y, owner, nullptr);
    return chosen > 0 ? chosen - 1 : -1;
}

}  // namespace TVF_Grid
