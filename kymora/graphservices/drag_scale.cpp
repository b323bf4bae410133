/*
 * Runs a child window that paints an axis and lets the mouse shift or stretch its view. The window
 * procedure finds its DragScale through a pointer stored in the window and passes messages to
 * Handle, which starts, moves and ends a drag. BeginDrag freezes the view, DragTo works out each
 * new view from that frozen one and offers it to MoveView, and EndDrag closes the round. Notify
 * tells the observers of these steps and of views or scales changed by calls.
 */
#include "kymora/graphservices/drag_scale.h"

#include <algorithm>

#include "platform/com/variant.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"

namespace kymora::graphservices {
namespace {

constexpr const wchar_t* ClassName = L"KymoraDragScale";

// Looks the class up first because registering the same name twice fails, and every strip made
// comes through here.
bool StripClassRegistered()
{
    WNDCLASSEXW known{};
    if (GetClassInfoExW(nullptr, ClassName, &known) != FALSE) return true;
    WNDCLASSW strip{};
    // Without this style the window gets no WM_LBUTTONDBLCLK, and automatic scaling could not be
    // asked for.
    strip.style = CS_DBLCLKS;
    strip.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The creation parameter is the DragScale itself. Messages that come before it is stored,
        // or after the destructor has cleared it, find null and get the default handling.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, 0,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* strip = reinterpret_cast<DragScale*>(GetWindowLongPtrW(window, 0));
        return strip != nullptr ? strip->Handle(window, message, wParam, lParam)
                                : DefWindowProcW(window, message, wParam, lParam);
    };
    // Room for the one pointer kept at index 0.
    strip.cbWndExtra = sizeof(LONG_PTR);
    strip.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    strip.lpszClassName = ClassName;
    return RegisterClassW(&strip) != 0;
}

}  // namespace

DragScale* DragScale::Make(HWND parent, bool horizontal, LONG id)
{
    if (!StripClassRegistered()) return nullptr;
    auto* strip = new DragScale(NewState(horizontal), id);
    // WM_NCCREATE arrives during this call, so Handle has already set m_window when it returns.
    const HWND window = CreateWindowExW(
        0, ClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, strip);
    if (window == nullptr) {
        delete strip;
        return nullptr;
    }
    return strip;
}

DragScale::DragScale(const AxisState& state, LONG id) : Axis(state), m_id(id) {}

DragScale::~DragScale()
{
    for (IDragScaleObserver* observer : m_observers) observer->Release();
    if (m_window != nullptr) {
        // Cleared before the window goes, so that the messages DestroyWindow sends no longer reach
        // an object being destroyed.
        SetWindowLongPtrW(m_window, 0, 0);
        DestroyWindow(m_window);
    }
}

IUnknown* DragScale::Find(REFIID iid)
{
    if (iid == IID_IDragScale) return static_cast<IDragScale*>(this);
    if (iid == IID_IOleWindow) return static_cast<IOleWindow*>(this);
    return Axis::Find(iid);
}

HRESULT DragScale::SetRect(const RECT* rect)
{
    // Copied before the base call, to tell a new scale from a strip that has merely been moved.
    const MGraph1::Transform before = m_state.transform;
    const HRESULT result = Axis::SetRect(rect);
    if (SUCCEEDED(result) && m_window != nullptr)
        MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left,
                   rect->bottom - rect->top, TRUE);
    // A longer or shorter strip shows its range at another scale: the lane must draw by it.
    if (SUCCEEDED(result) &&
        (m_state.transform.scale != before.scale || m_state.transform.offset != before.offset))
        Notify([&](IDragScaleObserver* o) { o->OnScalingChanged(m_id, m_value, 0); });
    return result;
}

void DragScale::OnChanged(bool viewSet)
{
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, TRUE);
    // The last argument is 0 for a change made by a call; DragTo passes 1 for one made with the
    // mouse.
    if (viewSet) Notify([&](IDragScaleObserver* o) { o->OnScalingChanged(m_id, m_value, 0); });
}

HRESULT DragScale::GetScaling(MGraph1::Transform* scaling, LONG)
{
    return GetTransform(scaling);
}

HRESULT DragScale::GetRange(double range[2])
{
    if (range == nullptr) return E_POINTER;
    // The upper end comes first, then the lower.
    range[0] = m_state.viewMax;
    range[1] = m_state.viewMin;
    return S_OK;
}

HRESULT DragScale::Advise(IDragScaleObserver* observer)
{
    if (observer == nullptr) return E_POINTER;
    // The list owns one reference per entry. An observer advised twice is told twice and needs two
    // Unadvise calls.
    observer->AddRef();
    m_observers.push_back(observer);
    return S_OK;
}

HRESULT DragScale::Unadvise(IDragScaleObserver* observer)
{
    const auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found == m_observers.end()) return E_INVALIDARG;
    // Taken off the list before the release, so that the list holds no entry whose reference is
    // already given up.
    m_observers.erase(found);
    observer->Release();
    return S_OK;
}

HRESULT DragScale::SetValue(LONG, LONG value)
{
    // Not interpreted here; it goes back to the observers with each notification.
    m_value = value;
    return S_OK;
}

HRESULT DragScale::GetWindow(HWND* window)
{
    if (window == nullptr) return E_POINTER;
    *window = m_window;
    return m_window != nullptr ? S_OK : E_FAIL;
}

HRESULT DragScale::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// Each observer in the copy is looked up in the live list again before its call, so one removed
// during the round is skipped. One added during the round waits for the next.
template <class Call>
void DragScale::Notify(Call call)
{
    // An observer may unadvise while it is told.
    const std::vector<IDragScaleObserver*> observers = m_observers;
    for (IDragScaleObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            call(observer);
}

LRESULT DragScale::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The break matters: DefWindowProcW must still answer this message, since a zero result would
    // stop the window's creation.
    case WM_NCCREATE: m_window = window; break;
    case WM_NCDESTROY: m_window = nullptr; break;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(); return 0;
    case WM_LBUTTONDOWN: BeginDrag(Along(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (m_drag.active) DragTo(Along(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (m_drag.active) EndDrag(true);
        return 0;
    case WM_CAPTURECHANGED:
        // The capture has already gone elsewhere, so there is none to release.
        if (m_drag.active) EndDrag(false);
        return 0;
    // The second press of a double click comes as this message instead of WM_LBUTTONDOWN, so it
    // starts no drag.
    case WM_LBUTTONDBLCLK:
        Notify([&](IDragScaleObserver* o) { o->OnAutoScale(m_id, m_value); });
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void DragScale::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_window, &paint);
    RECT client{};
    GetClientRect(m_window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The axis draws where its strip lies in the graph; the window lies over that strip.
    POINT previous{};
    // With a strip at (100, 300) the origin becomes (-100, -300), and what the axis draws at (100,
    // 300) lands on the window's first pixel.
    SetViewportOrgEx(dc, -m_state.rect.left, -m_state.rect.top, &previous);
    Draw(dc, nullptr, VARIANT_TRUE);
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
    EndPaint(m_window, &paint);
}

int DragScale::Along(LPARAM point) const
{
    return m_state.horizontal ? GET_X_LPARAM(point) : GET_Y_LPARAM(point);
}

// A vertical strip has its high value at pixel 0. For a view of 0 to 10 on 400 pixels, pixel 50 is
// 1.25 on a horizontal strip and 8.75 on a vertical one.
double DragScale::ValueAt(double pixel, double low, double high) const
{
    const double fraction = pixel / Length();
    return m_state.horizontal ? low + (high - low) * fraction : high - (high - low) * fraction;
}

void DragScale::BeginDrag(int along)
{
    const int length = Length();
    if (length <= 0) return;
    m_drag = {};
    m_drag.active = true;
    m_drag.start = along;
    // Later moves start from these ends, not from the last view, so rounding does not build up and
    // bringing the mouse back restores the view.
    m_drag.low = m_state.viewMin;
    m_drag.high = m_state.viewMax;
    // Grabbed within a quarter of an end, the view stretches about the other end.
    const int quarter = length / 4;
    // On 400 pixels a press at 50 stretches about pixel 400 and one at 350 about pixel 0; a press
    // at 200 shifts the view.
    m_drag.stretch = along < quarter || along > length - quarter;
    m_drag.fixedPixel = along < quarter ? length : 0;
    m_drag.fixedValue = ValueAt(m_drag.fixedPixel, m_drag.low, m_drag.high);
    // Keeps moves and the release coming when the mouse leaves the strip.
    SetCapture(m_window);
    Notify([&](IDragScaleObserver* o) { o->OnBeginDrag(m_id, m_value); });
}

void DragScale::DragTo(int along)
{
    const int length = Length();
    // Values per pixel along the strip, and the value at its first pixel.
    const double slope = (ValueAt(length, m_drag.low, m_drag.high) -
                           ValueAt(0, m_drag.low, m_drag.high)) /
                         length;
    double slopeNow = slope;
    // A plain shift: with 0 to 10 on 400 pixels the slope is 0.025, so a drag from 200 to 160
    // moves the first value to 1 and the view to 1 to 11.
    double first = ValueAt(0, m_drag.low, m_drag.high) - slope * (along - m_drag.start);
    if (m_drag.stretch) {
        // The value grabbed follows the mouse; the other end stays. Past that end the view
        // would turn over, so the move is not taken.
        if (along == m_drag.fixedPixel) return;
        const double grabbed = ValueAt(m_drag.start, m_drag.low, m_drag.high);
        // Grabbing 8.75 at pixel 350 and bringing it to 175 gives 8.75 / 175 = 0.05 a pixel; with
        // 0 fixed at pixel 0 the view becomes 0 to 20.
        slopeNow = (grabbed - m_drag.fixedValue) / (along - m_drag.fixedPixel);
        // Compared with the starting slope rather than with zero, as a vertical strip's slope is
        // negative.
        if ((slopeNow > 0.0) != (slope > 0.0)) return;
        first = m_drag.fixedValue - slopeNow * m_drag.fixedPixel;
    }
    const double last = first + slopeNow * length;
    // On a vertical strip the first value is the higher one, hence the ordering. A view that
    // MoveView refuses is neither painted nor reported.
    if (MoveView(std::min(first, last), std::max(first, last))) {
        InvalidateRect(m_window, nullptr, TRUE);
        Notify([&](IDragScaleObserver* o) { o->OnScalingChanged(m_id, m_value, 1); });
    }
}

void DragScale::EndDrag(bool releaseCapture)
{
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with the drag still
    // active that would end it a second time.
    m_drag.active = false;
    if (releaseCapture && GetCapture() == m_window) ReleaseCapture();
    Notify([&](IDragScaleObserver* o) { o->OnEndDrag(m_id, m_value); });
}

}  // namespace kymora::graphservices
