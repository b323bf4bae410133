#pragma once

// The objects behind GDI handles and the state of a device context. Objects are validated by
// the table before any use, so a stale or foreign handle fails instead of being followed.

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/gdi.h"

namespace win32_detail {

enum class GdiKind { pen, brush, font, bitmap, region, palette };

struct GdiObject {
    explicit GdiObject(GdiKind made) : kind(made) {}
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock = false;
    int selections = 0;  // how many DCs have it selected
};

struct Pen : GdiObject {
    Pen() : GdiObject(GdiKind::pen) {}
    UINT style = PS_SOLID;  // the whole style word
    int width = 1;
    COLORREF color = 0;
    bool extended = false;
    bool dc_pen = false;
};

struct Brush : GdiObject {
    Brush() : GdiObject(GdiKind::brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    HBITMAP pattern = nullptr;  // a private copy of the bitmap's pixels lives in `pattern_surface`
    cairo_surface_t* pattern_surface = nullptr;
    bool pattern_monochrome = false;
    bool dc_brush = false;
    ~Brush() override;
};

struct Font : GdiObject {
    Font() : GdiObject(GdiKind::font) {}
    LOGFONTW logfont{};
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(GdiKind::bitmap) {}
    ~Bitmap() override;
    int width = 0;
    int height = 0;
    int bits_per_pixel = 32;
    // The pixels, top row first. A bottom-up 32-bit DIB shares its memory with the surface
    // upside down (`flipped`); a 1-bit DIB keeps its own bits, brought in before and written
    // back after each use.
    cairo_surface_t* surface = nullptr;
    bool flipped = false;
    bool dib = false;
    std::vector<BYTE> owned_bits;  // 32-bit DIB memory, or packed 1-bit bits
    RGBQUAD colors[2]{{0, 0, 0, 0}, {255, 255, 255, 0}};
    bool bits_bottom_up = false;  // 1-bit DIB bits, last row first
    int flipped_bits_row(int y) const { return bits_bottom_up ? height - 1 - y : y; }
    HDC selected_into = nullptr;

    bool monochrome() const { return bits_per_pixel == 1; }
    // 1-bit DIB sections: the caller's bits into the surface, and back.
    void bring_in_bits();
    void write_back_bits();
};

struct Region : GdiObject {
    Region() : GdiObject(GdiKind::region), region(cairo_region_create()) {}
    ~Region() override { cairo_region_destroy(region); }
    cairo_region_t* region;
};

// Null (with ERROR_INVALID_HANDLE) for a handle that is not a live object of that kind.
GdiObject* object_of(HGDIOBJ handle);
Pen* pen_of(HGDIOBJ handle);
Brush* brush_of(HGDIOBJ handle);
Font* font_of(HGDIOBJ handle);
// Gives the stock fonts made so far their heights at the screen's resolution, after it changed.
void scale_stock_fonts();
Bitmap* bitmap_of(HGDIOBJ handle);
Region* region_of(HGDIOBJ handle);
// Adds a new object to the table and answers its handle.
HGDIOBJ add_object(std::unique_ptr<GdiObject> object);
template <class H>
H add(std::unique_ptr<GdiObject> object)
{
    return static_cast<H>(add_object(std::move(object)));
}

// A rectangle with elliptic corners of radii rx and ry (a plain one when either is 0).
void rounded_rectangle_path(cairo_t* cr, double left, double top, double right, double bottom,
                            double rx, double ry);

// A region's rectangles from a filled cairo path, sampled at pixel centres.
cairo_region_t* region_from_path(const std::function<void(cairo_t*)>& path, const RECT& bounds,
                                 int fill_mode);

enum class DcKind { window, screen, memory, printer, metafile };

struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT text_align = TA_TOP | TA_LEFT;
    POINT position{0, 0};
    int map_mode = MM_TEXT;
    POINT window_origin{0, 0};
    POINT viewport_origin{0, 0};
    SIZE window_extent{1, 1};
    SIZE viewport_extent{1, 1};
    int stretch_mode = BLACKONWHITE;
    int fill_mode = ALTERNATE;
    POINT brush_origin{0, 0};
    COLORREF dc_brush_color = 0xFFFFFF;
    COLORREF dc_pen_color = 0;
    cairo_region_t* clip = nullptr;  // device coordinates; null: none

    DcState() = default;
    DcState(const DcState& other);
    DcState& operator=(const DcState& other);
    ~DcState();
};

struct DeviceContext {
    HDC handle = nullptr;
    DcKind kind = DcKind::memory;
    HWND window = nullptr;
    bool whole_window = false;  // GetWindowDC
    // Where the DC's device pixels land: the surface, the device origin on it and the
    // device-to-surface matrix beyond that (a flip, or points for PDF).
    cairo_surface_t* surface = nullptr;
    POINT origin{0, 0};
    cairo_matrix_t device_matrix{1, 0, 0, 1, 0, 0};
    // What the device may touch, in device coordinates: the window's visible part (null: the
    // whole surface).
    cairo_region_t* visible = nullptr;
    SIZE device_size{0, 0};
    int dpi = 96;
    // A memory DC's: that of the device it was made compatible with (a printer's, or a display).
    int technology = DT_RASDISPLAY;
    int bits_per_pixel = 32;
    bool monochrome = false;
    DcState state;
    std::vector<DcState> saved;
    // Printer and metafile DCs.
    void* extra = nullptr;

    ~DeviceContext();
};

// Null with ERROR_INVALID_HANDLE for a handle that is not a live DC.
DeviceContext* dc_of(HDC handle);
HDC add_dc(std::unique_ptr<DeviceContext> dc);
void remove_dc(HDC handle);
// Selects the stock objects and the default bitmap of a memory DC.
void select_defaults(DeviceContext& dc);
// A memory DC's target follows its selected bitmap.
void target_bitmap(DeviceContext& dc, Bitmap* bitmap);

// Logical to device coordinates.
POINT to_device(const DeviceContext& dc, POINT logical);
double device_scale_x(const DeviceContext& dc);
double device_scale_y(const DeviceContext& dc);
RECT rect_to_device(const DeviceContext& dc, const RECT& logical);
POINT to_logical(const DeviceContext& dc, POINT device);

// A cairo context on the DC's surface: device coordinates, clipped to what the DC may touch
// (and to `extra_clip` when given), without antialiasing. Bitmap DCs write their bits back
// when it ends.
class Painter {
public:
    explicit Painter(DeviceContext& dc, const cairo_region_t* extra_clip = nullptr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    cairo_t* cr() const { return m_cr; }
    // Nothing can be drawn (empty clip).
    bool empty() const { return m_empty; }
    void set_color(COLORREF color);
    // The colour as the device shows it: black or white on a monochrome bitmap.
    COLORREF device_color(COLORREF color) const;

private:
    DeviceContext& m_dc;
    cairo_t* m_cr;
    bool m_empty = false;
};

// The effective clip of a DC in device coordinates (visible ∩ clip region); null means the
// whole device. The caller destroys it.
cairo_region_t* effective_clip(const DeviceContext& dc);

// What a ROP2 drawing in `color` does to the pixels it covers: nothing, puts `color` there,
// or blends `color` with what is there.
struct Rop2Ink {
    enum Blend { none, replace, difference, multiply, screen };
    Blend blend;
    COLORREF color;
};
Rop2Ink rop2_ink(int rop2, COLORREF color);
// Sets `cr`'s source and operator for a ROP2 drawing in `color`; false for R2_NOP.
bool set_rop2_source(Painter& painter, int rop2, COLORREF color);
// Sets `cr`'s source to the brush (solid, hatched or pattern) at the DC's brush origin; false
// for a null brush.
bool set_brush_source(Painter& painter, const DeviceContext& dc, HBRUSH brush);
// A new surface of the format (32 bits a pixel) whose pixels are the source's mapped one by one.
cairo_surface_t* map_pixels(cairo_surface_t* source, cairo_format_t format,
                            const std::function<uint32_t(uint32_t)>& map);
// A black-and-white surface in two colours: black pixels `text`, the others `background`.
cairo_surface_t* monochrome_in_colors(cairo_surface_t* surface, COLORREF text, COLORREF background);
// The colour a COLORREF means on this DC (a PALETTEINDEX or DC colour resolved).
COLORREF solid_color(COLORREF color);
// The colour as the DC's device shows it: black or white on a monochrome bitmap.
COLORREF device_color(const DeviceContext& dc, COLORREF color);
// Fills device-pixel rectangles with the current source.
void fill_rect(cairo_t* cr, const RECT& rect);
// A cosmetic line from `from` to `to` (device pixels), leaving out `to`, in the pen's style.
void draw_cosmetic_line(Painter& painter, const DeviceContext& dc, const Pen& pen, POINT from,
                        POINT to, int& pattern_position);
// The pen of the DC (the DC pen resolved); null pen answers null.
const Pen* current_pen(const DeviceContext& dc, Pen& dc_pen_holder);

// A pattern of the source rectangle (source device pixels) laid over the destination
// rectangle (destination device pixels), stretched as the destination's mode says; `surface`
// holds what the pattern reads (released by the caller, after the pattern).
cairo_pattern_t* make_source_pattern(DeviceContext& source, const RECT& from,
                                     const DeviceContext& destination, const RECT& to,
                                     cairo_surface_t*& surface);

// The printer's DC, and the end of its document when it goes (printing.cpp).
HDC create_printer_dc(LPCWSTR device);
void end_printer(DeviceContext& dc);

}  // namespace win32_detail
