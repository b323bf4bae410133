/*
 * Builds a popup from the stored items, shows it and tells the chosen item's receiver. The items
 * keep plain receiver pointers, so a receiver must stay alive for as long as Show may be called.
 * State changes a receiver makes before display stay in the item for the next Show.
 */
#include "graph/graph_menu.h"

#include "graph/graph_messages.h"
#include "platform/win32/menus.h"

namespace MGraph1 {

void GraphMenu::AddItem(UINT commandId, MessSys::MessageReceiver* receiver,
                        const std::wstring& text, bool visible, bool enabled)
{
    GraphMenuItem item;
    item.CommandId = commandId;
    item.Receiver = receiver;
    item.State.Visible = visible;
    item.State.Enabled = enabled;
    item.Text = text;
    m_items.push_back(item);
}

void GraphMenu::AddSeparator() { m_items.push_back({}); }

bool GraphMenu::Show(HWND window, int x, int y)
{
    const HMENU popup = CreatePopupMenu();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        GraphMenuItem& item = m_items[i];
        if (item.CommandId == 0) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (item.Receiver != nullptr) {
            PreDisplayMenuMessage message(item.CommandId, &item.State);
            item.Receiver->Receive(message);
        }
        if (!item.State.Visible) continue;
        const UINT flags = MF_STRING | (item.State.Checked ? MF_CHECKED : MF_UNCHECKED) |
                           (item.State.Enabled ? MF_ENABLED : MF_GRAYED);
        // The id comes from the item's index, counting separators and hidden items: with a
        // separator second, the third item gets 102, and subtracting 100 finds it again.
        AppendMenuW(popup, flags, FirstCommand + i, item.Text.c_str());
    }
    const BOOL chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
    DestroyMenu(popup);
    // With TPM_RETURNCMD the result is the command id, or 0 when the user cancels or the menu
    // fails.
    if (chosen < 1) return false;
    const std::size_t index = static_cast<std::size_t>(chosen) - FirstCommand;
    if (index >= m_items.size()) return false;
    GraphMenuItem& item = m_items[index];
    if (item.Receiver != nullptr) {
        OnMenuItemMessage message(item.CommandId);
        item.Receiver->Receive(message);
    }
    return true;
}

}  // namespace MGraph1
