#pragma once

// The vazor's zoom bar: compress and expand buttons, the compression with a drop-down of fixed
// ratios, and, when its style asks, show-latest-data and fit-all-traces buttons. Its commands
// go to its owner, the data pane.

#include <string>

#include "controls/ux_gadget_window.h"
#include "settings/vazordraw/control_bars.h"
#include "settings/vazordraw/tooltip_texts.h"

class UxSizableButtonGadget;
namespace VSK {
class UxButtonMenuGadget;
}

namespace VazorDraw {

class DataPane;

class ZoomControlWin : public VSKControls::UxNoEraseGadgetWindow,
                       public ZoomControl,
                       public TooltipTexts {
public:
    static constexpr int RatioId = 214;
    static constexpr int CompressId = 109;
    static constexpr int ExpandId = 103;
    static constexpr int ShowLatestId = 2149;
    static constexpr int FitTracesId = 213;
    static constexpr int ShowLatestToggleId = 102;
    // Style bits: a show-latest button, a fit-all-traces button, WS_CLIPSIBLINGS.
    static constexpr ULONG WithShowLatest = 0x80000000;
    static constexpr ULONG WithFitTraces = 0x20000000;
    static constexpr ULONG ClipSiblings = 0x10000000;

    // `parent` is the owner's window.
    ZoomControlWin(OWL::TWindow* parent, DataPane& owner, ULONG style);

    // The bar is hidden for an empty rectangle.
    void MoveWindow(const RECT& rect) override;
    bool IsEnabled() const override;
    void Enable(bool enable) override;
    VSK::String FormatRatio(LONGLONG numerator, LONGLONG denominator) const override;
    void ShowRatio(const VSK::Rational& ratio) override;
    using VSKControls::UxNoEraseGadgetWindow::GetDesiredSize;
    void GetDesiredSize(SIZE* size) const override;
    void SetRatioText(const VSK::String& text) override;
    void SetFitTracesTooltip(const VSK::String& text) override;
    void SetShowLatestState(bool state) override;
    // 0 for a command that is no preset.
    VSK::Rational RatioForCommand(UINT id) const override;
    void Invalidate() override;

    VSK::UxButtonMenuGadget* RatioGadget() const { return m_ratio; }
    UxSizableButtonGadget* ShowLatestButton() const { return m_showLatest; }

protected:
    void SetupWindow() override;
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    void EvCommandEnable(OWL::TCommandEnabler& enabler) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvInitMenuPopup(HMENU menu, UINT index, bool systemMenu);
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);

private:
    void CmCompress();
    void CmExpand();
    void CmToggleShowLatest();
    void CmShowLatestNow();
    void CmFitTraces();
    void CeCompress(OWL::TCommandEnabler& enabler);
    void CeExpand(OWL::TCommandEnabler& enabler);
    void CeRatio(OWL::TCommandEnabler& enabler);
    void CeFitTraces(OWL::TCommandEnabler& enabler);
    void CeToggleShowLatest(OWL::TCommandEnabler& enabler);
    void CeShowLatestNow(OWL::TCommandEnabler& enabler);
    void TellParent(WPARAM stage) const;

    DataPane& m_owner;
    OWL::TWindow* m_ownerWindow;
    VSK::UxButtonMenuGadget* m_ratio = nullptr;
    // The ratio gadget's height, fixed at set-up from its widest text; 0 before.
    LONG m_ratioHeight = 0;
    UxSizableButtonGadget* m_compress = nullptr;
    UxSizableButtonGadget* m_expand = nullptr;
    UxSizableButtonGadget* m_showLatest = nullptr;
    UxSizableButtonGadget* m_fitTraces = nullptr;
    std::wstring FitTracesTooltip;

    DECLARE_RESPONSE_TABLE(ZoomControlWin);
};

}  // namespace VazorDraw
