#include "controls/balloon_check_box.h"

#include <cmath>

#include "controls/balloon_help.h"
#include "controls/balloon_text_reflow.h"
#include "platform/win32/input.h"

namespace VSKControls {
namespace {

constexpr double Jitter = 3.0;
constexpr POINT AnchorOffset{7, 7};
constexpr DWORD ShownOptions = 0x7200;

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TBalloonCheckBox, OWL::TCheckBox)
EV_WM_TIMER,
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONDOWN,
EV_WM_MBUTTONDOWN,
EV_WM_RBUTTONDOWN,
EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

TBalloonCheckBox::TBalloonCheckBox(OWL::TWindow* parent, int resourceId)
    : OWL::TCheckBox(parent, resourceId)
{
}

void TBalloonCheckBox::SetBalloonText(const wchar_t* title, const wchar_t* content)
{
    m_enabled = true;
    m_title = title != nullptr ? title : L"Title";
    m_content = ReflowBalloonText(content != nullptr ? content : L"Content");
}

void TBalloonCheckBox::EvMouseMove(UINT, const POINT& point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackMouseEvent(&track);
        m_tracking = true;
        m_suppressed = false;
    }
    if (std::hypot(point.x - m_lastPoint.x, point.y - m_lastPoint.y) > Jitter) {
        m_lastPoint = point;
        if (m_enabled && !m_suppressed) {
            if (!m_shown)
                SetTimer(HoverTimer, m_hoverDelay);
            else
                ShowBalloon();
        }
    }
    DefaultProcessing();
}

void TBalloonCheckBox::EvTimer(UINT id)
{
    if (id != HoverTimer) {
        DefaultProcessing();
        return;
    }
    KillTimer(HoverTimer);
    m_shown = true;
    ShowBalloon();
}

void TBalloonCheckBox::Suppress()
{
    KillTimer(HoverTimer);
    m_shown = false;
    m_suppressed = true;
    DefaultProcessing();
}

void TBalloonCheckBox::EvLButtonDown(UINT, const POINT&) { Suppress(); }

void TBalloonCheckBox::EvMButtonDown(UINT, const POINT&) { Suppress(); }

void TBalloonCheckBox::EvRButtonDown(UINT, const POINT&) { Suppress(); }

void TBalloonCheckBox::EvKeyDown(UINT, UINT, UINT) { Suppress(); }

LRESULT TBalloonCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSELEAVE) {
        m_tracking = false;
        m_shown = false;
        m_suppressed = false;
        KillTimer(HoverTimer);
    }
    return OWL::TCheckBox::WindowProc(message, wParam, lParam);
}

void TBalloonCheckBox::ShowBalloon()
{
    auto* balloon = new WTL::CBalloonHelp;
    const RECT rect = GetWindowRect();
    balloon->SetAnchor({rect.left + AnchorOffset.x, rect.top + AnchorOffset.y});
    if (m_icon != 0) balloon->SetIconFromResource(MAKEINTRESOURCEW(static_cast<WORD>(m_icon)));
    // A balloon deletes itself with its window; one whose window could not be made has none.
    if (!balloon->Create(GetHandle(), m_title.c_str(), m_content.c_str(), nullptr,
                         m_options | ShownOptions, nullptr, 0, WTL::BalloonDefaultLayout)) {
        delete balloon;
        return;
    }
    if (m_timeout != 0 && balloon->IsWindow())
        ::SetTimer(balloon->m_hWnd, WTL::BalloonTimeoutTimer, m_timeout, nullptr);
}

}  // namespace VSKControls
