#pragma once

// A combo box of the "ComboBox" class (a drop-down list unless another style is given).

#include <string>

#include "platform/owl/control.h"

namespace OWL {

class TComboBox : public TControl {
public:
    TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style = CBS_DROPDOWNLIST,
              UINT textLimit = 0, TModule* module = nullptr);
    TComboBox(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"ComboBox"; }
    int AddString(const wchar_t* text) const;
    int InsertString(const wchar_t* text, int index) const;
    int DeleteString(int index) const;
    void ClearList() const { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetSelIndex() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetSelIndex(int index) const;
    std::wstring GetString(int index) const;
    // Chooses the first item starting with `text` after `after`; its index or CB_ERR.
    int SetSelString(const wchar_t* text, int after = -1) const;
    int FindString(const wchar_t* text, int after = -1) const;
    LPARAM GetItemData(int index) const { return SendMessage(CB_GETITEMDATA, index); }
    int SetItemData(int index, LPARAM data) const;
    void ShowList(bool show = true) const { SendMessage(CB_SHOWDROPDOWN, show ? TRUE : FALSE); }
    void HideList() const { ShowList(false); }
    bool GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    int SetDroppedWidth(int width) const;
    std::wstring GetText() const { return GetWindowText(); }
    UINT GetTextLimit() const { return TextLimit; }

protected:
    void SetupWindow() override;

    UINT TextLimit;
};

}  // namespace OWL
