#pragma once

// An owner-drawn combo box whose items are group headers (bold; an empty one is a separator
// line), ordinary items, and from a first checkable item on, items with a check box. Each item
// keeps a check value: 0 none, 1 unchecked, 2 checked. Its dropped list draws the items with
// their check boxes (the list's WM_DRAWITEM reaches the combo box first); a parent that draws
// the items itself (DrawItem) gets them without. The check box is the "Button" theme's when
// visual styles are on, the classic flat one otherwise.

#include <string>
#include <vector>

#include "platform/owl/combo_box.h"
#include "platform/win32/uxtheme.h"

namespace VSKControls {

class CheckItemComboBox : public OWL::TComboBox {
public:
    // A drop-down combo box with an edit, owner-drawn, with strings.
    static constexpr DWORD Style =
        CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

    CheckItemComboBox(OWL::TWindow* parent, int id, int x, int y, int w, int h);
    CheckItemComboBox(OWL::TWindow* parent, int resourceId);
    ~CheckItemComboBox() override;

    // A group header (its item data joins the header list); an empty text is a separator.
    int AddHeader(const wchar_t* text, DWORD data);
    // An ordinary item, unchecked.
    int AddItem(const wchar_t* text);
    // Items before `index` are not part of the set.
    void SetFirstCheckable(int index) { m_firstCheckable = index; }
    int GetFirstCheckable() const { return m_firstCheckable; }
    int GetCheck(int index) const;
    bool IsHeader(int index) const;
    bool HasTheme() const { return m_theme != nullptr; }

    // The parent's owner drawing: the items without check boxes.
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    void MeasureItem(MEASUREITEMSTRUCT& item) override;

protected:
    virtual int ItemCount() const { return static_cast<int>(m_checks.size()); }
    // Checks or unchecks an item whose check value is positive.
    virtual void SetCheck(int index, bool checked);
    void SetupWindow() override;

    // The dropped list's item messages: the items with their check boxes.
    void EvDrawItem(UINT id, const DRAWITEMSTRUCT& item);
    void EvMeasureItem(UINT id, MEASUREITEMSTRUCT& item);
    void EvSysColorChange();
    void EvThemeChanged();

private:
    void Draw(const DRAWITEMSTRUCT& item, bool withCheckBox);
    int Measure(const MEASUREITEMSTRUCT& item);
    void OpenTheme();
    void CloseTheme();
    HFONT BoldFont();

    std::vector<DWORD> m_headers;
    std::vector<int> m_checks;
    int m_firstCheckable = 0;
    bool m_itemHeightSet = false;
    HTHEME m_theme = nullptr;
    HFONT m_boldFont = nullptr;
    HFONT m_boldFrom = nullptr;
    const std::wstring m_headerIndent = L" ";
    const std::wstring m_itemIndent = L"  ";

    DECLARE_RESPONSE_TABLE(CheckItemComboBox);
};

}  // namespace VSKControls
