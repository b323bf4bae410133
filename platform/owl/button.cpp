/*
 * Sets up push button, check box and radio button controls by choosing the Button style they are
 * created with. The check box and radio button constructors run after their base's and replace the
 * type bits it left, while the resource forms leave the style alone.
 */
#include "platform/owl/button.h"

namespace OWL {

TButton::TButton(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
                 bool isDefault, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module)
{
    Attr.Style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module)
{
}

TCheckBox::TCheckBox(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
                     TModule* module)
    : TButton(parent, id, title, x, y, w, h, false, module)
{
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
    EnableTransfer();
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TModule* module)
    : TButton(parent, resourceId, module)
{
    EnableTransfer();
}

UINT TCheckBox::Transfer(void* buffer, TTransferDirection direction)
{
    auto* state = static_cast<WORD*>(buffer);
    if (direction == tdGetData)
        *state = static_cast<WORD>(GetCheck());
    else if (direction == tdSetData)
        SetCheck(*state);
    // The size is returned for every direction, but only tdGetData and tdSetData touch the buffer.
    return sizeof(WORD);
}

TRadioButton::TRadioButton(TWindow* parent, int id, const wchar_t* title, int x, int y, int w,
                           int h, TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, module)
{
    // The check box type must be masked out first: or-ing 9 onto 3 would give 11, the owner-draw
    // type.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TModule* module)
    : TCheckBox(parent, resourceId, module)
{
}

}  // namespace OWL
