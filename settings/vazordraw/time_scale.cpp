/*
 * Holds the font, height and label width of the time scale and keeps a label drawer in place to
 * paint it. The label width is 0 after the font is set up and stays so until a DC is there to
 * measure with, which the drawer asks for when its margins are needed. Removing or resetting
 * drawers ends by adding the label drawer again if none is left. The drawers point back to the
 * scale, so its destructor has to cut that link.
 */
#include "settings/vazordraw/time_scale.h"

#include <cmath>
#include <cwchar>

#include "foundation/xvsk.h"
#include "platform/owl/dc.h"
#include "platform/win32/gdi_text.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/time_label_drawer.h"

namespace VazorDraw {
namespace {

constexpr HRESULT NewerRecord = static_cast<HRESULT>(0xA0048205);
constexpr LONG StateVersion = 2;
constexpr int FontPoints = 10;
constexpr const wchar_t* MillisecondsText = L"(ms)";

SIZE TextSize(HDC dc, HFONT font, const wchar_t* text)
{
    // Declared before the font selection, so the selection is undone while the screen's DC still
    // exists.
    const OWL::TScreenDC screen;
    const HDC on = dc != nullptr ? dc : screen.GetHDC();
    const VSK::DCFontSelector selected(on, font);
    SIZE size{};
    GetTextExtentPoint32W(on, text, static_cast<int>(std::wcslen(text)), &size);
    return size;
}

}  // namespace

TimeScale::TimeScale(ChildPaneOwner* owner) : ChildPaneBase(-1, owner)
{
    ShowsOverlay = true;
    SetupFont();
}

TimeScale::~TimeScale()
{
    // Drawers are reference counted and may outlive the scale; afterwards they must not reach it.
    for (int at = 0; at < DrawerCount(); ++at)
        if (auto* labels = dynamic_cast<TimeLabelDrawer*>(Drawer(at))) labels->DetachScale();
}

void TimeScale::SetupFont()
{
    const HDC dc = Owner()->DeviceContext();
    m_font = std::make_unique<VSK::GuiFont>(dc, FontPoints, false);
    // Adds the same five scaled pixels that the drawer leaves above its text: a label 16 high at
    // scale 1.5 needs 16 + 7 = 23.
    m_preferredHeight = TextSize(dc, Font(), TimeLabelSample).cy +
                        static_cast<int>(5 * Owner()->PixelScale());
    m_labelWidth = 0;
}

void TimeScale::MeasureLabel(HDC dc) { m_labelWidth = TextSize(dc, Font(), TimeLabelSample).cx; }

HFONT TimeScale::Font() const { return m_font->Font().GetHandle(); }

int TimeScale::CharWidth() const { return m_font->Metrics().tmAveCharWidth; }

bool TimeScale::MillisecondLayout() const
{
    // Both conditions count: a time of day with milliseconds does not use this layout.
    return (m_timeFormat & VSK::HMSTime::FormatMilliseconds) != 0 &&
           (m_timeFormat & VSK::HMSTime::ModeMask) != VSK::HMSTime::ModeTimeOfDay;
}

void TimeScale::EnsureLabelDrawer()
{
    // Any drawer counts here, not just a label drawer.
    if (DrawerCount() > 0) return;
    const ComPtr<IVazorRecordDrawer> drawer(new TimeLabelDrawer(this));
    AddDrawer(0, drawer.Get(), 255);
    drawer->SetLayer(0, Owner()->Layer());
}

HRESULT TimeScale::SetPaneRect(ULONG flags, POINT origin, const RECT& drawRect)
{
    const double scale = Owner()->PixelScale();
    // Only the origin is scaled; the drawing rectangle is passed on as it came. At scale 1.5 an
    // origin of 3 becomes 5 and one of -3 becomes -4.
    const POINT scaled{static_cast<LONG>(std::floor(origin.x * scale + 0.5)),
                       static_cast<LONG>(std::floor(origin.y * scale + 0.5))};
    const HRESULT result = ChildPaneBase::SetPaneRect(flags, scaled, drawRect);
    for (int at = 0; at < DrawerCount(); ++at) Drawer(at)->SetBounds(flags, &drawRect);
    return result;
}

HRESULT TimeScale::RemoveDrawers(ULONG kindMask, LONG channel, ULONG kind)
{
    const HRESULT result = ChildPaneBase::RemoveDrawers(kindMask, channel, kind);
    EnsureLabelDrawer();
    return result;
}

HRESULT TimeScale::ResetDrawers(LONG index, IUnknown* pane)
{
    if (index >= 0) {
        // Calls the base directly, so the label drawer is put back once, by the next line. A
        // negative index removes nothing and only hands the pane to the drawers.
        ChildPaneBase::RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
        EnsureLabelDrawer();
    } else {
        for (int at = 0; at < DrawerCount(); ++at) Drawer(at)->SetPane(pane);
    }
    return S_OK;
}

HRESULT TimeScale::Highlight(ULONG value, bool on)
{
    ForwardStartHighlight(value, on);
    Invalidate(DrawRect().left, DrawRect().right, 0, PaneLayerCount, true);
    Owner()->Relayout();
    Owner()->RepaintRect(DrawRect());
    return S_OK;
}

HRESULT TimeScale::PaintBuffered(HDC dc)
{
    const HRESULT result = ChildPaneBase::PaintBuffered(dc);
    // Any result of the base other than S_OK, S_FALSE included, is passed on without the unit
    // text.
    if (result != S_OK || !MillisecondLayout()) return result;
    const RECT& area = DrawRect();
    const VSK::DCFontSelector font(dc, Font());
    const int width = TextSize(dc, Font(), MillisecondsText).cx;
    // The opaque box covers ticks and labels beneath the text. With a right edge of 300 and a text
    // 24 wide, the text starts at 274 and the box at 267.
    const RECT box{area.right - width - 2 - 7, area.top + 2, area.right, area.bottom};
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    ExtTextOutW(dc, area.right - width - 2, area.top + 3, ETO_OPAQUE, &box, MillisecondsText,
                static_cast<UINT>(std::wcslen(MillisecondsText)), nullptr);
    SetTextAlign(dc, align);
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    return S_OK;
}

void TimeScale::ReadState(IVazorPaneState* state) const
{
    LONG version = 0;
    const HRESULT result = state->GetVersion(&version);
    if (FAILED(result)) throw XVSK(result);
    // Version 2 and older are accepted; 3 throws.
    if (version > StateVersion) throw XVSK(NewerRecord);
}

void TimeScale::WriteState(IVazorPaneState* state) const { state->SetVersion(StateVersion); }

}  // namespace VazorDraw
