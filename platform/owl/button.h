#pragma once

// Buttons: a push button, a check box and a radio button of the "Button" class. A check box
// and a radio button move their check state to and from the transfer buffer (a WORD).

#include "platform/owl/control.h"

namespace OWL {

class TButton : public TControl {
public:
    TButton(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
            bool isDefault = false, TModule* module = nullptr);
    TButton(TWindow* parent, int resourceId, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"Button"; }
    void Click() const { SendMessage(BM_CLICK); }
};

class TCheckBox : public TButton {
public:
    TCheckBox(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
              TModule* module = nullptr);
    TCheckBox(TWindow* parent, int resourceId, TModule* module = nullptr);

    UINT GetCheck() const { return static_cast<UINT>(SendMessage(BM_GETCHECK)); }
    void SetCheck(UINT check) const { SendMessage(BM_SETCHECK, check); }
    bool IsChecked() const { return GetCheck() == BST_CHECKED; }
    void Check() const { SetCheck(BST_CHECKED); }
    void Uncheck() const { SetCheck(BST_UNCHECKED); }
    void Toggle() const { SetCheck(IsChecked() ? BST_UNCHECKED : BST_CHECKED); }
    UINT Transfer(void* buffer, TTransferDirection direction) override;
};

class TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
                 TModule* module = nullptr);
    TRadioButton(TWindow* parent, int resourceId, TModule* module = nullptr);
};

}  // namespace OWL
