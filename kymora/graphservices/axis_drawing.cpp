/*
 * Measures, sizes and draws what the axis shows in its strip. Ticks tries tick layouts against the
 * real size of their labels, measured on the screen's DC with a font made for the layout
 * resolution. SetProperty uses the same measuring to tell how broad the strip has to be, and Draw
 * puts the ticks, labels and title onto the caller's DC. The font and DC helpers give back in
 * their destructors what they took, so the order in which they are declared matters.
 */
#include <algorithm>

#include "kymora/graphservices/axis.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace kymora::graphservices {
namespace {

// Sizes at 96 DPI, scaled by the device's.
constexpr int TickLength = 5;
constexpr int Gap = 2;
// The clear space between neighbouring labels; it is larger for x, where they stand side by side.
constexpr int LabelGapX = 8;
constexpr int LabelGapY = 4;
constexpr int SpacingX = 50;
constexpr int SpacingY = 30;
// The least strip length the labels are measured on for the axis's extent.
constexpr int NominalLength = 400;

// MulDiv rounds to the nearest pixel: 5 at 120 DPI is 6.25 and gives 6.
int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

// The labels' font on a DC, selected for as long as the object lives, at the DC's resolution
// or the one given.
class LabelFont {
public:
    // The negative height asks for the height of the characters without internal leading: 10
    // points at 96 DPI give -13. Angles are in tenths of a degree, so 900 turns the text to read
    // upwards. m_font has to stay declared before m_previous, which selects it.
    LabelFont(HDC dc, LONG points, bool upright, int dpi = 0)
        : m_dc(dc),
          m_font(CreateFontW(-MulDiv(points, dpi != 0 ? dpi : GetDeviceCaps(dc, LOGPIXELSY), 72), 0,
                             upright ? 900 : 0, upright ? 900 : 0, FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2")),
          m_previous(SelectObject(dc, m_font))
    {
    }
    ~LabelFont()
    {
        // The old font goes back first, since a font still selected into a DC must not be deleted.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    // A copy would delete the same font twice.
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    SIZE Extent(const std::wstring& text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

// The screen's DC, where ticks are measured.
class ScreenDC {
public:
    ScreenDC() : m_dc(GetDC(nullptr)) {}
    ~ScreenDC() { ReleaseDC(nullptr, m_dc); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

std::wstring TitleText(const AxisState& state)
{
    // The title "Current" with the unit "pA" gives "Current (pA)"; either one alone stands by
    // itself, and with neither the text is empty.
    if (state.unitText.empty()) return state.title;
    const std::wstring units = L"(" + state.unitText + L")";
    return state.title.empty() ? units : state.title + L" " + units;
}

int WidestLabel(const LabelFont& font, const std::vector<Tick>& ticks)
{
    int widest = 0;
    for (const Tick& tick : ticks) widest = std::max<int>(widest, font.Extent(tick.label).cx);
    return widest;
}

// The resolution the axis lays out for: its own, else the screen's.
int LayoutDpi(const AxisState& state, HDC screen)
{
    return state.resolution > 0 ? static_cast<int>(state.resolution) : GetDeviceCaps(screen, LOGPIXELSY);
}

}  // namespace

TickLayout Axis::Ticks() const { return Ticks(Length()); }

TickLayout Axis::Ticks(int length) const
{
    const ScreenDC screen;
    const int dpi = LayoutDpi(m_state, screen);
    // Declared after the screen's DC, so that it is destroyed first and can still put the old font
    // back.
    const LabelFont font(screen, m_state.labelPoints, false, dpi);
    const bool horizontal = m_state.horizontal;
    const bool labels = m_state.labelsShown;
    // Says whether the labels of a proposed layout have room. Along x the widest label counts,
    // along y the line height: a widest label of 42 pixels needs 50 at 96 DPI. With the labels
    // off, anything fits.
    const auto fits = [&](const std::vector<Tick>& ticks, double pixels) {
        if (!labels) return true;
        const int gap = Scaled(horizontal ? LabelGapX : LabelGapY, dpi);
        const int needed = horizontal ? WidestLabel(font, ticks) + gap : font.Extent(L"0").cy + gap;
        if (pixels < needed) return false;
        // The labels at the strip's ends are moved in, towards their neighbours.
        std::vector<int> extents;
        // The sizes are taken along the axis, widths for x and heights for y, in the order of the
        // ticks.
        for (const Tick& tick : ticks) {
            const SIZE size = font.Extent(tick.label);
            extents.push_back(horizontal ? size.cx : size.cy);
        }
        return MovedLabelsClear(ticks, extents, length, gap);
    };
    return LayOutTicks(m_state.viewMin, m_state.viewMax, length, horizontal,
                       Scaled(horizontal ? SpacingX : SpacingY, dpi), fits);
}

HRESULT Axis::SetProperty(LONG id, LONG* value)
{
    // `value` goes both ways: the caller's number comes in and the answer replaces it.
    if (value == nullptr) return E_POINTER;
    if (id == GraphAxisPropertyResolution) {
        // Zero is allowed and returns the axis to the screen's resolution; the answer is the
        // resolution now in force.
        if (*value < 0) return E_INVALIDARG;
        m_state.resolution = *value;
        OnChanged(false);
        const ScreenDC screen;
        *value = LayoutDpi(m_state, screen);
        return S_OK;
    }
    if (id != GraphAxisPropertyExtent) return E_INVALIDARG;
    const ScreenDC screen;
    const int dpi = LayoutDpi(m_state, screen);
    const LabelFont font(screen, m_state.labelPoints, false, dpi);
    // Adds up the breadth across the strip from the plot outwards. For x at 96 DPI with a line
    // height of 13, ticks and gap take 7, the labels bring it to 22 and a title to 39. The
    // caller's value is only ever raised: 30 becomes 39, while 60 stays.
    int least = Scaled(TickLength + Gap, dpi);
    if (m_state.labelsShown) {
        const int lineHeight = font.Extent(L"0").cy;
        // Measured on a strip of a usual length at least: an axis is asked before its window has
        // its size, and a short strip shows only some of the labels.
        const int length = std::max(Length(), Scaled(NominalLength, dpi));
        const int across = m_state.horizontal ? lineHeight : WidestLabel(font, Ticks(length).ticks);
        least += across + Scaled(Gap, dpi);
        // The title stands clear of the labels beside it, as labels stand clear of each other.
        if (!TitleText(m_state).empty()) least += lineHeight + Scaled(LabelGapY, dpi);
    }
    *value = std::max<LONG>(*value, least);
    return S_OK;
}

HRESULT Axis::Draw(HDC dc, HDC second, SHORT)
{
    if (dc == nullptr) return E_INVALIDARG;
    if (!m_state.hasRect) return S_FALSE;
    // The second DC only lends its resolution, for the tick length and the gaps; all drawing goes
    // to `dc`.
    const HDC device = second != nullptr ? second : dc;
    const int dpi = GetDeviceCaps(device, LOGPIXELSY);
    const int tickLength = Scaled(TickLength, dpi);
    const int gap = Scaled(Gap, dpi);
    const RECT& r = m_state.rect;
    const TickLayout layout = Ticks();

    // Saving the DC lets the one RestoreDC at the end undo the background mode, text colour, pen
    // and alignment set below.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    {
        // The inner block ends this font before the title selects its own, so each puts back the
        // font it found.
        const LabelFont font(dc, m_state.labelPoints, false);
        for (const Tick& tick : layout.ticks) {
            if (m_state.horizontal) {
                // The right edge lies just outside the strip, so a tick at the very end moves in
                // by one pixel: offset 400 on a strip from 0 to 400 is drawn at 399.
                const int x = std::min<int>(r.left + tick.offset, r.right - 1);
                MoveToEx(dc, x, r.top, nullptr);
                LineTo(dc, x, r.top + tickLength);
                if (!m_state.labelsShown) continue;
                const SIZE size = font.Extent(tick.label);
                // The label is placed from the tick's own offset, not from the line moved in
                // above.
                const int left = r.left + LabelStart(tick.offset, size.cx, r.right - r.left);
                SetTextAlign(dc, TA_LEFT | TA_TOP);
                TextOutW(dc, left, r.top + tickLength + gap, tick.label.c_str(),
                         static_cast<int>(tick.label.size()));
            } else {
                const int y = std::min<int>(r.top + tick.offset, r.bottom - 1);
                // The y ticks end at the right edge, the side towards the plot, and LineTo leaves
                // out its end point, so they stay inside the strip.
                MoveToEx(dc, r.right - tickLength, y, nullptr);
                LineTo(dc, r.right, y);
                if (!m_state.labelsShown) continue;
                const SIZE size = font.Extent(tick.label);
                const int top = r.top + LabelStart(tick.offset, size.cy, r.bottom - r.top);
                // With right alignment the given x is where the text ends, which lines up labels
                // of different widths beside the ticks.
                SetTextAlign(dc, TA_RIGHT | TA_TOP);
                TextOutW(dc, r.right - tickLength - gap, top, tick.label.c_str(),
                         static_cast<int>(tick.label.size()));
            }
        }
    }
    const std::wstring title = TitleText(m_state);
    if (m_state.labelsShown && !title.empty()) {
        const LabelFont font(dc, m_state.labelPoints, !m_state.horizontal);
        // The title is centred along the axis at the strip's outer edge. For x its bottom rests
        // above the lower edge; for y the turned text has its top facing left, so TA_TOP makes it
        // grow inwards from the left edge.
        SetTextAlign(dc, TA_CENTER | (m_state.horizontal ? TA_BOTTOM : TA_TOP));
        if (m_state.horizontal)
            TextOutW(dc, (r.left + r.right) / 2, r.bottom - gap, title.c_str(),
                     static_cast<int>(title.size()));
        else
            TextOutW(dc, r.left + gap, (r.top + r.bottom) / 2, title.c_str(),
                     static_cast<int>(title.size()));
    }
    RestoreDC(dc, saved);
    return S_OK;
}

}  // namespace kymora::graphservices
