#include "platform/owl/static.h"

namespace OWL {

TStatic::TStatic(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
                 UINT textLimit, TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), m_textLimit(textLimit)
{
    Attr.Style = (Attr.Style | SS_LEFT) & ~WS_TABSTOP;
}

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), m_textLimit(textLimit)
{
}

void TStatic::SetText(const wchar_t* text)
{
    std::wstring shown = text != nullptr ? text : L"";
    if (m_textLimit > 0 && shown.size() >= m_textLimit) shown.resize(m_textLimit - 1);
    SetCaption(shown.c_str());
}

}  // namespace OWL
