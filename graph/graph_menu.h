#pragma once

// A graph's context menu. Its items belong to other objects: before the menu shows, each
// item's receiver may change the item's state, and the item chosen is told to its receiver.

#include <string>
#include <vector>

#include "graph/message_system.h"
#include "platform/win32/windows_types.h"

namespace MGraph1 {

struct GraphMenuItemState {
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

struct GraphMenuItem {
    UINT CommandId = 0;  // 0 makes a separator
    MessSys::MessageReceiver* Receiver = nullptr;
    GraphMenuItemState State;
    std::wstring Text;
};

class GraphMenu {
public:
    void AddItem(UINT commandId, MessSys::MessageReceiver* receiver, const std::wstring& text,
                 bool visible = true, bool enabled = true);
    void AddSeparator();
    const std::vector<GraphMenuItem>& Items() const { return m_items; }

    // Shows the menu at a point of the screen, owned by `window`; true when an item was chosen.
    bool Show(HWND window, int x, int y);

private:
    // Command ids of the popup: the first item's.
    static constexpr UINT FirstCommand = 100;

    std::vector<GraphMenuItem> m_items;
};

}  // namespace MGraph1
