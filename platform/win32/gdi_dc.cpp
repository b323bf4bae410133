/*
 * Keeps the device contexts behind HDC handles and turns their state into cairo drawing. An
 * exported call looks its handle up through dc_of in one mutex-guarded table, then reads or
 * changes the DcState found there. Drawing code maps logical points with to_device and builds a
 * Painter, which sets up the matrix and clip from the same state and hands the pixels back to the
 * bitmap when it is destroyed. Selected objects carry a selection count, so code that puts a
 * handle into a state or drops one has to keep that count right.
 */
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"

namespace win32_detail {
namespace {

// Owns the device contexts. A handle is the address of its DeviceContext, and the unique_ptr keeps
// that address fixed when the map rehashes.
struct DcTable {
    std::mutex mutex;
    std::unordered_map<HDC, std::unique_ptr<DeviceContext>> dcs;
};

// The table is allocated once and never deleted, so it still exists when destructors of other
// static objects run at exit and release their DCs.
DcTable& dcs()
{
    static DcTable* const table = new DcTable;
    return *table;
}

// Null stands for "no clip" and stays null in the copy; it differs from an empty region, which
// lets nothing through. The caller owns the copy.
cairo_region_t* copy_region(const cairo_region_t* region)
{
    return region != nullptr ? cairo_region_copy(region) : nullptr;
}

// Compares without regard to case, so "display" matches L"DISPLAY". A null text matches nothing.
// The length check comes first because std::equal reads as many characters from b as a has.
bool same_text(LPCWSTR text, const wchar_t* expected)
{
    if (text == nullptr) return false;
    std::wstring a(text);
    std::wstring b(expected);
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
        return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
    });
}

// The 1 × 1 monochrome bitmap every memory DC starts with.
HBITMAP default_bitmap()
{
    // Made on first use and shared by the memory DCs, which is why it is marked as stock. The
    // static initialiser runs once even when several threads create their first memory DC
    // together.
    static const HBITMAP bitmap = [] {
        const HBITMAP made = CreateBitmap(1, 1, 1, 1, nullptr);
        bitmap_of(made)->stock = true;
        return made;
    }();
    return bitmap;
}

}  // namespace

// The assignment looks at this object's clip before replacing it, so clip must already hold its
// null default when this body runs.
DcState::DcState(const DcState& other) { *this = other; }

// Copies field by field because the clip region needs a copy of its own. A field added to DcState
// has to be added here too, or SaveDC and RestoreDC would lose it. Handles are copied as they are,
// without touching any selection count.
DcState& DcState::operator=(const DcState& other)
{
    if (this == &other) return *this;
    // The new region is copied before the old one is destroyed, so there is no moment at which
    // clip is needed but already gone.
    cairo_region_t* clip_copy = copy_region(other.clip);
    if (clip != nullptr) cairo_region_destroy(clip);
    pen = other.pen;
    brush = other.brush;
    font = other.font;
    bitmap = other.bitmap;
    text_color = other.text_color;
    bk_color = other.bk_color;
    bk_mode = other.bk_mode;
    rop2 = other.rop2;
    text_align = other.text_align;
    position = other.position;
    map_mode = other.map_mode;
    window_origin = other.window_origin;
    viewport_origin = other.viewport_origin;
    window_extent = other.window_extent;
    viewport_extent = other.viewport_extent;
    stretch_mode = other.stretch_mode;
    fill_mode = other.fill_mode;
    brush_origin = other.brush_origin;
    dc_brush_color = other.dc_brush_color;
    dc_pen_color = other.dc_pen_color;
    clip = clip_copy;
    return *this;
}

DcState::~DcState()
{
    if (clip != nullptr) cairo_region_destroy(clip);
}

// Drops what the DC itself holds: the visible region and one reference to the surface. The clip
// belongs to the state and goes with it.
DeviceContext::~DeviceContext()
{
    if (visible != nullptr) cairo_region_destroy(visible);
    if (surface != nullptr) cairo_surface_destroy(surface);
}

// The pointer is borrowed from the table and stays good until remove_dc is called for this handle.
// The mutex guards the lookup alone, not the use of the DC afterwards. Callers rely on the error
// being set here and mostly just return their failure value.
DeviceContext* dc_of(HDC handle)
{
    DcTable& table = dcs();
    const std::lock_guard lock(table.mutex);
    const auto found = table.dcs.find(handle);
    if (found == table.dcs.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

HDC add_dc(std::unique_ptr<DeviceContext> dc)
{
    DcTable& table = dcs();
    const std::lock_guard lock(table.mutex);
    // The address is read and stored in the DC before the move, since dc is null after it.
    const auto handle = reinterpret_cast<HDC>(dc.get());
    dc->handle = handle;
    table.dcs.emplace(handle, std::move(dc));
    return handle;
}

// Takes the DC out of the table and gives up its selections. An unknown handle is ignored without
// an error.
void remove_dc(HDC handle)
{
    // Declared outside the locked block so that the DC is destroyed after the mutex is released;
    // the cleanup below also runs without the lock.
    std::unique_ptr<DeviceContext> removed;
    {
        DcTable& table = dcs();
        const std::lock_guard lock(table.mutex);
        const auto found = table.dcs.find(handle);
        if (found == table.dcs.end()) return;
        removed = std::move(found->second);
        table.dcs.erase(found);
    }
    // Undoes the counting done by select_defaults and by later selections, so that these objects
    // no longer count as in use by this DC. States still on the saved stack were never counted and
    // need nothing here.
    for (HGDIOBJ selected :
         {static_cast<HGDIOBJ>(removed->state.pen), static_cast<HGDIOBJ>(removed->state.brush),
          static_cast<HGDIOBJ>(removed->state.font), static_cast<HGDIOBJ>(removed->state.bitmap)}) {
        if (GdiObject* object = object_of(selected)) --object->selections;
    }
    if (Bitmap* bitmap = bitmap_of(removed->state.bitmap)) bitmap->selected_into = nullptr;
}

// Gives a new DC its stock objects. The slots are overwritten without lowering the count of what
// they held before, so this is meant for a DC with nothing selected yet. Only a memory DC gets a
// bitmap, and with it a surface.
void select_defaults(DeviceContext& dc)
{
    // The slot's own type decides the cast: decltype gives a reference such as HPEN&, and the
    // reference has to be stripped before it can serve as the handle type.
    auto select = [&](auto& slot, int stock) {
        using Handle = std::remove_reference_t<decltype(slot)>;
        slot = static_cast<Handle>(GetStockObject(stock));
        ++object_of(slot)->selections;
    };
    select(dc.state.pen, BLACK_PEN);
    select(dc.state.brush, WHITE_BRUSH);
    select(dc.state.font, SYSTEM_FONT);
    if (dc.kind == DcKind::memory) {
        dc.state.bitmap = default_bitmap();
        Bitmap* bitmap = bitmap_of(dc.state.bitmap);
        ++bitmap->selections;
        target_bitmap(dc, bitmap);
    }
}

// Points the DC at a bitmap's pixels and copies the size and depth that go with them. It does not
// touch state.bitmap or the selection counts; those are the caller's part.
void target_bitmap(DeviceContext& dc, Bitmap* bitmap)
{
    if (dc.surface != nullptr) cairo_surface_destroy(dc.surface);
    // The DC takes its own reference, so the surface outlives the bitmap object if that goes
    // first.
    dc.surface = cairo_surface_reference(bitmap->surface);
    dc.device_size = {bitmap->width, bitmap->height};
    dc.bits_per_pixel = bitmap->bits_per_pixel;
    dc.monochrome = bitmap->monochrome();
    // A flipped bitmap stores its bottom row first, so the matrix maps y to height - y. With a
    // height of 10, device row 0 spans surface y 10 to 9, which is the last stored row.
    if (bitmap->flipped)
        cairo_matrix_init(&dc.device_matrix, 1, 0, 0, -1, 0, bitmap->height);
    else
        cairo_matrix_init_identity(&dc.device_matrix);
}

// Device pixels per logical unit: a viewport extent of 50 over a window extent of 100 gives 0.5.
// The result is negative when the two extents differ in sign, so code that wants a length takes
// the absolute value.
double device_scale_x(const DeviceContext& dc)
{
    const DcState& s = dc.state;
    if (s.map_mode == MM_TEXT || s.window_extent.cx == 0) return 1.0;
    return static_cast<double>(s.viewport_extent.cx) / s.window_extent.cx;
}

// The vertical counterpart; the two may differ, since the extents are kept separately for x and y.
double device_scale_y(const DeviceContext& dc)
{
    const DcState& s = dc.state;
    if (s.map_mode == MM_TEXT || s.window_extent.cy == 0) return 1.0;
    return static_cast<double>(s.viewport_extent.cy) / s.window_extent.cy;
}

namespace {

// A point from one space (its origin and extent) to another; only the mapping modes with
// extents scale.
POINT map_point(const DeviceContext& dc, POINT point, POINT from_origin, SIZE from_extent,
                POINT to_origin, SIZE to_extent)
{
    if (dc.state.map_mode == MM_TEXT)
        return {point.x - from_origin.x + to_origin.x, point.y - from_origin.y + to_origin.y};
    // MulDiv multiplies in 64 bits and rounds to the nearest integer. With window origin 10 and
    // extent 100, viewport origin 5 and extent 50, logical 30 becomes 20 * 50 / 100 + 5 = 15. The
    // divisor must not be zero, which set_extent ensures by refusing zero extents.
    return {MulDiv(point.x - from_origin.x, to_extent.cx, from_extent.cx) + to_origin.x,
            MulDiv(point.y - from_origin.y, to_extent.cy, from_extent.cy) + to_origin.y};
}

}  // namespace

POINT to_device(const DeviceContext& dc, POINT logical)
{
    const DcState& s = dc.state;
    return map_point(dc, logical, s.window_origin, s.window_extent, s.viewport_origin,
                     s.viewport_extent);
}

// The same mapping with window and viewport swapped. Rounding means it need not return the
// starting point: with window origin 10, extent 100, viewport origin 5, extent 50, logical 31 goes
// to device 16, and device 16 comes back as logical 32.
POINT to_logical(const DeviceContext& dc, POINT device)
{
    const DcState& s = dc.state;
    return map_point(dc, device, s.viewport_origin, s.viewport_extent, s.window_origin,
                     s.window_extent);
}

RECT rect_to_device(const DeviceContext& dc, const RECT& logical)
{
    const POINT top_left = to_device(dc, {logical.left, logical.top});
    const POINT bottom_right = to_device(dc, {logical.right, logical.bottom});
    // Extents of opposite sign mirror an axis and swap the corners. Sorting them here means
    // callers can rely on left <= right and top <= bottom.
    return {std::min(top_left.x, bottom_right.x), std::min(top_left.y, bottom_right.y),
            std::max(top_left.x, bottom_right.x), std::max(top_left.y, bottom_right.y)};
}

// Intersects the DC's visible region with the clip selected into it. Null means unclipped, while
// an empty region means nothing may be drawn, so callers must tell the two apart. The caller owns
// the result, which is a copy even when just one of the regions is set.
cairo_region_t* effective_clip(const DeviceContext& dc)
{
    if (dc.visible == nullptr && dc.state.clip == nullptr) return nullptr;
    cairo_region_t* result = nullptr;
    if (dc.visible != nullptr) result = cairo_region_copy(dc.visible);
    if (dc.state.clip != nullptr) {
        if (result == nullptr)
            result = cairo_region_copy(dc.state.clip);
        else
            cairo_region_intersect(result, dc.state.clip);
    }
    return result;
}

// Opens a cairo context on the DC's surface in device coordinates, limited to the visible region,
// the selected clip and extra_clip together. Callers map logical points with to_device first and
// should return early when empty() is true.
Painter::Painter(DeviceContext& dc, const cairo_region_t* extra_clip) : m_dc(dc)
{
    // Without a surface there is no context either; cr() must not be used then, and m_empty tells
    // callers so.
    if (dc.surface == nullptr) {
        m_cr = nullptr;
        m_empty = true;
        return;
    }
    // Must come before any drawing, so that the drawing lands on top of the bitmap's current bits.
    // The destructor's write_back_bits is the other half of the pair.
    if (Bitmap* bitmap = bitmap_of(dc.state.bitmap); dc.kind == DcKind::memory && bitmap)
        bitmap->bring_in_bits();
    m_cr = cairo_create(dc.surface);
    cairo_set_matrix(m_cr, &dc.device_matrix);
    // Translating after setting the matrix applies the origin first: a point is moved by the DC's
    // origin, and the sum then goes through the device matrix, flip included.
    cairo_translate(m_cr, dc.origin.x, dc.origin.y);
    // Pixels are either painted in full or left alone, with no blended edges.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_region_t* clip = effective_clip(dc);
    if (extra_clip != nullptr) {
        if (clip == nullptr)
            clip = cairo_region_copy(extra_clip);
        else
            cairo_region_intersect(clip, extra_clip);
    }
    if (clip != nullptr) {
        const int count = cairo_region_num_rectangles(clip);
        // With no rectangles the path stays empty and cairo_clip shuts out all drawing; m_empty
        // lets callers skip the work altogether.
        m_empty = count == 0;
        // The rectangles pass through the matrix set above, so the regions are taken in the DC's
        // device coordinates, the same ones the drawing uses.
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip, i, &r);
            cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
        }
        // cairo_clip also clears the path, so the first drawing does not inherit these rectangles.
        cairo_clip(m_cr);
        cairo_region_destroy(clip);
    }
}

Painter::~Painter()
{
    if (m_cr == nullptr) return;
    // The order matters: the context is finished first, the flush then completes the pixels in
    // memory, and after that they are copied back to the bitmap's bits.
    cairo_destroy(m_cr);
    cairo_surface_flush(m_dc.surface);
    if (Bitmap* bitmap = bitmap_of(m_dc.state.bitmap); m_dc.kind == DcKind::memory && bitmap)
        bitmap->write_back_bits();
}

// The colour as this DC can show it. On a monochrome DC the sum of the channels decides, with 384
// as the threshold: RGB(255, 129, 0) sums to 384 and turns white, RGB(255, 128, 0) sums to 383 and
// turns black.
COLORREF device_color(const DeviceContext& dc, COLORREF color)
{
    color = solid_color(color);
    if (!dc.monochrome) return color;
    const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
    return sum >= 3 * 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF Painter::device_color(COLORREF color) const
{
    return win32_detail::device_color(m_dc, color);
}

void Painter::set_color(COLORREF color)
{
    color = device_color(color);
    cairo_set_source_rgb(m_cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

COLORREF solid_color(COLORREF color)
{
    // PALETTEINDEX and PALETTERGB colours: the palette here is the system's, by value.
    return color & 0x00FFFFFF;
}

// Splits a ROP2 mode into a colour and a way of blending it. Difference with white turns a channel
// d into 255 - d, which is inversion. For ink channels of 0 or 255, difference, multiply and
// screen give the same result as XOR, AND and OR. The blend depends on the mode alone, never on
// the colour.
Rop2Ink rop2_ink(int rop2, COLORREF color)
{
    switch (rop2) {
    case R2_NOP: return {Rop2Ink::none, color};
    case R2_BLACK: return {Rop2Ink::replace, RGB(0, 0, 0)};
    case R2_WHITE: return {Rop2Ink::replace, RGB(255, 255, 255)};
    case R2_NOT: return {Rop2Ink::difference, RGB(255, 255, 255)};
    case R2_XORPEN: return {Rop2Ink::difference, color};
    case R2_MASKPEN: return {Rop2Ink::multiply, color};
    case R2_MERGEPEN: return {Rop2Ink::screen, color};
    default: return {Rop2Ink::replace, color};
    }
}

// Prepares the context for one ROP2 drawing; false means that there is nothing to draw. The
// operator stays set on the context, so a caller that goes on drawing with another mode wraps the
// call in cairo_save and cairo_restore.
bool set_rop2_source(Painter& painter, int rop2, COLORREF color)
{
    const Rop2Ink ink = rop2_ink(rop2, color);
    if (ink.blend == Rop2Ink::none) return false;
    painter.set_color(ink.color);
    cairo_t* cr = painter.cr();
    switch (ink.blend) {
    case Rop2Ink::difference: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    case Rop2Ink::multiply: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case Rop2Ink::screen: cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN); break;
    // A replacing ink needs no operator: the source is opaque, and cairo's default operator then
    // covers what is there.
    default: break;
    }
    return true;
}

void fill_rect(cairo_t* cr, const RECT& rect)
{
    // cairo accepts negative sizes and would fill the mirrored rectangle, so reversed rectangles
    // are dropped here along with empty ones.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
}

}  // namespace win32_detail

using namespace win32_detail;

// Makes a memory DC with the reference's resolution, or the monitor's when the reference is null.
// The printer technology passes on through a chain: a DC made from a memory DC that was itself
// made for a printer also reports a raster printer.
HDC CreateCompatibleDC(HDC reference)
{
    int dpi = static_cast<int>(standin::monitor_dpi());
    int technology = DT_RASDISPLAY;
    if (reference != nullptr) {
        const DeviceContext* other = dc_of(reference);
        if (other == nullptr) return nullptr;
        dpi = other->dpi;
        // As on Windows, a bitmap drawn for a printer is drawn as for that printer.
        if (GetDeviceCaps(reference, TECHNOLOGY) == DT_RASPRINTER) technology = DT_RASPRINTER;
    }
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::memory;
    dc->dpi = dpi;
    dc->technology = technology;
    // The reference is taken before ownership moves into the table; dc is null afterwards, while
    // the object stays where it is.
    DeviceContext& made = *dc;
    const HDC handle = add_dc(std::move(dc));
    select_defaults(made);
    return handle;
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*)
{
    // "DISPLAY" yields the DC for the whole screen. A null driver is handled like "WINSPOOL" and
    // then needs a device name; any other driver name counts as a module that cannot be found.
    if (same_text(driver, L"DISPLAY")) return GetDC(nullptr);
    if (driver == nullptr || same_text(driver, L"WINSPOOL")) {
        if (device == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return create_printer_dc(device);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL DeleteDC(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    // Window and screen DCs go back through ReleaseDC, so the two ways of giving one up end in the
    // same place.
    if (dc->kind == DcKind::window || dc->kind == DcKind::screen)
        return ReleaseDC(dc->window, handle);
    // The printer is ended while its DC is still in the table; remove_dc destroys the object.
    if (dc->kind == DcKind::printer) end_printer(*dc);
    remove_dc(handle);
    return TRUE;
}

// Pushes a copy of the state and returns its level, counted from 1, so that 0 can mean failure.
// The saved handles do not add to any selection count.
int SaveDC(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

// Goes back to a saved level and discards it together with the levels above it. Negative levels
// count from the top: with three saved, -1 is index 2 and -3 is index 0, while level 1 is index 0
// as well. Level 0 gives index -1 and fails.
BOOL RestoreDC(HDC handle, int level)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    const int index = level < 0 ? count + level : level - 1;
    if (index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Copied out first, because the resize destroys this entry.
    DcState restored = dc->saved[static_cast<std::size_t>(index)];
    dc->saved.resize(static_cast<std::size_t>(index));
    // Objects go through SelectObject so that their selections stay counted.
    const HGDIOBJ objects[] = {restored.pen, restored.brush, restored.font,
                               dc->kind == DcKind::memory ? restored.bitmap : nullptr};
    // An object deleted since the save is skipped, which leaves the current one selected.
    for (HGDIOBJ object : objects)
        if (object != nullptr && object_of(object) != nullptr) SelectObject(handle, object);
    // The handles are read back from the DC, since what SelectObject left there is what the counts
    // stand for. Copying the saved handles instead could bring back one that was skipped or
    // refused.
    restored.pen = dc->state.pen;
    restored.brush = dc->state.brush;
    restored.font = dc->state.font;
    restored.bitmap = dc->state.bitmap;
    dc->state = restored;
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return 0;
    // Memory DCs report the screen's size, not that of their bitmap, as window and screen DCs do.
    // Printers and metafiles keep their own size.
    SIZE size = dc->device_size;
    if (dc->kind == DcKind::memory || dc->kind == DcKind::screen || dc->kind == DcKind::window)
        size = {standin::screen_width, standin::screen_height};
    switch (index) {
    case TECHNOLOGY:
        return dc->kind == DcKind::printer    ? DT_RASPRINTER
               : dc->kind == DcKind::metafile ? DT_METAFILE
               : dc->kind == DcKind::memory   ? dc->technology
                                              : DT_RASDISPLAY;
    // Pixels to millimetres at 25.4 mm per inch: 1920 pixels at 96 dpi give 508.
    case HORZSIZE: return static_cast<int>(std::lround(size.cx * 25.4 / dc->dpi));
    case VERTSIZE: return static_cast<int>(std::lround(size.cy * 25.4 / dc->dpi));
    case HORZRES: return size.cx;
    case VERTRES: return size.cy;
    case BITSPIXEL:
        return dc->kind == DcKind::screen || dc->kind == DcKind::window ? standin::screen_bits_per_pixel()
                                                                        : dc->bits_per_pixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0080 | 0x0200 | 0x0800 | 0x2000;
    case LOGPIXELSX:
    case LOGPIXELSY: return dc->dpi;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH: return dc->kind == DcKind::printer ? size.cx : 0;
    case PHYSICALHEIGHT: return dc->kind == DcKind::printer ? size.cy : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case SHADEBLENDCAPS: return dc->kind == DcKind::printer ? 0 : 0x3;
    default: return 0;
    }
}

HWND WindowFromDC(HDC handle)
{
    const DeviceContext* dc = dc_of(handle);
    return dc != nullptr && dc->kind == DcKind::window ? dc->window : nullptr;
}

int SetMapMode(HDC handle, int mode)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return 0;
    // The fixed-unit modes are refused rather than approximated. A return of 0 is a failure here,
    // since none of the accepted modes has that value.
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const int previous = std::exchange(dc->state.map_mode, mode);
    // Going back to MM_TEXT resets the extents to 1:1, so a later scaled mode starts from there.
    // Switching between the two scaled modes keeps them.
    if (mode == MM_TEXT) {
        dc->state.window_extent = {1, 1};
        dc->state.viewport_extent = {1, 1};
    }
    return previous;
}

int GetMapMode(HDC handle)
{
    const DeviceContext* dc = dc_of(handle);
    return dc != nullptr ? dc->state.map_mode : 0;
}

namespace {

// Shared by the origin setters and offsetters; the member pointer picks the field. The old value
// is handed out before the new one is stored, and an offset adds to the old value.
BOOL set_point(HDC handle, POINT DcState::*member, int x, int y, POINT* previous, bool offset)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    POINT& value = dc->state.*member;
    if (previous != nullptr) *previous = value;
    value = offset ? POINT{value.x + x, value.y + y} : POINT{x, y};
    return TRUE;
}

BOOL get_point(HDC handle, POINT DcState::*member, POINT* out)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || out == nullptr) return FALSE;
    *out = dc->state.*member;
    return TRUE;
}

BOOL set_extent(HDC handle, SIZE DcState::*member, int x, int y, SIZE* previous)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    SIZE& value = dc->state.*member;
    if (previous != nullptr) *previous = value;
    // In MM_TEXT the call succeeds but changes nothing, whatever the arguments, so the extents
    // stay 1:1.
    if (dc->state.map_mode == MM_TEXT) return TRUE;
    // A zero extent would become a divisor in map_point. The old value is left in place, though
    // previous has been filled in by then.
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    value = {x, y};
    return TRUE;
}

BOOL get_extent(HDC handle, SIZE DcState::*member, SIZE* out)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || out == nullptr) return FALSE;
    *out = dc->state.*member;
    return TRUE;
}

template <class T>
T exchange_state(HDC handle, T DcState::*member, T value, T failure)
{
    // Stores the value and returns the one it replaces. The failure value must have the field's
    // exact type for T to be deduced, hence the casts of GDI_ERROR further down.
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return failure;
    return std::exchange(dc->state.*member, value);
}

template <class T>
T read_state(HDC handle, T DcState::*member, T failure)
{
    const DeviceContext* dc = dc_of(handle);
    return dc != nullptr ? dc->state.*member : failure;
}

}  // namespace

// The window origin is in logical units and is subtracted: with an x origin of 10, logical x 10
// lands on device x 0 when the viewport origin is 0.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return set_point(dc, &DcState::window_origin, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin)
{
    return get_point(dc, &DcState::window_origin, origin);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return set_point(dc, &DcState::window_origin, dx, dy, previous, true);
}
// The viewport origin is in device pixels and is added: with an x origin of 10, logical x 0 lands
// on device x 10 when the window origin is 0.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return set_point(dc, &DcState::viewport_origin, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    return get_point(dc, &DcState::viewport_origin, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return set_point(dc, &DcState::viewport_origin, dx, dy, previous, true);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return set_extent(dc, &DcState::window_extent, x, y, previous);
}
BOOL GetWindowExtEx(HDC dc, SIZE* extent)
{
    return get_extent(dc, &DcState::window_extent, extent);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return set_extent(dc, &DcState::viewport_extent, x, y, previous);
}
BOOL GetViewportExtEx(HDC dc, SIZE* extent)
{
    return get_extent(dc, &DcState::viewport_extent, extent);
}

BOOL LPtoDP(HDC handle, POINT* points, int count)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || (points == nullptr && count > 0)) return FALSE;
    // Converts in place. A count of zero or less succeeds without touching the array, even when it
    // is null.
    for (int i = 0; i < count; ++i) points[i] = to_device(*dc, points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || (points == nullptr && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = to_logical(*dc, points[i]);
    return TRUE;
}

// The colour is kept exactly as given, so GetTextColor returns it unchanged; it is reduced to what
// the device shows when something is painted.
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return exchange_state(dc, &DcState::text_color, color, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return read_state(dc, &DcState::text_color, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return exchange_state(dc, &DcState::bk_color, color, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return read_state(dc, &DcState::bk_color, CLR_INVALID); }

COLORREF GetNearestColor(HDC handle, COLORREF color)
{
    const DeviceContext* dc = dc_of(handle);
    return dc == nullptr ? CLR_INVALID : device_color(*dc, color);
}

int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange_state(dc, &DcState::bk_mode, mode, 0);
}
int GetBkMode(HDC dc) { return read_state(dc, &DcState::bk_mode, 0); }

int SetROP2(HDC dc, int mode)
{
    // These are the modes rop2_ink can express, R2_COPYPEN being its default case. A mode allowed
    // here without a case there would paint as a plain copy.
    switch (mode) {
    case R2_COPYPEN:
    case R2_NOT:
    case R2_XORPEN:
    case R2_BLACK:
    case R2_WHITE:
    case R2_NOP:
    case R2_MASKPEN:
    case R2_MERGEPEN: return exchange_state(dc, &DcState::rop2, mode, 0);
    default: SetLastError(ERROR_NOT_SUPPORTED); return 0;
    }
}
int GetROP2(HDC dc) { return read_state(dc, &DcState::rop2, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange_state(dc, &DcState::stretch_mode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return read_state(dc, &DcState::stretch_mode, 0); }

int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange_state(dc, &DcState::fill_mode, mode, 0);
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return set_point(dc, &DcState::brush_origin, x, y, previous, false);
}

UINT SetTextAlign(HDC dc, UINT align)
{
    // Zero is a valid alignment, so failure needs the separate value GDI_ERROR.
    return exchange_state(dc, &DcState::text_align, align, static_cast<UINT>(GDI_ERROR));
}
UINT GetTextAlign(HDC dc)
{
    return read_state(dc, &DcState::text_align, static_cast<UINT>(GDI_ERROR));
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position)
{
    return get_point(dc, &DcState::position, position);
}
