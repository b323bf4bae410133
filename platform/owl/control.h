#pragma once

// The class library's control: a child window of a standard control class, made by the object
// (a position, a size, an id) or attached to the control of that id in a dialog when the
// dialog is set up. The control's class paints it; owner-drawn controls get their parent's
// WM_DRAWITEM and WM_MEASUREITEM.

#include "platform/owl/window.h"

namespace OWL {

class TControl : public TWindow {
public:
    TControl(TWindow* parent, int id, const wchar_t* title, int x, int y, int w, int h,
             TModule* module = nullptr);
    // The dialog control `resourceId` of the parent.
    TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    virtual void MeasureItem(MEASUREITEMSTRUCT& item);

protected:
    // The control's notification to its parent, as the control itself would send it.
    void NotifyParent(WORD code);
    // Left to the control's class, which paints it (Paint is for windows of the object's own
    // class).
    void EvPaint();

private:
    DECLARE_RESPONSE_TABLE(TControl);
};

}  // namespace OWL
