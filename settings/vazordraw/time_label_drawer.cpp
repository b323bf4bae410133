/*
 * Paints the ticks and labels of a time scale, one record piece at a time. Each draw fetches the
 * record's axis from the scale's owner, copies its label layout, sets that to the first column and
 * takes ticks from it until the right edge is reached. Font, time format and character width come
 * from the scale through a plain pointer, so once the scale is detached nothing is drawn.
 */
#include "settings/vazordraw/time_label_drawer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/win32/gdi_text.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/time_scale.h"

namespace VazorDraw {

// Tick lengths and the pen grow with the pixel scale; labels sit below the longest ticks.
struct TickGeometry {
    // At scale 1.5 the ticks are 3 and 6 pixels long, the pen is 2 wide and the text starts at 7,
    // which is cut off and not rounded. The lower limits keep ticks visible at small scales.
    explicit TickGeometry(double scale)
        : minor(std::max(1, static_cast<int>(2 * scale + 0.5))),
          major(std::max(2, static_cast<int>(4 * scale + 0.5))),
          pen(std::max(1, static_cast<int>(scale + 0.5))),
          textOffset(static_cast<int>(5 * scale))
    {
    }
    int minor;
    int major;
    int pen;
    int textOffset;
};

TimeLabelDrawer::TimeLabelDrawer(TimeScale* scale)
    : DrawerBase(TimeLabelsKindWord, 0, {-1, HostChannelKind}), m_scale(scale)
{
}

// A copy gets no scale: a scale detaches only the drawers it holds, so a copied pointer could
// outlast it.
TimeLabelDrawer::TimeLabelDrawer(const TimeLabelDrawer& other)
    : DrawerBase(other), m_layout(other.m_layout), m_scale(nullptr)
{
}

DrawerBase* TimeLabelDrawer::MakeCopy(ULONG) const { return new TimeLabelDrawer(*this); }

HRESULT TimeLabelDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc)
{
    if (mode == nullptr || left == nullptr || right == nullptr) return E_POINTER;
    const int width = m_scale == nullptr ? 0 : m_scale->LabelWidth();
    // A width of 0 means not measured yet. The width is read again below; without a DC the margins
    // stay 0.
    if (m_scale != nullptr && width < 1 && dc != nullptr) m_scale->MeasureLabel(dc);
    *mode = TimeLabelsRequirement;
    *left = *right = m_scale == nullptr ? 0 : m_scale->LabelWidth() / 2;
    return S_OK;
}

HRESULT TimeLabelDrawer::Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG,
                              const VazorRecordPiece* range, ULONG, const RECT* update)
{
    if (m_scale == nullptr || dc == nullptr || range == nullptr) return S_FALSE;
    const RECT& area = Bounds;
    // Without an update span the labels are still drawn, but neither the white background nor the
    // ticks.
    const bool updating = update != nullptr && update->right > update->left;
    if (updating) {
        const RECT fill{update->left, area.top, update->right, area.bottom};
        FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    TimeAxisDescription axis;
    if (!m_scale->Owner()->DescribeTimeAxis(range->record, axis)) return S_OK;
    m_layout = axis.labels;
    // The loop below ends only when a tick reaches x1, so a layout without ticks must not get
    // there.
    if (!HasTicks(m_layout)) return S_OK;

    const TickGeometry ticks(m_scale->Owner()->PixelScale());
    const HPEN pen = CreatePen(PS_SOLID, ticks.pen, RGB(0, 0, 0));
    {
        // The inner block ends the selections before the pen is deleted, as GDI does not delete a
        // pen that is still selected into a DC.
        const VSK::DCFontSelector font(dc, m_scale->Font());
        const VSK::DCFontSelector selectedPen(dc, pen);
        const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
        const int mode = SetBkMode(dc, TRANSPARENT);
        const UINT align = SetTextAlign(dc, TA_CENTER | TA_TOP);
        PrepareLabels(m_layout, m_scale->TimeFormat(), axis,
                      static_cast<double>(first) * axis.secondsPerPixel, dc, m_scale->CharWidth());
        // A label is drawn only clear of the one before it and inside the scale.
        long long previousRight = LLONG_MIN;
        for (;;) {
            const TickMark tick = NextTick(m_layout);
            const long long x = x0 + std::llround(tick.x);
            if (x >= x1) break;
            if (!tick.text.IsEmpty()) {
                SIZE size{};
                GetTextExtentPoint32W(dc, tick.text.CStr(), static_cast<int>(tick.text.Length()),
                                      &size);
                const long long left = x - size.cx / 2;
                const long long right = left + size.cx;
                // The right edge moves on only when a label is drawn, so a skipped one does not
                // block the next. If the last label ended at 150, the next must start at 151 or
                // later.
                if (left > previousRight && left >= area.left && right <= area.right) {
                    TextOutW(dc, static_cast<int>(x), area.top + ticks.textOffset,
                             tick.text.CStr(), static_cast<int>(tick.text.Length()));
                    previousRight = right;
                }
            }
            if (updating && x >= update->left && x < update->right) {
                MoveToEx(dc, static_cast<int>(x), area.top, nullptr);
                LineTo(dc, static_cast<int>(x), area.top + (tick.major ? ticks.major : ticks.minor));
            }
        }
        SetTextAlign(dc, align);
        SetBkMode(dc, mode);
        SetTextColor(dc, text);
    }
    DeleteObject(pen);
    return S_OK;
}

}  // namespace VazorDraw
