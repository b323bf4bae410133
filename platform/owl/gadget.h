#pragma once

// Gadgets: the light items a gadget window lays out in a row or column and draws itself,
// answering the mouse for them. A gadget has an id, bounds in the window's client
// coordinates, borders and margins around what it shows, and enabled and visible flags; what it
// wants of the row is its desired size.

#include "platform/owl/dc.h"
#include "platform/win32/geometry.h"

namespace OWL {

class TGadgetWindow;

class TGadget {
public:
    enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };
    struct TBorders {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    struct TMargins {
        int Left = 0, Right = 0, Top = 0, Bottom = 0;
    };

    explicit TGadget(int id = 0, TBorderStyle style = None);
    TGadget(const TGadget&) = delete;
    TGadget& operator=(const TGadget&) = delete;
    virtual ~TGadget() = default;

    int GetId() const { return Id; }
    TGadgetWindow* GetGadgetWindow() const { return Window; }
    const RECT& GetBounds() const { return Bounds; }
    virtual void SetBounds(const RECT& bounds);
    bool GetEnabled() const { return Enabled; }
    virtual void SetEnabled(bool enabled);
    bool IsVisible() const { return Visible; }
    void SetVisible(bool visible) { Visible = visible; }
    void SetShrinkWrap(bool width, bool height);
    // The bounds less the borders and margins.
    void GetInnerRect(RECT& rect) const;
    bool PtIn(const POINT& point) const { return PtInRect(&Bounds, point) != FALSE; }
    void Invalidate(bool erase = true) const;
    void Update() const;

    // The size it wants: its borders and margins; along a side it does not shrink-wrap, the
    // size its bounds have.
    virtual void GetDesiredSize(SIZE& size);
    // The command-enable pass of the gadget; nothing for a plain gadget.
    virtual void CommandEnable() {}
    virtual void SysColorChange() {}
    // Its window exists now.
    virtual void Created() {}
    virtual void Paint(TDC& dc);
    virtual void PaintBorder(TDC& dc);
    virtual void MouseEnter(UINT modifiers, const POINT& point);
    virtual void MouseMove(UINT modifiers, const POINT& point);
    virtual void MouseLeave(UINT modifiers, const POINT& point);
    virtual void LButtonDown(UINT modifiers, const POINT& point);
    virtual void LButtonUp(UINT modifiers, const POINT& point);
    virtual void RButtonDown(UINT modifiers, const POINT& point);
    virtual void RButtonUp(UINT modifiers, const POINT& point);

    bool ShrinkWrapWidth = true;
    bool ShrinkWrapHeight = true;
    // In a row, the gadget takes the room the others leave (shared among such gadgets), and
    // never less than its desired size.
    bool WideAsPossible = false;
    TBorders Borders;
    TMargins Margins;
    TBorderStyle BorderStyle;

protected:
    RECT Bounds{};
    int Id;
    TGadgetWindow* Window = nullptr;
    bool Enabled = true;
    bool Visible = true;

    friend class TGadgetWindow;
};

}  // namespace OWL
