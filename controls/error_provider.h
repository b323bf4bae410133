#pragma once

// Error providers: a small error icon beside an input control, hidden until an error is set.
// Pointing at it (or clicking it) shows the error's title and text in a balloon, or after a
// short hover in a pop-up that lasts 5 s. A text with such an icon kept just after its end; and
// a range validator that reports a value out of range through an error provider.

#include <functional>
#include <memory>

#include "controls/popup.h"
#include "foundation/wide_string.h"
#include "platform/owl/gdi_objects.h"
#include "platform/owl/static.h"
#include "platform/owl/validators.h"

namespace VSKControls {

class ErrorProvider : public OWL::TStatic {
public:
    // Style: one trigger and one icon; 0x40 puts a link in the balloon.
    enum {
        ShowOnMove = 0x1,
        ShowOnHover = 0x2,
        ShowNever = 0x4,
        ErrorIcon = 0x8,
        WarningIcon = 0x10,
        InformationIcon = 0x20,
        WithLink = 0x40,
    };
    static constexpr UINT_PTR HoverTimer = 1;
    static constexpr int HoverStep = 50;
    static constexpr int HoverLife = 5000;
    static constexpr int ResourceControlId = 1062;

    ErrorProvider(OWL::TWindow* parent, int id, int x, int y, int w, int h, UINT style);
    // Over the dialog's control 1062, style 0x1 | 0x8.
    explicit ErrorProvider(OWL::TWindow* parent);

    void SetError(bool show, const VSK::String& title, const VSK::String& text);
    void SetClickCallback(std::function<void()> callback) { m_clickCallback = std::move(callback); }
    void SetLink(const VSK::String& text, std::function<void()> callback);

    UINT GetStyle() const { return m_style; }
    const VSK::String& GetTitle() const { return m_title; }
    const VSK::String& GetText() const { return m_text; }
    // The hover pop-up while it shows; null otherwise.
    VSK::Popup* GetPopup() const { return m_popup.get(); }
    int GetHoverTime() const { return m_hoverTime; }

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvPaint() { OWL::TWindow::EvPaint(); }
    void EvMouseMove(UINT keys, const POINT& point);
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvMButtonDown(UINT keys, const POINT& point);
    void EvRButtonDown(UINT keys, const POINT& point);
    void EvTimer(UINT id);
    void EvMouseLeave();
    // A balloon of the title and text anchored at the icon's centre.
    virtual void ShowBalloon();

private:
    // Shows or hides the icon as the error is set, its window text the error's title and text
    // while shown, empty while hidden.
    void ShowError();
    void LoadBitmaps();
    // The bitmap that draws the icon of the style; the one that sizes it.
    OWL::TBitmap* StyleBitmap() const;
    OWL::TBitmap* SizingBitmap() const;
    // A button on the icon: the balloon, or in hover mode the pop-up's timer.
    void ButtonDown();
    void StartHover();
    void HideHover();

    UINT m_style;
    std::unique_ptr<OWL::TBitmap> m_bitmaps[3];
    VSK::String m_title;
    VSK::String m_text;
    VSK::String m_linkText;
    POINT m_lastPoint{};
    std::function<void()> m_clickCallback;
    std::function<void()> m_linkCallback;
    bool m_balloonShown = false;
    std::unique_ptr<VSK::Popup> m_popup;
    bool m_hoverShown = false;
    int m_hoverTime = 0;
    bool m_tracking = false;
    bool m_errorShown = false;

    DECLARE_RESPONSE_TABLE(ErrorProvider);
};

// A static text with an error icon placed just after the end of its text, moved with it.
class StaticTextErrorProvider : public OWL::TStatic {
public:
    static constexpr int TextControlId = 3006;
    static constexpr int ResourceControlId = 1012;

    // The icon that the text moves.
    class MoveableErrProv : public ErrorProvider {
    public:
        MoveableErrProv(OWL::TWindow* parent, int x, int y);
    };

    StaticTextErrorProvider(OWL::TWindow* parent, const wchar_t* text);
    // Over the dialog's control 1012.
    explicit StaticTextErrorProvider(OWL::TWindow* parent);
    ~StaticTextErrorProvider() override;

    void SetText(const wchar_t* text);
    void SetError(bool show, const VSK::String& title, const VSK::String& text);
    MoveableErrProv& GetErrorProvider() const { return *m_provider; }

protected:
    void SetupWindow() override;
    // The icon lies above the text's control, which may reach under it: once the text is
    // painted, so is the icon.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void EvMove(const POINT& origin);

private:
    // At the text's end + 5, centred on the text's height; at the control's corner when the
    // text is empty.
    void PlaceErrorProvider();

    // A child of the text's parent.
    std::unique_ptr<MoveableErrProv> m_provider;

    DECLARE_RESPONSE_TABLE(StaticTextErrorProvider);
};

// The control library's range validator.
class VSKRangeValidator : public OWL::TRangeValidator {
public:
    using OWL::TRangeValidator::TRangeValidator;
};

// A range validator whose report of a value out of range is the provider's balloon ("Invalid
// Value", "Value must be in range MIN to MAX."); without a provider, the base validator's.
class LongRangeValidatorErrProv : public VSKRangeValidator {
public:
    LongRangeValidatorErrProv(LONG minimum, LONG maximum, ErrorProvider* provider);
    void Error(OWL::TWindow* owner) override;
    ErrorProvider* GetErrorProvider() const { return m_provider; }

private:
    ErrorProvider* m_provider;
};

}  // namespace VSKControls
