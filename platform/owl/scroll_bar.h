#pragma once

// A scroll bar of the "ScrollBar" class that moves itself: the parent's WM_HSCROLL or
// WM_VSCROLL of it come to its table, and each code moves the position by a line
// (LineMagnitude), a page (PageMagnitude), to the thumb or to an end.

#include "platform/owl/control.h"

namespace OWL {

class TScrollBar : public TControl {
public:
    TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
               TModule* module = nullptr);
    TScrollBar(TWindow* parent, int resourceId, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"ScrollBar"; }
    void GetRange(int& minimum, int& maximum) const;
    void SetRange(int minimum, int maximum, bool redraw = true) const;
    int GetPosition() const { return GetScrollPos(GetHandle(), SB_CTL); }
    void SetPosition(int position, bool redraw = true) const;
    int GetPageSize() const;
    void SetPageSize(int page) const;

    virtual void SBLineUp();
    virtual void SBLineDown();
    virtual void SBPageUp();
    virtual void SBPageDown();
    virtual void SBThumbPosition(int position);
    virtual void SBThumbTrack(int position);
    virtual void SBTop();
    virtual void SBBottom();

    int LineMagnitude = 1;
    int PageMagnitude = 10;

protected:
    void EvHScroll(UINT code, int position, HWND control);
    void EvVScroll(UINT code, int position, HWND control);

private:
    void Scroll(UINT code, int position);

    DECLARE_RESPONSE_TABLE(TScrollBar);
};

}  // namespace OWL
