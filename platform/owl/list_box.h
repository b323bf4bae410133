#pragma once

// A list box of the "ListBox" class.

#include <string>

#include "platform/owl/control.h"

namespace OWL {

class TListBox : public TControl {
public:
    TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
    TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"ListBox"; }
    int AddString(const wchar_t* text) const;
    int InsertString(const wchar_t* text, int index) const;
    int DeleteString(int index) const;
    void ClearList() const { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetSelIndex() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetSelIndex(int index) const { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
    std::wstring GetString(int index) const;
    LPARAM GetItemData(int index) const { return SendMessage(LB_GETITEMDATA, index); }
    int SetItemData(int index, LPARAM data) const;
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) const;
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, int height) const;
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
};

}  // namespace OWL
