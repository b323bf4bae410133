#pragma once

// A check box that shows a balloon with a title and a content text after the mouse has rested
// on it for 750 ms. Mouse jitter of 3 pixels or less keeps the wait going; a click or a key
// press hides the balloon until the mouse has left and come back.

#include <string>

#include "platform/owl/button.h"

namespace VSKControls {

class TBalloonCheckBox : public OWL::TCheckBox {
public:
    static constexpr UINT_PTR HoverTimer = 1;

    TBalloonCheckBox(OWL::TWindow* parent, int resourceId);

    // Null texts show "Title" and "Content"; the content is laid out in lines
    // (ReflowBalloonText). Enables the balloon.
    void SetBalloonText(const wchar_t* title, const wchar_t* content);
    void SetBalloonTimeout(UINT milliseconds) { m_timeout = milliseconds; }
    const std::wstring& GetBalloonTitle() const { return m_title; }
    const std::wstring& GetBalloonContent() const { return m_content; }
    bool IsBalloonShown() const { return m_shown; }
    bool IsSuppressed() const { return m_suppressed; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void EvTimer(UINT id);
    void EvMouseMove(UINT keys, const POINT& point);
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvMButtonDown(UINT keys, const POINT& point);
    void EvRButtonDown(UINT keys, const POINT& point);
    void EvKeyDown(UINT key, UINT repeat, UINT flags);

private:
    void Suppress();
    void ShowBalloon();

    bool m_enabled = true;
    bool m_tracking = false;
    bool m_shown = false;
    bool m_suppressed = false;
    UINT m_timeout = 0;
    UINT m_hoverDelay = 750;
    DWORD m_options = 0x4C00;
    std::wstring m_title = L"Title";
    std::wstring m_content = L"Content";
    int m_icon = 32516;
    POINT m_lastPoint{};

    DECLARE_RESPONSE_TABLE(TBalloonCheckBox);
};

}  // namespace VSKControls
