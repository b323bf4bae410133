/*
 * Keeps the process-wide table that owns pens, brushes, fonts, bitmaps and regions, and implements
 * the GDI calls that make, look up, select, describe and delete them. A create call fills in an
 * object and hands it to add_object, which gives back the handle; later calls turn that handle
 * into a typed pointer through object_of. Stock objects go into the same table, made on first
 * request and remembered by index. SelectObject keeps a count of selections on each pen, brush,
 * font and bitmap, and DeleteObject refuses while that count is above zero.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"

namespace win32_detail {
namespace {

// Owns the objects, keyed by handle. The mutex guards the map itself, not the fields of the
// objects in it.
struct ObjectTable {
    std::mutex mutex;
    std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
};

// Allocated once and never freed, so handles can still be looked up while other static objects are
// being destroyed at exit.
ObjectTable& objects()
{
    static ObjectTable* const table = new ObjectTable;
    return *table;
}

// An extended pen reports a type of its own, so the flag must be set before the object is added:
// the counters below use this type both when it is made and when it is deleted.
DWORD object_type(const GdiObject& object)
{
    switch (object.kind) {
    case GdiKind::pen: return static_cast<const Pen&>(object).extended ? OBJ_EXTPEN : OBJ_PEN;
    case GdiKind::brush: return OBJ_BRUSH;
    case GdiKind::font: return OBJ_FONT;
    case GdiKind::bitmap: return OBJ_BITMAP;
    case GdiKind::region: return OBJ_REGION;
    case GdiKind::palette: return OBJ_PAL;
    }
    return 0;
}

// Indexed by object type.
using Counts = std::array<std::atomic<long>, OBJ_ENHMETAFILE + 1>;
// Stock objects are left out of both counters, so made minus deleted is the number of live objects
// of a type that callers created.
Counts made_counts;
Counts deleted_counts;

// A type beyond the array answers 0 instead of reading past its end.
long count_of(const Counts& counts, DWORD type)
{
    return type < counts.size() ? counts[type].load() : 0;
}

// The downcast relies on `kind`, which each derived constructor sets to match its class. A live
// handle of another kind fails exactly like an unknown one, with ERROR_INVALID_HANDLE.
template <class T>
T* typed(HGDIOBJ handle, GdiKind kind)
{
    GdiObject* object = object_of(handle);
    if (object == nullptr || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<T*>(object);
}

// The stock fonts' sizes in points, negative for a character height (positive: a cell height).
// The system makes them for the screen's resolution, as it does its other interface fonts:
// 16 pixels for the 12 points of the system font at 96 dpi.
int stock_font_points(int index)
{
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
    case ANSI_VAR_FONT: return 9;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return 12;
    case DEFAULT_GUI_FONT: return -8;
    default: return 0;
    }
}

// Points to pixels at the current screen resolution, rounded to nearest with the sign kept: at 96
// dpi, 9 points give 9 * 96 / 72 = 12, and -8 gives -10.67, so -11.
LONG stock_font_height(int index)
{
    return MulDiv(stock_font_points(index), static_cast<int>(standin::monitor_dpi()), 72);
}

std::unique_ptr<GdiObject> stock_font(const wchar_t* face, int index, LONG weight)
{
    auto font = std::make_unique<Font>();
    font->logfont.lfHeight = stock_font_height(index);
    font->logfont.lfWeight = weight;
    font->logfont.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed LOGFONTW supplies the terminator even
    // for a name that fills the field.
    std::wcsncpy(font->logfont.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Builds the object but neither marks it as stock nor adds it to the table; GetStockObject does
// both. An index without a case yields null.
std::unique_ptr<GdiObject> make_stock(int index)
{
    auto brush = [](COLORREF color, UINT style) {
        auto made = std::make_unique<Brush>();
        made->color = color;
        made->style = style;
        return made;
    };
    auto pen = [](COLORREF color, UINT style) {
        auto made = std::make_unique<Pen>();
        made->color = color;
        made->style = style;
        return made;
    };
    switch (index) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH: return brush(0, BS_NULL);
    case WHITE_PEN: return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN: return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN: return pen(0, PS_NULL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return stock_font(L"Courier", index, FW_NORMAL);
    case ANSI_VAR_FONT: return stock_font(L"MS Sans Serif", index, FW_NORMAL);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return stock_font(L"System", index, FW_BOLD);
    case DEFAULT_GUI_FONT: return stock_font(L"MS Shell Dlg", index, FW_NORMAL);
    // The white set here matches a fresh DC's dc_brush_color. The flag tells this brush from
    // WHITE_BRUSH, since its real colour belongs to the DC it is used in.
    case DC_BRUSH: {
        auto made = brush(RGB(255, 255, 255), BS_SOLID);
        made->dc_brush = true;
        return made;
    }
    case DC_PEN: {
        auto made = pen(0, PS_SOLID);
        made->dc_pen = true;
        return made;
    }
    default: return nullptr;
    }
}

// A slot stays null until its index is first asked for. DC_PEN is the highest index accepted, so
// it sizes the array.
struct StockObjects {
    std::mutex mutex;
    HGDIOBJ handles[DC_PEN + 1] = {};
};

StockObjects& stock_objects()
{
    static StockObjects* const stock = new StockObjects;
    return *stock;
}

}  // namespace

// Only fonts have a non-zero point size, so pens and brushes are passed over. Fonts not made yet
// need nothing, as stock_font reads the resolution when it runs. The stock mutex is taken before
// the table's (inside font_of), the same order as in GetStockObject; reversing it in one place
// could deadlock.
void scale_stock_fonts()
{
    StockObjects& stock = stock_objects();
    const std::lock_guard lock(stock.mutex);
    for (int index = 0; index <= DC_PEN; ++index)
        if (stock.handles[index] != nullptr && stock_font_points(index) != 0)
            if (Font* font = font_of(stock.handles[index])) font->logfont.lfHeight = stock_font_height(index);
}

// The surface is the brush's own copy, so it goes with the brush; the bitmap named by `pattern` is
// left alone.
Brush::~Brush()
{
    if (pattern_surface != nullptr) cairo_surface_destroy(pattern_surface);
}

// The lock covers the lookup only. The pointer answered is still owned by the table and is good
// until DeleteObject removes the object. A null handle is never a key, so it fails like any
// unknown one.
GdiObject* object_of(HGDIOBJ handle)
{
    ObjectTable& table = objects();
    const std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(handle);
    if (found == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

Pen* pen_of(HGDIOBJ handle) { return typed<Pen>(handle, GdiKind::pen); }
Brush* brush_of(HGDIOBJ handle) { return typed<Brush>(handle, GdiKind::brush); }
Font* font_of(HGDIOBJ handle) { return typed<Font>(handle, GdiKind::font); }
Bitmap* bitmap_of(HGDIOBJ handle) { return typed<Bitmap>(handle, GdiKind::bitmap); }
Region* region_of(HGDIOBJ handle) { return typed<Region>(handle, GdiKind::region); }

// The handle is the object's own address, read before the pointer is moved into the map. `stock`
// must already be set on entry, because it decides whether the object is counted.
HGDIOBJ add_object(std::unique_ptr<GdiObject> object)
{
    if (object == nullptr) return nullptr;
    ObjectTable& table = objects();
    const std::lock_guard lock(table.mutex);
    HGDIOBJ handle = object.get();
    if (!object->stock) ++made_counts[object_type(*object)];
    table.objects.emplace(handle, std::move(object));
    return handle;
}

}  // namespace win32_detail

using namespace win32_detail;

// Creates the object on first use and answers the same handle from then on. Holding the stock
// mutex throughout keeps two threads from each making one for the same index.
HGDIOBJ GetStockObject(int index)
{
    StockObjects& stock = stock_objects();
    if (index < 0 || index > DC_PEN) return nullptr;
    const std::lock_guard lock(stock.mutex);
    if (stock.handles[index] == nullptr) {
        auto made = make_stock(index);
        if (made == nullptr) return nullptr;
        // Must come before add_object, which would otherwise count it as a caller's object; it
        // also makes DeleteObject leave it alone.
        made->stock = true;
        stock.handles[index] = add_object(std::move(made));
    }
    return stock.handles[index];
}

// Deleting a stock object reports success and does nothing, so callers may delete whatever handle
// they hold. An object still selected into a DC is refused with FALSE and stays usable.
BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = object_of(handle);
    if (object == nullptr) return FALSE;
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    ObjectTable& table = objects();
    // Declared outside the locked block so that the object outlives its table entry: its type is
    // still needed for the counter, and its destructor runs after the mutex is released.
    std::unique_ptr<GdiObject> removed;
    {
        // Taken only now because object_of above locks the same mutex, which is not recursive.
        const std::lock_guard lock(table.mutex);
        const auto found = table.objects.find(handle);
        removed = std::move(found->second);
        table.objects.erase(found);
    }
    ++deleted_counts[object_type(*removed)];
    return TRUE;
}

// Asks the DC lookup first, since DCs are not in the object table. Window, screen and printer DCs
// all answer OBJ_DC.
DWORD GetObjectType(HGDIOBJ handle)
{
    if (dc_of(static_cast<HDC>(handle)) != nullptr) {
        const DeviceContext* dc = dc_of(static_cast<HDC>(handle));
        return dc->kind == DcKind::memory     ? OBJ_MEMDC
               : dc->kind == DcKind::metafile ? OBJ_ENHMETADC
                                              : OBJ_DC;
    }
    const GdiObject* object = object_of(handle);
    return object != nullptr ? object_type(*object) : 0;
}

// Builds the public structure from the object's fields on each call, so the caller gets a
// snapshot. Regions and palettes have no structure here and end in ERROR_INVALID_PARAMETER.
int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    const GdiObject* object = object_of(handle);
    if (object == nullptr) return 0;
    // Without a buffer this answers the size needed; a buffer that is too small gets nothing
    // written and 0 back, never a partial copy.
    auto give = [&](const void* data, int needed) {
        if (buffer == nullptr) return needed;
        if (size < needed) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(buffer, data, static_cast<std::size_t>(needed));
        return needed;
    };
    switch (object->kind) {
    case GdiKind::pen: {
        const auto* pen = static_cast<const Pen*>(object);
        if (pen->extended) {
            const EXTLOGPEN extended{
                pen->style, static_cast<DWORD>(pen->width), BS_SOLID, pen->color, 0, 0, {0}};
            // Stops before the style entries: ExtCreatePen refuses pens with custom dashes, so
            // there are none to give.
            return give(&extended, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry)));
        }
        const LOGPEN logical{pen->style, {pen->width, 0}, pen->color};
        return give(&logical, sizeof logical);
    }
    case GdiKind::brush: {
        const auto* brush = static_cast<const Brush*>(object);
        // lbHatch carries either the pattern's bitmap handle or the hatch index, depending on the
        // style. CreateBrushIndirect reads it the same way.
        const LOGBRUSH logical{brush->style, brush->color,
                               brush->style == BS_PATTERN
                                   ? reinterpret_cast<ULONG_PTR>(brush->pattern)
                                   : static_cast<ULONG_PTR>(brush->hatch)};
        return give(&logical, sizeof logical);
    }
    case GdiKind::font: return give(&static_cast<const Font*>(object)->logfont, sizeof(LOGFONTW));
    case GdiKind::bitmap: {
        const auto* bitmap = static_cast<const Bitmap*>(object);
        // Rows of a 1-bit bitmap are padded to 16 bits here, and to 32 bits for a DIB section
        // further down. A width of 10 gives (25 / 16) * 2 = 2 bytes here and (41 / 32) * 4 = 4
        // there.
        const LONG row_bytes =
            bitmap->monochrome() ? ((bitmap->width + 15) / 16) * 2 : bitmap->width * 4;
        BITMAP logical{0,
                       bitmap->width,
                       bitmap->height,
                       row_bytes,
                       1,
                       static_cast<WORD>(bitmap->bits_per_pixel),
                       nullptr};
        // Only DIB sections expose their pixels; for other bitmaps bmBits stays null.
        if (bitmap->dib) {
            logical.bmBits =
                bitmap->monochrome()
                    ? const_cast<BYTE*>(bitmap->owned_bits.data())
                    : static_cast<void*>(cairo_image_surface_get_data(bitmap->surface));
            if (bitmap->monochrome()) logical.bmWidthBytes = ((bitmap->width + 31) / 32) * 4;
            // The longer structure is given only when the caller's buffer has room for it. A
            // smaller buffer, or a size query with no buffer, gets the plain BITMAP.
            if (size >= static_cast<int>(sizeof(DIBSECTION)) && buffer != nullptr) {
                DIBSECTION section{};
                section.dsBm = logical;
                // A positive biHeight means the last row comes first in memory, so a 32-bit
                // section that is not flipped reports a negative one.
                section.dsBmih = {
                    sizeof(BITMAPINFOHEADER),
                    bitmap->width,
                    bitmap->flipped || bitmap->monochrome() ? bitmap->height : -bitmap->height,
                    1,
                    static_cast<WORD>(bitmap->bits_per_pixel),
                    BI_RGB,
                    static_cast<DWORD>(logical.bmWidthBytes * bitmap->height),
                    0,
                    0,
                    0,
                    0};
                return give(&section, sizeof section);
            }
        }
        return give(&logical, sizeof logical);
    }
    case GdiKind::region:
    case GdiKind::palette: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Both pen types read the same slot, whichever kind of pen is selected.
HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return nullptr;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Answers the handle that was selected before, so that the caller can put it back, or null on
// failure with the DC unchanged. Regions are the exception, as they set the clip instead of
// filling a slot.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object_handle)
{
    DeviceContext* dc = dc_of(handle);
    GdiObject* object = dc != nullptr ? object_of(object_handle) : nullptr;
    if (dc == nullptr || object == nullptr) return nullptr;
    // Moves one selection from the old object to the new one. Lowering before raising leaves the
    // count right when the same object is selected again: 1, 0, 1. The old handle is looked up
    // first because the slot may still be null.
    auto swap = [&](auto& slot) -> HGDIOBJ {
        using Handle = std::remove_reference_t<decltype(slot)>;
        const Handle previous = slot;
        if (GdiObject* old = object_of(previous)) --old->selections;
        slot = static_cast<Handle>(object_handle);
        ++object->selections;
        return previous;
    };
    switch (object->kind) {
    case GdiKind::pen: return swap(dc->state.pen);
    case GdiKind::brush: return swap(dc->state.brush);
    case GdiKind::font: return swap(dc->state.font);
    case GdiKind::bitmap: {
        auto* bitmap = static_cast<Bitmap*>(object);
        // A bitmap can be selected only into a memory DC, and into one DC at a time; selecting it
        // again into the DC that already holds it is allowed.
        if (dc->kind != DcKind::memory ||
            (bitmap->selected_into != nullptr && bitmap->selected_into != handle)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Has to run before the swap, which overwrites the slot naming the old bitmap, and before
        // the new owner is set. If old and new are the same bitmap, clearing afterwards would
        // leave it marked as free while still selected.
        if (Bitmap* old = bitmap_of(dc->state.bitmap)) old->selected_into = nullptr;
        const HGDIOBJ previous = swap(dc->state.bitmap);
        bitmap->selected_into = handle;
        // Drawing goes to dc->surface, so the target must follow the new bitmap or later drawing
        // would land on the old one.
        target_bitmap(*dc, bitmap);
        return previous;
    }
    // The result is SelectClipRgn's region code cast to a handle, not a previous object.
    // `selections` is not raised, so this does not hold back DeleteObject on the region.
    case GdiKind::region:
        return reinterpret_cast<HGDIOBJ>(
            static_cast<LONG_PTR>(SelectClipRgn(handle, static_cast<HRGN>(object_handle))));
    case GdiKind::palette: break;
    }
    return nullptr;
}

// Makes a simple pen. User-defined and alternating styles are refused, as they belong to
// ExtCreatePen's style set.
HPEN CreatePen(int style, int width, COLORREF color)
{
    // Only the style bits count; type, end cap and join bits are dropped, unlike in ExtCreatePen,
    // which stores the whole word.
    const UINT kind = static_cast<UINT>(style) & PS_STYLE_MASK;
    if (kind == PS_USERSTYLE || kind == PS_ALTERNATE || kind > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_unique<Pen>();
    // Zero and negative widths become 1. This comes before the style is chosen, which depends on
    // the final width: PS_DASH at width 3 becomes PS_SOLID, at width 0 it stays dashed.
    pen->width = std::max(width, 1);
    // Styled lines exist only one pixel wide: wider ones are solid.
    pen->style = pen->width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT ? PS_SOLID : kind;
    pen->color = color;
    return add<HPEN>(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* logical)
{
    if (logical == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The width is a POINT of which only x is used.
    return CreatePen(static_cast<int>(logical->lopnStyle), logical->lopnWidth.x,
                     logical->lopnColor);
}

// The last parameter, the dash array, is unnamed because a non-zero `count` is refused along with
// PS_USERSTYLE.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD*)
{
    const DWORD type = style & PS_TYPE_MASK;
    const DWORD kind = style & PS_STYLE_MASK;
    // Cosmetic pens must be one pixel wide with a solid brush. Geometric ones may have any width
    // and a solid or null brush, but not PS_ALTERNATE. Hatched and pattern brushes are refused for
    // both.
    if (brush == nullptr || (type != PS_COSMETIC && type != PS_GEOMETRIC) ||
        (type == PS_COSMETIC && (width != 1 || brush->lbStyle != BS_SOLID)) ||
        (type == PS_GEOMETRIC && kind == PS_ALTERNATE) || kind == PS_USERSTYLE || count != 0 ||
        (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) || kind > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_unique<Pen>();
    // A null brush makes a pen that draws nothing, so its style word is replaced by PS_NULL.
    // Otherwise the type, cap and join bits are kept with the style.
    pen->style = brush->lbStyle == BS_NULL ? PS_NULL : style;
    pen->width = static_cast<int>(std::max<DWORD>(width, 1));
    pen->color = brush->lbColor;
    pen->extended = true;
    return add<HPEN>(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_unique<Brush>();
    brush->color = color;
    return add<HBRUSH>(std::move(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // Relies on the HS_ constants being consecutive from HS_HORIZONTAL to HS_DIAGCROSS.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_unique<Brush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color;
    return add<HBRUSH>(std::move(brush));
}

// Copies the bitmap into a surface of the brush's own, so later drawing on the bitmap, or deleting
// it, does not change the brush. `pattern` keeps the handle only as a value for GetObjectW to
// report.
HBRUSH CreatePatternBrush(HBITMAP handle)
{
    Bitmap* bitmap = bitmap_of(handle);
    if (bitmap == nullptr) return nullptr;
    // A 1-bit DIB section holds its pixels in separate memory that the caller may have written to,
    // so the surface has to be refreshed before it is copied.
    bitmap->bring_in_bits();
    auto brush = std::make_unique<Brush>();
    brush->style = BS_PATTERN;
    brush->pattern = handle;
    brush->pattern_monochrome = bitmap->monochrome();
    // The brush keeps the pixels it was made from.
    brush->pattern_surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    cairo_t* cr = cairo_create(brush->pattern_surface);
    cairo_set_source_surface(cr, bitmap->surface, 0, 0);
    // Turns a bottom-up surface the right way up. The pattern matrix maps destination to source as
    // y' = height - y: with a height of 8, the centre of row 0 at 0.5 reads from 7.5, the last
    // row.
    if (bitmap->flipped) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, bitmap->height);
        cairo_pattern_set_matrix(cairo_get_source(cr), &flip);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
    return add<HBRUSH>(std::move(brush));
}

// Passes on to the matching create call, which does its own checks. BS_NULL answers the shared
// stock brush instead of a new one; the caller may still delete it, since that has no effect on
// stock objects.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logical)
{
    if (logical == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (logical->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logical->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(logical->lbHatch), logical->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(logical->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// The colour is kept in the DC, not in the stock brush that all DCs share, so setting it on one DC
// leaves the others as they were. Answers the colour it replaces.
COLORREF SetDCBrushColor(HDC handle, COLORREF color)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->state.dc_brush_color, color);
}

COLORREF GetDCBrushColor(HDC handle)
{
    const DeviceContext* dc = dc_of(handle);
    return dc != nullptr ? dc->state.dc_brush_color : CLR_INVALID;
}

// Works like SetDCBrushColor, for the stock DC_PEN.
COLORREF SetDCPenColor(HDC handle, COLORREF color)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->state.dc_pen_color, color);
}

BOOL GdiFlush() { return TRUE; }

// A running total that deletions do not lower. Extended pens are counted under OBJ_EXTPEN, apart
// from OBJ_PEN.
long standin::gdi_objects_made(DWORD type) { return count_of(made_counts, type); }

// Counts only objects really removed from the table; refused deletions and those of stock objects
// do not show here.
long standin::gdi_objects_deleted(DWORD type) { return count_of(deleted_counts, type); }
