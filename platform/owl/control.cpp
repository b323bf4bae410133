#include "platform/owl/control.h"

namespace OWL {

// clang-format off
DEFINE_RESPONSE_TABLE1(TControl, TWindow)
EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

TControl::TControl(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
                   TModule* module)
    : TWindow(parent, title, module)
{
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

TControl::TControl(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, resourceId, module)
{
}

void TControl::EvPaint() { DefaultProcessing(); }

void TControl::DrawItem(const DRAWITEMSTRUCT&) {}

void TControl::MeasureItem(MEASUREITEMSTRUCT&) {}

void TControl::NotifyParent(WORD code)
{
    const HWND parent = ::GetParent(GetHandle());
    if (parent != nullptr)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetId(), code),
                     reinterpret_cast<LPARAM>(GetHandle()));
}

}  // namespace OWL
