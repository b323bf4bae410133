#include "platform/owl/combo_box.h"

namespace OWL {

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style,
                     UINT textLimit, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), TextLimit(textLimit)
{
    Attr.Style |= style | WS_VSCROLL;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit)
{
}

void TComboBox::SetupWindow()
{
    TControl::SetupWindow();
    if (TextLimit > 0) SendMessage(CB_LIMITTEXT, TextLimit - 1);
}

int TComboBox::AddString(const wchar_t* text) const
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int TComboBox::InsertString(const wchar_t* text, int index) const
{
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int TComboBox::DeleteString(int index) const
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index)));
}

int TComboBox::SetSelIndex(int index) const
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

std::wstring TComboBox::GetString(int index) const
{
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int TComboBox::SetSelString(const wchar_t* text, int after) const
{
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
}

int TComboBox::FindString(const wchar_t* text, int after) const
{
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
}

int TComboBox::SetItemData(int index, LPARAM data) const
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), data));
}

int TComboBox::SetDroppedWidth(int width) const
{
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width)));
}

}  // namespace OWL
