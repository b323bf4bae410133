#pragma once

// A list of items, each with a check box, drawn by the list itself (an owner-drawn list box).
// A click on an item's box chooses the item and toggles it, the space bar toggles the current
// item; either then tells the parent LBN_SELCHANGE once. The items belong to whoever made them.

#include <string>
#include <vector>

#include "platform/owl/list_box.h"

namespace OWL {

class TCheckListItem {
public:
    explicit TCheckListItem(const wchar_t* text, UINT state = BST_UNCHECKED, bool enabled = true)
        : m_text(text != nullptr ? text : L""), m_state(state), m_enabled(enabled)
    {
    }

    const std::wstring& GetText() const { return m_text; }
    void SetText(const wchar_t* text) { m_text = text != nullptr ? text : L""; }
    UINT GetState() const { return m_state; }
    void SetState(UINT state) { m_state = state; }
    bool IsChecked() const { return m_state == BST_CHECKED; }
    void Check() { m_state = BST_CHECKED; }
    void Uncheck() { m_state = BST_UNCHECKED; }
    void Toggle() { m_state = IsChecked() ? BST_UNCHECKED : BST_CHECKED; }
    bool IsEnabled() const { return m_enabled; }
    void Enable(bool enabled) { m_enabled = enabled; }

private:
    std::wstring m_text;
    UINT m_state;
    bool m_enabled;
};

class TCheckList : public TListBox {
public:
    TCheckList(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
    TCheckList(TWindow* parent, int resourceId, TModule* module = nullptr);

    // The list does not own its items.
    int AddItem(TCheckListItem* item);
    int InsertItem(TCheckListItem* item, int index);
    void DetachItem(int index);
    void ClearList();
    TCheckListItem* GetItem(int index) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void SetupWindow() override;
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvChar(UINT key, UINT repeat, UINT flags);

private:
    void Toggle(int index);
    int BoxSize() const;

    std::vector<TCheckListItem*> m_items;

    DECLARE_RESPONSE_TABLE(TCheckList);
};

}  // namespace OWL
