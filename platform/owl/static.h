#pragma once

// A static text of the "Static" class.

#include <string>

#include "platform/owl/control.h"

namespace OWL {

class TStatic : public TControl {
public:
    TStatic(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
            UINT textLimit = 0, TModule* module = nullptr);
    TStatic(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"Static"; }
    std::wstring GetText() const { return GetWindowText(); }
    // A text beyond the limit (when one is set) is cut to it.
    void SetText(const wchar_t* text);
    void Clear() { SetText(L""); }

private:
    UINT m_textLimit;
};

}  // namespace OWL
