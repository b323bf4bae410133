#include "controls/check_item_combo_box.h"

#include <algorithm>

#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "platform/owl/color.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"

namespace VSKControls {
namespace {

constexpr int ButtonCheckBoxPart = 3;
constexpr int CheckBoxUnchecked = 1;
constexpr int CheckBoxChecked = 5;
constexpr UINT ItemTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr UINT ClassicCheckBox = DFCS_BUTTONCHECK | DFCS_MONO | DFCS_FLAT | DFCS_HOT;

std::wstring ItemText(HWND combo, UINT index)
{
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(CheckItemComboBox, OWL::TComboBox)
EV_WM_DRAWITEM,
EV_WM_MEASUREITEM,
EV_WM_SYSCOLORCHANGE,
EV_WM_THEMECHANGED,
END_RESPONSE_TABLE;
// clang-format on

CheckItemComboBox::CheckItemComboBox(OWL::TWindow* parent, int id, int x, int y, int w, int h)
    : OWL::TComboBox(parent, id, x, y, w, h, Style)
{
}

CheckItemComboBox::CheckItemComboBox(OWL::TWindow* parent, int resourceId)
    : OWL::TComboBox(parent, resourceId)
{
}

CheckItemComboBox::~CheckItemComboBox()
{
    CloseTheme();
    if (m_boldFont != nullptr) DeleteObject(m_boldFont);
}

void CheckItemComboBox::SetupWindow()
{
    OWL::TComboBox::SetupWindow();
    if (VSK::IsWindowsXPOrLater()) OpenTheme();
}

void CheckItemComboBox::OpenTheme()
{
    m_theme = VSKLinkingUtils::UxThemeDLL::Instance().OpenThemeData(GetHandle(), L"Button");
}

void CheckItemComboBox::CloseTheme()
{
    if (m_theme == nullptr) return;
    VSKLinkingUtils::UxThemeDLL::Instance().CloseThemeData(m_theme);
    m_theme = nullptr;
}

int CheckItemComboBox::AddHeader(const wchar_t* text, DWORD data)
{
    const int index = AddString(text);
    if (index < 0) return index;
    SetItemData(index, data);
    m_headers.push_back(data);
    m_checks.insert(m_checks.begin() + index, 0);
    return index;
}

int CheckItemComboBox::AddItem(const wchar_t* text)
{
    const int index = AddString(text);
    if (index >= 0) m_checks.insert(m_checks.begin() + index, 1);
    return index;
}

int CheckItemComboBox::GetCheck(int index) const
{
    return index >= 0 && index < static_cast<int>(m_checks.size()) ? m_checks[index] : 0;
}

void CheckItemComboBox::SetCheck(int index, bool checked)
{
    if (GetCheck(index) <= 0) return;
    m_checks[index] = checked ? 2 : 1;
    if (GetHandle() != nullptr) Invalidate();
}

bool CheckItemComboBox::IsHeader(int index) const
{
    if (index < 0 || GetHandle() == nullptr || index >= GetCount()) return false;
    const auto data = static_cast<DWORD>(GetItemData(index));
    return std::find(m_headers.begin(), m_headers.end(), data) != m_headers.end();
}

HFONT CheckItemComboBox::BoldFont()
{
    const HFONT font = GetWindowFont();
    if (m_boldFont == nullptr || m_boldFrom != font) {
        if (m_boldFont != nullptr) DeleteObject(m_boldFont);
        LOGFONTW logical{};
        GetObjectW(font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof logical,
                   &logical);
        logical.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirectW(&logical);
        m_boldFrom = font;
    }
    return m_boldFont;
}

int CheckItemComboBox::Measure(const MEASUREITEMSTRUCT& item)
{
    // The parent measures the control as it is made, before this object holds its window.
    const HWND window = GetHandle() != nullptr
                            ? GetHandle()
                            : ::GetDlgItem(GetParent()->GetHandle(), static_cast<int>(item.CtlID));
    const bool header = item.itemID != static_cast<UINT>(-1) && GetHandle() != nullptr &&
                        IsHeader(static_cast<int>(item.itemID));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, header ? BoldFont() : font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int height =
        static_cast<int>((metrics.tmHeight + metrics.tmExternalLeading) * 1.25 + 0.5);
    if (!m_itemHeightSet && window != nullptr) {
        m_itemHeightSet = true;
        SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    }
    return height;
}

void CheckItemComboBox::MeasureItem(MEASUREITEMSTRUCT& item) { item.itemHeight = Measure(item); }

void CheckItemComboBox::EvMeasureItem(UINT, MEASUREITEMSTRUCT& item)
{
    item.itemHeight = Measure(item);
}

void CheckItemComboBox::DrawItem(const DRAWITEMSTRUCT& item) { Draw(item, false); }

void CheckItemComboBox::EvDrawItem(UINT, const DRAWITEMSTRUCT& item) { Draw(item, true); }

void CheckItemComboBox::Draw(const DRAWITEMSTRUCT& item, bool withCheckBox)
{
    if (item.itemID == static_cast<UINT>(-1)) return;
    const HDC dc = item.hDC;
    const auto index = static_cast<int>(item.itemID);
    const std::wstring text = ItemText(GetHandle(), item.itemID);
    RECT row = item.rcItem;
    const bool header = IsHeader(index);
    const bool selected = !header && (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    if (header && text.empty()) {
        const int y = (row.top + row.bottom) / 2;
        const HPEN pen = CreatePen(PS_SOLID, 1, OWL::TColor::LtGray.GetValue());
        const HGDIOBJ previous = SelectObject(dc, pen);
        MoveToEx(dc, row.left + 2, y, nullptr);
        LineTo(dc, row.right - 2, y);
        SelectObject(dc, previous);
        DeleteObject(pen);
        return;
    }

    const int check = index >= m_firstCheckable ? GetCheck(index) : 0;
    if (withCheckBox && check > 0) {
        // The platform's check-mark size, which the dialogs' check boxes have too.
        const int size = std::min<int>(GetSystemMetrics(SM_CXMENUCHECK), row.bottom - row.top - 2);
        const int top = row.top + (row.bottom - row.top - size) / 2;
        RECT box{row.left + 2, top, row.left + 2 + size, top + size};
        const bool checked = check > 1;
        if (m_theme == nullptr || VSKLinkingUtils::UxThemeDLL::Instance().DrawThemeBackground(
                                      m_theme, dc, ButtonCheckBoxPart,
                                      checked ? CheckBoxChecked : CheckBoxUnchecked, &box) < 0)
            DrawFrameControl(dc, &box, DFC_BUTTON, ClassicCheckBox | (checked ? DFCS_CHECKED : 0));
        row.left = box.right + 2;
    }

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const HGDIOBJ previous = header ? SelectObject(dc, BoldFont()) : nullptr;
    const std::wstring shown = (header ? m_headerIndent : m_itemIndent) + text;
    DrawTextW(dc, shown.c_str(), -1, &row, ItemTextFormat);
    if (previous != nullptr) SelectObject(dc, previous);
    if (selected && (item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &item.rcItem);
}

void CheckItemComboBox::EvSysColorChange()
{
    Invalidate();
    DefaultProcessing();
}

void CheckItemComboBox::EvThemeChanged()
{
    CloseTheme();
    if (VSK::IsWindowsXPOrLater()) OpenTheme();
    EvSysColorChange();
}

}  // namespace VSKControls
