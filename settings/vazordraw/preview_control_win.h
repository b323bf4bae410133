#pragma once

// The preview's small bars: the sampling bar (vazor view, start sampling, pause sampling) and
// the trace-layout bar (stack, overlay, source trace only), each a fixed gadget window of image
// buttons whose commands go to the preview pane.

#include "platform/owl/gadget_window.h"
#include "settings/vazordraw/control_bars.h"
#include "settings/vazordraw/tooltip_texts.h"

class UxSizableButtonGadget;

// A gadget window that tiles in one direction with the font it is given and erases its
// background as a plain window does.
class FixedGadgetWindow : public OWL::TGadgetWindow {
public:
    FixedGadgetWindow(OWL::TWindow* parent, TTileDirection direction, OWL::TFont* font = nullptr);

protected:
    bool EvEraseBkgnd(HDC dc);

    BYTE Flag = 0;

    DECLARE_RESPONSE_TABLE(FixedGadgetWindow);
};

namespace VazorDraw {

class PreviewDataPane;

// Common to both bars as the pane meets them.
class PreviewBarBase : public FixedGadgetWindow, public PreviewControl, public TooltipTexts {
public:
    void MoveWindow(const RECT& rect) override;
    bool IsEnabled() const override;
    using FixedGadgetWindow::GetDesiredSize;
    void GetDesiredSize(SIZE* size) const override;

protected:
    PreviewBarBase(OWL::TWindow* parent, PreviewDataPane* owner, TTileDirection direction);
    UxSizableButtonGadget* AddButton(int id, int glyph, bool exclusive);
    // The user message 0x401 to the parent, the preview window: 0 as the left button goes down,
    // 1 as it comes up.
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);

    PreviewDataPane* Owner;
};

class PreviewControlWin : public PreviewBarBase {
public:
    static constexpr int VazorViewId = 100;
    static constexpr int StartId = 101;
    static constexpr int PauseId = 102;
    // Style: no vazor-view button.
    static constexpr ULONG WithoutVazorView = 0x40000000;

    PreviewControlWin(OWL::TWindow* parent, PreviewDataPane* owner, ULONG style = 0);

    // The three buttons and the window.
    void Enable(bool enable) override;
    void Reset() override;

    UxSizableButtonGadget* Button(int id) const;

private:
    void CmVazorView() { Command(VazorViewId); }
    void CmStart() { Command(StartId); }
    void CmPause() { Command(PauseId); }
    void Command(int id);
    void CeVazorView(OWL::TCommandEnabler& enabler);
    void CeStart(OWL::TCommandEnabler& enabler);
    void CePause(OWL::TCommandEnabler& enabler);

    DECLARE_RESPONSE_TABLE(PreviewControlWin);
};

class TraceControlWin : public PreviewBarBase {
public:
    static constexpr int StackId = 2;
    static constexpr int OverlayId = 4;
    static constexpr int SourceOnlyId = 8;

    TraceControlWin(OWL::TWindow* parent, PreviewDataPane* owner, ULONG enabledMask);

    void Enable(bool enable) override;
    // Button 2 by bit 1, 4 by bit 2, 8 by bit 3.
    void EnableButtons(ULONG mask) override;

    LONG GetLastLayout() const { return LastLayout; }
    UxSizableButtonGadget* Button(int id) const;

protected:
    void SetupWindow() override;

private:
    void CmStack();
    void CmOverlay();
    void CmSourceOnly();
    void CeStack(OWL::TCommandEnabler& enabler);
    void CeOverlay(OWL::TCommandEnabler& enabler);
    void CeSourceOnly(OWL::TCommandEnabler& enabler);
    bool SourceOnlyUp() const;

    ULONG EnabledMask;
    LONG LastLayout = 0;

    DECLARE_RESPONSE_TABLE(TraceControlWin);
};

}  // namespace VazorDraw
