/*
 * Draws lines, shapes, frames and single pixels on a DC with its current pen and brush. Points are
 * mapped to device pixels first. Lines one pixel wide are then traced pixel by pixel, written
 * straight into the surface where the ink replaces what is there and the surface allows it, and
 * drawn through a Painter otherwise. Wider lines and filled shapes become cairo paths. A Painter
 * or DirectPixels object hands its result back when destroyed, so one is closed before the next is
 * opened on the same DC.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/win32/gdi_direct_pixels.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_colors.h"

namespace win32_detail {
namespace {

// Dash patterns of cosmetic pens, in pixels: on, off, on, off...
std::vector<int> cosmetic_pattern(UINT style)
{
    // Entries alternate between on and off, starting with on, so a pattern needs an even number of
    // them to repeat properly. An empty pattern means a solid line.
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// Finds the entry that position falls into after wrapping at the pattern's full length. For {18,
// 6}, position 20 passes the first entry with 2 left over and is off; position 24 wraps to 0 and
// is on. Positions must not be negative, which holds because callers start at 0 and count up.
bool pattern_on(const std::vector<int>& pattern, int position)
{
    if (pattern.empty()) return true;
    int period = 0;
    for (int length : pattern) period += length;
    int offset = position % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (offset < pattern[i]) return i % 2 == 0;
        offset -= pattern[i];
    }
    return true;
}

// Builds one 8 × 8 tile that repeats without a seam. The colours should already be reduced to what
// the device shows. The caller destroys the surface.
cairo_surface_t* hatch_surface(int hatch, COLORREF color, COLORREF background, bool opaque)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    // Without a background the other pixels keep an alpha of zero, so what lies under the hatch
    // shows through the gaps.
    if (opaque) {
        cairo_set_source_rgb(cr, GetRValue(background) / 255.0, GetGValue(background) / 255.0,
                             GetBValue(background) / 255.0);
        cairo_paint(cr);
    }
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
    for (int i = 0; i < 8; ++i) {
        const bool horizontal = hatch == HS_HORIZONTAL || hatch == HS_CROSS;
        const bool vertical = hatch == HS_VERTICAL || hatch == HS_CROSS;
        const bool forward = hatch == HS_FDIAGONAL || hatch == HS_DIAGCROSS;
        const bool backward = hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS;
        if (horizontal) cairo_rectangle(cr, i, 7, 1, 1);
        if (vertical) cairo_rectangle(cr, 7, i, 1, 1);
        if (forward) cairo_rectangle(cr, i, i, 1, 1);
        if (backward) cairo_rectangle(cr, 7 - i, i, 1, 1);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

// Makes the tile repeat across the whole context with one corner at origin. The context keeps the
// pattern and the pattern keeps the surface, so both may be released by their creators straight
// afterwards.
void set_pattern_source(cairo_t* cr, cairo_surface_t* surface, POINT origin)
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Takes tile pixels as they are, without smoothing between neighbours.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // A pattern matrix leads from the drawing to the tile, hence the minus signs: with an origin
    // of x 3, device x 3 reads tile column 0.
    cairo_matrix_init_translate(&matrix, -origin.x, -origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

}  // namespace

// A monochrome pattern in the DC's colours: black bits the text colour, white the background.
cairo_surface_t* monochrome_in_colors(cairo_surface_t* pattern, COLORREF text, COLORREF background)
{
    // A COLORREF holds red in its lowest byte while cairo's RGB24 holds blue there, so the
    // channels are put in reverse order: 0x0000FF, pure red, becomes 0xFF0000.
    auto pixel = [](COLORREF color) {
        return static_cast<uint32_t>((GetRValue(color) << 16) | (GetGValue(color) << 8) |
                                     GetBValue(color));
    };
    const uint32_t text_pixel = pixel(text);
    const uint32_t back_pixel = pixel(background);
    // The top byte is masked off before the comparison because it carries no colour. The result is
    // a new surface that the caller destroys.
    return map_pixels(pattern, CAIRO_FORMAT_RGB24,
                      [&](uint32_t p) { return (p & 0xFFFFFF) == 0 ? text_pixel : back_pixel; });
}

// Loads the brush into the painter's context. False means that there is nothing to fill with, and
// callers then leave out the fill; they still report success.
bool set_brush_source(Painter& painter, const DeviceContext& dc, HBRUSH handle)
{
    const Brush* brush = brush_of(handle);
    if (brush == nullptr || brush->style == BS_NULL) return false;
    cairo_t* cr = painter.cr();
    switch (brush->style) {
    case BS_HATCHED: {
        cairo_surface_t* surface =
            hatch_surface(brush->hatch, painter.device_color(brush->color),
                          painter.device_color(dc.state.bk_color), dc.state.bk_mode == OPAQUE);
        // Hatches and patterns are anchored at the brush origin in device pixels, not at the
        // shape, so neighbouring shapes join up.
        set_pattern_source(cr, surface, dc.state.brush_origin);
        cairo_surface_destroy(surface);
        return true;
    }
    case BS_PATTERN: {
        if (brush->pattern_monochrome) {
            cairo_surface_t* surface = monochrome_in_colors(
                brush->pattern_surface, painter.device_color(dc.state.text_color),
                painter.device_color(dc.state.bk_color));
            set_pattern_source(cr, surface, dc.state.brush_origin);
            cairo_surface_destroy(surface);
        } else {
            // This surface belongs to the brush and must not be destroyed here, unlike the
            // recoloured copy above.
            set_pattern_source(cr, brush->pattern_surface, dc.state.brush_origin);
        }
        return true;
    }
    default:
        // The stock DC brush has no colour of its own; it follows the DC's setting at the time of
        // drawing.
        painter.set_color(brush->dc_brush ? dc.state.dc_brush_color : brush->color);
        return true;
    }
}

// Null means that no outline is drawn. For the stock DC pen the result points into dc_pen_holder,
// filled with the DC's pen colour, so the holder has to live as long as the pointer is used.
const Pen* current_pen(const DeviceContext& dc, Pen& dc_pen_holder)
{
    const Pen* pen = pen_of(dc.state.pen);
    if (pen == nullptr || (pen->style & PS_STYLE_MASK) == PS_NULL) return nullptr;
    if (pen->dc_pen) {
        dc_pen_holder.style = pen->style;
        dc_pen_holder.width = pen->width;
        dc_pen_holder.color = dc.state.dc_pen_color;
        return &dc_pen_holder;
    }
    return pen;
}

namespace {

// Bresenham: the pixels from `from` up to, not including, `to`, each with whether the pattern
// is on there; `visit` sees those that `keep` lets through.
template <class Keep, class Visit>
void trace_cosmetic_line(const std::vector<int>& pattern, POINT from, POINT to,
                         int& pattern_position, Keep keep, Visit visit)
{
    // From (0, 0) to (5, 2) there are 5 steps and error starts at 2. It runs 0, then -2, which
    // moves y and makes it 3, then 1, then -1, which moves y again. The pixels are (0, 0), (1, 0),
    // (2, 1), (3, 1) and (4, 2).
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int sx = to.x > from.x ? 1 : -1;
    const int sy = to.y > from.y ? 1 : -1;
    const bool x_major = dx >= dy;
    const int steps = x_major ? dx : dy;
    int error = (x_major ? dx : dy) / 2;
    POINT p = from;
    for (int i = 0; i < steps; ++i) {
        // The position advances for pixels that keep turns away as well, so a partly hidden line
        // shows the same dashes as an unhidden one.
        const bool on = pattern_on(pattern, pattern_position++);
        if (keep(p)) visit(p, on);
        if (x_major) {
            p.x += sx;
            error -= dy;
            if (error < 0) p.y += sy, error += dx;
        } else {
            p.y += sy;
            error -= dx;
            if (error < 0) p.x += sx, error += dy;
        }
    }
}

}  // namespace

// Collects the line's visible pixels once, then paints them in up to two passes: the dashes in the
// pen's colour and, on an opaque background, the gaps in the background colour. pattern_position
// carries on from the previous segment.
void draw_cosmetic_line(Painter& painter, const DeviceContext& dc, const Pen& pen, POINT from,
                        POINT to, int& pattern_position)
{
    const std::vector<int> pattern = cosmetic_pattern(pen.style);
    cairo_t* cr = painter.cr();
    // Must agree with the choice in trace_cosmetic_line, ties included, because the runs below
    // follow the longer axis.
    const bool x_major = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    // Only the pixels the clip lets through are kept: a line may run far beyond the surface.
    double clip_left, clip_top, clip_right, clip_bottom;
    // The extents come back in the context's own coordinates, here device pixels. They only bound
    // the clip; cairo still applies its exact form when the runs are filled.
    cairo_clip_extents(cr, &clip_left, &clip_top, &clip_right, &clip_bottom);
    const auto visible = [&](POINT q) {
        return q.x + 1 >= clip_left && q.x <= clip_right && q.y + 1 >= clip_top &&
               q.y <= clip_bottom;
    };
    std::vector<std::pair<POINT, bool>> pixels;
    trace_cosmetic_line(pattern, from, to, pattern_position, visible,
                        [&](POINT p, bool on) { pixels.push_back({p, on}); });
    // Runs of pixels on one row (or column) become one rectangle each.
    auto draw_runs = [&](bool on) {
        for (std::size_t i = 0; i < pixels.size();) {
            if (pixels[i].second != on) {
                ++i;
                continue;
            }
            // The extents are a single rectangle, so the pixels kept form one unbroken stretch of
            // the line and a run has no holes.
            std::size_t j = i + 1;
            while (j < pixels.size() && pixels[j].second == on &&
                   (x_major ? pixels[j].first.y == pixels[i].first.y
                            : pixels[j].first.x == pixels[i].first.x))
                ++j;
            const POINT a = pixels[i].first;
            const POINT b = pixels[j - 1].first;
            // The line may run left or up, so the corner is the smaller coordinate and both ends
            // count: x 7 down to 4 on row 2 gives a rectangle at (4, 2), 4 wide and 1 high.
            cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1,
                            std::abs(b.y - a.y) + 1);
            i = j;
        }
        cairo_fill(cr);
    };
    // Each pass restores the context, so the operator chosen for one does not carry over to the
    // next.
    cairo_save(cr);
    if (set_rop2_source(painter, dc.state.rop2, pen.color)) draw_runs(true);
    cairo_restore(cr);
    if (!pattern.empty() && dc.state.bk_mode == OPAQUE) {
        cairo_save(cr);
        if (set_rop2_source(painter, dc.state.rop2, dc.state.bk_color)) draw_runs(false);
        cairo_restore(cr);
    }
}

}  // namespace win32_detail

using namespace win32_detail;

namespace {

std::atomic<long> poly_polyline_count{0};

// Width in device pixels. Geometric pens scale with the mapping, and so do simple pens wider than
// 1; others are always one pixel. A width of 4 at a scale of 0.5 gives 2. The lower limit of 1
// keeps a scaled-down pen from vanishing.
int device_pen_width(const DeviceContext& dc, const Pen& pen)
{
    if ((pen.style & PS_TYPE_MASK) != PS_GEOMETRIC && !(!pen.extended && pen.width > 1)) return 1;
    return std::max(1, static_cast<int>(std::lround(pen.width * std::abs(device_scale_x(dc)))));
}

// Sets width, caps, joins and dashes for a stroke. Styles without an entry in the dash list, such
// as PS_SOLID, are stroked unbroken.
void set_wide_pen(cairo_t* cr, const Pen& pen, int width)
{
    cairo_set_line_width(cr, width);
    switch (pen.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    case PS_ENDCAP_FLAT: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
    }
    switch (pen.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case PS_JOIN_MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    }
    const UINT kind = pen.style & PS_STYLE_MASK;
    const double w = width;
    std::vector<double> dashes;
    // Dash lengths are multiples of the width, so the pattern keeps its proportions. For a width
    // of 4, PS_DASH is {12, 4}; with round caps the loop below makes it {8, 8}, and two caps of 2
    // bring the visible dash back to 12 and the gap to 4.
    if (kind == PS_DASH)
        dashes = {3 * w, w};
    else if (kind == PS_DOT)
        dashes = {w, w};
    else if (kind == PS_DASHDOT)
        dashes = {3 * w, w, w, w};
    else if (kind == PS_DASHDOTDOT)
        dashes = {3 * w, w, w, w, w, w};
    if (dashes.empty()) return;
    // Round and square caps reach half the width beyond each dash: the dashes keep their
    // pattern when they are shortened by it (a dot becomes a round or square dot).
    if ((pen.style & PS_ENDCAP_MASK) != PS_ENDCAP_FLAT)
        for (std::size_t i = 0; i < dashes.size(); ++i) dashes[i] += i % 2 == 0 ? -w : w;
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

// A cosmetic line whose ink replaces what is there, written straight into the surface: the
// pixels and pattern of draw_cosmetic_line.
void write_cosmetic_line(DirectPixels& surface, const DeviceContext& dc, const Pen& pen,
                         POINT from, POINT to, int& pattern_position)
{
    const std::vector<int> pattern = cosmetic_pattern(pen.style);
    // Passing through rop2_ink makes R2_BLACK and R2_WHITE override the pen's colour. Both pixel
    // values are worked out once, before the loop.
    const uint32_t on = surface.pixel_of(rop2_ink(dc.state.rop2, pen.color).color);
    // Using just the colour is enough: the blend depends on the mode alone, and the caller has
    // already checked that it replaces.
    const uint32_t off = surface.pixel_of(rop2_ink(dc.state.rop2, dc.state.bk_color).color);
    const bool fill_gaps = !pattern.empty() && dc.state.bk_mode == OPAQUE;
    trace_cosmetic_line(
        pattern, from, to, pattern_position, [&](POINT p) { return surface.visible(p); },
        [&](POINT p, bool is_on) {
            if (is_on)
                surface.write(p, on);
            else if (fill_gaps)
                surface.write(p, off);
        });
}

// The segments of a cosmetic pen, its pattern running on from one to the next.
void stroke_cosmetic(DeviceContext& dc, const Pen& pen, const std::vector<POINT>& points,
                     bool closed)
{
    const auto each_segment = [&](const auto& draw) {
        // One position serves all segments, so dashes do not restart at corners. A segment leaves
        // out its end pixel, which the next one draws as its start; a corner is therefore not
        // inverted twice under R2_XORPEN.
        int position = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            draw(points[i], points[i + 1], position);
        if (closed) draw(points.back(), points.front(), position);
    };
    // Other blends depend on the pixel already there, which direct writing does not read, so they
    // go through cairo. So does R2_NOP, where set_rop2_source then declines to draw.
    if (rop2_ink(dc.state.rop2, pen.color).blend == Rop2Ink::replace) {
        DirectPixels surface(dc);
        if (surface.usable()) {
            each_segment([&](POINT from, POINT to, int& position) {
                write_cosmetic_line(surface, dc, pen, from, to, position);
            });
            return;
        }
    }
    Painter painter(dc);
    if (painter.empty()) return;
    each_segment([&](POINT from, POINT to, int& position) {
        draw_cosmetic_line(painter, dc, pen, from, to, position);
    });
}

// A path of device points drawn with the DC's pen; `closed` joins the last point to the first.
void stroke_points(DeviceContext& dc, const std::vector<POINT>& points, bool closed)
{
    // Must be declared in this scope, since pen may point to it until the stroke is done.
    Pen dc_pen;
    const Pen* pen = current_pen(dc, dc_pen);
    if (pen == nullptr || points.size() < 2) return;
    const int width = device_pen_width(dc, *pen);
    // One-pixel lines are traced exactly, end pixel left out; wider ones are left to cairo's
    // stroking with caps and joins.
    if (width <= 1) {
        stroke_cosmetic(dc, *pen, points, closed);
        return;
    }
    Painter painter(dc);
    if (painter.empty()) return;
    cairo_t* cr = painter.cr();
    if (!set_rop2_source(painter, dc.state.rop2, pen->color)) return;
    set_wide_pen(cr, *pen, width);
    // Half a pixel moves the path to pixel centres. A width of 3 along row 5 then covers 4 to 7,
    // exactly three rows, instead of edges falling in the middle of pixels.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_stroke(cr);
}

std::vector<POINT> device_points(const DeviceContext& dc, const POINT* points, std::size_t count)
{
    std::vector<POINT> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(to_device(dc, points[i]));
    return result;
}

RECT normalised(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return rect_to_device(dc, {left, top, right, bottom});
}

// Fills the interior of a shape with the DC's brush and outlines it with its pen. The shape is
// given by its bounds (right and bottom left out) and a path function over the rectangle its
// outline passes through (pixel centres).
BOOL draw_shape(HDC handle, int left, int top, int right, int bottom,
                const std::function<void(cairo_t*, double, double, double, double)>& path)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    const RECT r = normalised(*dc, left, top, right, bottom);
    // A shape with no area is a success that draws nothing.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    Pen dc_pen;
    const Pen* pen = current_pen(*dc, dc_pen);
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    // Zero stands for no pen. For PS_INSIDEFRAME the outline moves inwards by (width - 1) / 2 so
    // that its outer edge stays on the bounds: a width of 5 gives an inset of 2, the line is
    // centred at left + 2.5 and covers left to left + 5.
    const int width = pen != nullptr ? device_pen_width(*dc, *pen) : 0;
    // Without a pen the interior is one pixel smaller at the right and bottom, as on Windows.
    const double inset =
        pen != nullptr && (pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME ? (width - 1) / 2.0 : 0.0;
    cairo_save(cr);
    // The interior is filled first and reaches the middle of the outline, which is then drawn over
    // its edge, so no gap opens between the two.
    if (set_brush_source(painter, *dc, dc->state.brush)) {
        if (pen == nullptr)
            path(cr, r.left, r.top, r.right - 1, r.bottom - 1);
        else
            path(cr, r.left + 0.5 + inset, r.top + 0.5 + inset, r.right - 0.5 - inset,
                 r.bottom - 0.5 - inset);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (pen == nullptr) return TRUE;
    cairo_save(cr);
    if (set_rop2_source(painter, dc->state.rop2, pen->color)) {
        set_wide_pen(cr, *pen, width);
        // Set after set_wide_pen so that it overrides the pen's own caps and joins: the corners of
        // a shape stay square whatever the pen asks for.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // For bounds 0 to 10 and a width of 1 the path runs from 0.5 to 9.5 and covers pixels 0 to
        // 9, which leaves out the right and bottom bounds.
        path(cr, r.left + 0.5 + inset, r.top + 0.5 + inset, r.right - 0.5 - inset,
             r.bottom - 0.5 - inset);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    return TRUE;
}

// Draws a unit circle through a scaled matrix. The lower limit of 0.01 matters because a scale of
// zero cannot be inverted and would put the context into an error state.
void ellipse_path(cairo_t* cr, double left, double top, double right, double bottom)
{
    cairo_save(cr);
    cairo_translate(cr, (left + right) / 2, (top + bottom) / 2);
    cairo_scale(cr, std::max((right - left) / 2, 0.01), std::max((bottom - top) / 2, 0.01));
    // Starts afresh, so the arc is not joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restored before the caller strokes; otherwise the scale would stretch the line width too.
    // The path itself keeps its shape.
    cairo_restore(cr);
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    if (previous != nullptr) *previous = dc->state.position;
    // Kept in logical units and mapped when a line is drawn, so a change of mapping in between
    // also moves the start of that line.
    dc->state.position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    // The last pixel of a one-pixel line is not drawn; a following LineTo begins on it.
    stroke_points(*dc, {to_device(*dc, dc->state.position), to_device(*dc, {x, y})}, false);
    dc->state.position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || points == nullptr || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    stroke_points(*dc, device_points(*dc, points, static_cast<std::size_t>(count)), false);
    return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || points == nullptr || count == 0) return FALSE;
    // The current position is the first point, which is why a single given point is enough here
    // while Polyline needs two.
    std::vector<POINT> all{to_device(*dc, dc->state.position)};
    for (const POINT& p : device_points(*dc, points, count)) all.push_back(p);
    stroke_points(*dc, all, false);
    // The position takes the logical point as passed in, not the mapped one.
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC handle, const POINT* points, const DWORD* counts, DWORD polylines)
{
    DeviceContext* dc = dc_of(handle);
    // All counts are checked before anything is drawn, so a bad one does not leave half the lines
    // on the surface.
    if (dc == nullptr || points == nullptr || counts == nullptr || polylines == 0 ||
        std::any_of(counts, counts + polylines, [](DWORD count) { return count < 2; })) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ++poly_polyline_count;
    // points moves past the polyline just drawn before i goes up; the other order would use the
    // next polyline's count. Dashes start afresh with each polyline.
    for (DWORD i = 0; i < polylines; points += counts[i], ++i)
        stroke_points(*dc, device_points(*dc, points, counts[i]), false);
    return TRUE;
}

long standin::poly_polyline_calls() { return poly_polyline_count; }

BOOL Polygon(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || points == nullptr || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<POINT> device = device_points(*dc, points, static_cast<std::size_t>(count));
    {
        // The inner scope ends the painter before stroke_points opens its own access to the
        // surface, so the fill is flushed and written back by then.
        Painter painter(*dc);
        if (painter.empty()) return TRUE;
        cairo_t* cr = painter.cr();
        if (set_brush_source(painter, *dc, dc->state.brush)) {
            // The rule decides areas that the outline encloses more than once: the middle of a
            // five-pointed star is filled with WINDING and left open with ALTERNATE.
            cairo_set_fill_rule(cr, dc->state.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                   : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_move_to(cr, device[0].x, device[0].y);
            for (const POINT& p : device) cairo_line_to(cr, p.x, p.y);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    stroke_points(*dc, device, true);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return draw_shape(dc, left, top, right, bottom,
                      [](cairo_t* cr, double l, double t, double r, double b) {
                          cairo_rectangle(cr, l, t, r - l, b - t);
                      });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return draw_shape(dc, left, top, right, bottom, ellipse_path);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    // width and height span a whole corner ellipse, so each is halved to give a radius.
    return draw_shape(dc, left, top, right, bottom,
                      [=](cairo_t* cr, double l, double t, double r, double b) {
                          rounded_rectangle_path(cr, l, t, r, b, width / 2.0, height / 2.0);
                      });
}

namespace {

// A brush argument may be a system colour index + 1.
HBRUSH resolve_brush(HBRUSH brush)
{
    // Handle values in this small range are read as colour numbers: COLOR_WINDOW + 1 is 6 and
    // gives the brush for index 5. The added 1 keeps index 0 apart from a null handle, which is
    // passed through.
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    if (value > 0 && value <= COLOR_MENUBAR + 1)
        return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = dc_of(handle);
    // Has to come before brush_of, which expects a real handle. A null-style brush passes the
    // check, paints nothing and still returns 1.
    brush = resolve_brush(brush);
    if (dc == nullptr || rect == nullptr || brush_of(brush) == nullptr) return 0;
    const RECT device = rect_to_device(*dc, *rect);
    Painter painter(*dc);
    if (!painter.empty() && set_brush_source(painter, *dc, brush)) fill_rect(painter.cr(), device);
    return 1;
}

// Draws a border one device pixel thick, whatever the mapping, with the brush instead of the pen.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = dc_of(handle);
    brush = resolve_brush(brush);
    if (dc == nullptr || rect == nullptr || brush_of(brush) == nullptr) return 0;
    const RECT r = rect_to_device(*dc, *rect);
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    Painter painter(*dc);
    if (painter.empty() || !set_brush_source(painter, *dc, brush)) return 1;
    cairo_t* cr = painter.cr();
    // The sides leave out the top and bottom rows, and the conditions drop parts that would
    // coincide. A 4 × 3 frame is two rows of 4 and two side pieces one pixel high.
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, 1);
    if (r.bottom - r.top > 1) cairo_rectangle(cr, r.left, r.bottom - 1, r.right - r.left, 1);
    if (r.bottom - r.top > 2) {
        cairo_rectangle(cr, r.left, r.top + 1, 1, r.bottom - r.top - 2);
        if (r.right - r.left > 1)
            cairo_rectangle(cr, r.right - 1, r.top + 1, 1, r.bottom - r.top - 2);
    }
    cairo_fill(cr);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || rect == nullptr) return FALSE;
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    // The colour argument has no effect for R2_NOT, which always inverts. Inverting the same
    // rectangle twice restores it.
    set_rop2_source(painter, R2_NOT, 0);
    fill_rect(painter.cr(), rect_to_device(*dc, *rect));
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || rect == nullptr) return FALSE;
    const RECT r = rect_to_device(*dc, *rect);
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    // All the dots are gathered in one path and filled once, so each is inverted once, and a
    // second call with the same rectangle removes the frame.
    set_rop2_source(painter, R2_NOT, 0);
    // Every other pixel of the frame, inverted.
    for (int x = r.left; x < r.right; ++x) {
        // The parity of x + y is taken from device coordinates, so the dots keep one chequered
        // pattern round the corners. In a frame one pixel high both values name the same row, and
        // the doubled rectangles still fill once.
        for (int y : {static_cast<int>(r.top), static_cast<int>(r.bottom - 1)})
            if (((x + y) & 1) == 0 && y >= r.top) cairo_rectangle(cr, x, y, 1, 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        for (int x : {static_cast<int>(r.left), static_cast<int>(r.right - 1)})
            if (((x + y) & 1) == 0) cairo_rectangle(cr, x, y, 1, 1);
    }
    cairo_fill(cr);
    return TRUE;
}

// Returns the colour as the device shows it, which on a monochrome DC is black or white. A pixel
// outside the clip goes on to the Painter, which returns CLR_INVALID when the clip is empty.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return CLR_INVALID;
    const POINT p = to_device(*dc, {x, y});
    {
        // The scope makes sure the direct access is over before a Painter is opened on the same
        // surface.
        DirectPixels surface(*dc);
        if (surface.usable() && surface.visible(p)) {
            surface.write(p, surface.pixel_of(color));
            return device_color(*dc, color);
        }
    }
    Painter painter(*dc);
    if (painter.empty()) return CLR_INVALID;
    painter.set_color(color);
    // A pixel at the end of the integer range lies off every surface; its far edge would overflow.
    constexpr LONG last = std::numeric_limits<LONG>::max();
    if (p.x < last && p.y < last) fill_rect(painter.cr(), {p.x, p.y, p.x + 1, p.y + 1});
    return painter.device_color(color);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = dc_of(handle);
    // Reads are limited to memory DCs, whose pixels are at hand in the selected bitmap.
    if (dc == nullptr || dc->kind != DcKind::memory) return CLR_INVALID;
    Bitmap* bitmap = bitmap_of(dc->state.bitmap);
    if (bitmap == nullptr) return CLR_INVALID;
    const POINT p = to_device(*dc, {x, y});
    // The bounds are tested on the mapped point because it indexes memory below, while PtVisible
    // gets the logical coordinates.
    if (p.x < 0 || p.y < 0 || p.x >= bitmap->width || p.y >= bitmap->height ||
        PtVisible(handle, x, y) == FALSE)
        return CLR_INVALID;
    // Both steps bring the surface up to date before it is read: first changes made through the
    // bitmap's bits, then drawing that cairo has not completed.
    bitmap->bring_in_bits();
    cairo_surface_flush(bitmap->surface);
    // In a flipped bitmap of height 10, device row 0 is stored as row 9.
    const int row = bitmap->flipped ? bitmap->height - 1 - p.y : p.y;
    const auto* data = cairo_image_surface_get_data(bitmap->surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(
        data + row * cairo_image_surface_get_stride(bitmap->surface))[p.x];
    // Takes the channels from cairo's order, red highest, back to COLORREF order and drops the
    // alpha byte.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
