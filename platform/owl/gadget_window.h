#pragma once

// A window of gadgets laid out in a row (or a column), each with its desired size: the
// window draws them, tells them when the mouse enters, moves over and leaves them and when a
// button goes down or up on them, lets the pressed one hold the mouse, and runs their command-enable pass when asked (IdleAction).

#include <memory>
#include <vector>

#include "platform/owl/font.h"
#include "platform/owl/gadget.h"
#include "platform/owl/window.h"

namespace OWL {

class TGadgetWindow : public TWindow {
public:
    enum TTileDirection { Horizontal, Vertical };

    // `font` is taken; the gadget-window font when none is given.
    TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                  TFont* font = nullptr, TModule* module = nullptr);
    ~TGadgetWindow() override;

    // The window takes the gadget; Remove gives it back.
    void Insert(TGadget& gadget, TGadget* before = nullptr);
    TGadget* Remove(TGadget& gadget);
    TGadget* FirstGadget() const { return m_gadgets.empty() ? nullptr : m_gadgets.front().get(); }
    TGadget* NextGadget(const TGadget& gadget) const;
    TGadget* GadgetWithId(int id) const;
    TGadget* GadgetFromPoint(const POINT& point) const;
    int GadgetCount() const { return static_cast<int>(m_gadgets.size()); }
    TGadget* GetCapture() const { return m_capture; }
    // The gadget the mouse is over.
    TGadget* AtMouse() const { return m_atMouse; }
    void GadgetSetCapture(TGadget& gadget);
    void GadgetReleaseCapture(TGadget& gadget);

    // The gadgets' bounds from their desired sizes, in the tiling direction; in a row, the
    // gadgets wide as possible share what the others leave of the window's width, each at
    // least as wide as it wants.
    virtual void LayoutSession();
    // The window's own size that holds every gadget.
    virtual void GetDesiredSize(SIZE& size);
    TTileDirection GetDirection() const { return m_direction; }
    TFont& GetFont() const { return *m_font; }
    // The command-enable pass of every gadget.
    virtual bool IdleAction(long idleCount);

    // The gadgets' flat look (bit 0: borders only while pressed or under the mouse).
    static void EnableFlatStyle(UINT style) { FlatStyle = style; }
    static UINT GetFlatStyle() { return FlatStyle; }

protected:
    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, RECT& rect) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvMouseMove(UINT modifiers, const POINT& point);
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);
    void EvRButtonDown(UINT modifiers, const POINT& point);
    void EvRButtonUp(UINT modifiers, const POINT& point);
    void EvMouseLeave();
    void EvSysColorChange();

private:
    static UINT FlatStyle;

    TTileDirection m_direction;
    std::unique_ptr<TFont> m_font;
    std::vector<std::unique_ptr<TGadget>> m_gadgets;
    TGadget* m_capture = nullptr;
    TGadget* m_atMouse = nullptr;
    bool m_tracking = false;

    DECLARE_RESPONSE_TABLE(TGadgetWindow);
};

}  // namespace OWL
