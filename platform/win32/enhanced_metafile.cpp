#include "platform/win32/enhanced_metafile.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"

struct HENHMETAFILE__ {
    cairo_surface_t* recording = nullptr;
    RECT frame_pixels{};  // the frame on the reference device
    RECT frame{};         // 0.01 mm
    RECT bounds{};
    int dpi = 96;
};

using namespace win32_detail;

namespace {

struct Recording {
    bool framed = false;
    RECT frame_pixels{};
    RECT frame{};
};

std::mutex table_mutex;
std::set<HENHMETAFILE>& metafiles()
{
    static auto* const all = new std::set<HENHMETAFILE>;
    return *all;
}

HENHMETAFILE__* metafile_of(HENHMETAFILE handle)
{
    const std::lock_guard lock(table_mutex);
    if (metafiles().count(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return handle;
}

HENHMETAFILE keep(std::unique_ptr<HENHMETAFILE__> metafile)
{
    const std::lock_guard lock(table_mutex);
    HENHMETAFILE handle = metafile.release();
    metafiles().insert(handle);
    return handle;
}

LONG to_pixels(LONG hundredths, int dpi)
{
    return static_cast<LONG>(std::lround(hundredths * dpi / 2540.0));
}
LONG to_hundredths(LONG pixels, int dpi)
{
    return static_cast<LONG>(std::lround(pixels * 2540.0 / dpi));
}

}  // namespace

HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR)
{
    if (file != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    int dpi = static_cast<int>(standin::monitor_dpi());
    if (reference != nullptr) {
        const DeviceContext* other = dc_of(reference);
        if (other == nullptr) return nullptr;
        dpi = other->dpi;
    }
    auto recording = std::make_unique<Recording>();
    cairo_rectangle_t extents{};
    if (frame != nullptr) {
        recording->framed = true;
        recording->frame = *frame;
        recording->frame_pixels = {to_pixels(frame->left, dpi), to_pixels(frame->top, dpi),
                                   to_pixels(frame->right, dpi), to_pixels(frame->bottom, dpi)};
        const RECT& p = recording->frame_pixels;
        extents = {static_cast<double>(p.left), static_cast<double>(p.top),
                   static_cast<double>(p.right - p.left), static_cast<double>(p.bottom - p.top)};
    }
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::metafile;
    dc->dpi = dpi;
    dc->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA,
                                                 frame != nullptr ? &extents : nullptr);
    dc->device_size = frame != nullptr
                          ? SIZE{recording->frame_pixels.right - recording->frame_pixels.left,
                                 recording->frame_pixels.bottom - recording->frame_pixels.top}
                          : SIZE{standin::screen_width, standin::screen_height};
    dc->extra = recording.release();
    DeviceContext& made = *dc;
    const HDC handle = add_dc(std::move(dc));
    select_defaults(made);
    return handle;
}

HENHMETAFILE CloseEnhMetaFile(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || dc->kind != DcKind::metafile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::unique_ptr<Recording> recording(static_cast<Recording*>(dc->extra));
    dc->extra = nullptr;
    auto metafile = std::make_unique<HENHMETAFILE__>();
    metafile->recording = cairo_surface_reference(dc->surface);
    metafile->dpi = dc->dpi;
    double x = 0, y = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(dc->surface, &x, &y, &width, &height);
    metafile->bounds = {static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y)),
                        static_cast<LONG>(std::ceil(x + width)),
                        static_cast<LONG>(std::ceil(y + height))};
    if (recording->framed) {
        metafile->frame = recording->frame;
        metafile->frame_pixels = recording->frame_pixels;
    } else {
        metafile->frame_pixels = metafile->bounds;
        const RECT& b = metafile->bounds;
        metafile->frame = {to_hundredths(b.left, dc->dpi), to_hundredths(b.top, dc->dpi),
                           to_hundredths(b.right, dc->dpi), to_hundredths(b.bottom, dc->dpi)};
    }
    remove_dc(handle);
    return keep(std::move(metafile));
}

BOOL PlayEnhMetaFile(HDC handle, HENHMETAFILE metafile_handle, const RECT* rect)
{
    DeviceContext* dc = dc_of(handle);
    const HENHMETAFILE__* metafile = metafile_of(metafile_handle);
    if (dc == nullptr || metafile == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT target = rect_to_device(*dc, *rect);
    const RECT& frame = metafile->frame_pixels;
    const double frame_width = frame.right - frame.left;
    const double frame_height = frame.bottom - frame.top;
    if (frame_width <= 0 || frame_height <= 0) return TRUE;
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                    target.bottom - target.top);
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    cairo_scale(cr, (target.right - target.left) / frame_width,
                (target.bottom - target.top) / frame_height);
    cairo_translate(cr, -frame.left, -frame.top);
    cairo_set_source_surface(cr, metafile->recording, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle)
{
    HENHMETAFILE__* metafile = metafile_of(handle);
    if (metafile == nullptr) return FALSE;
    {
        const std::lock_guard lock(table_mutex);
        metafiles().erase(handle);
    }
    cairo_surface_destroy(metafile->recording);
    delete metafile;
    return TRUE;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE handle, LPCWSTR file)
{
    const HENHMETAFILE__* metafile = metafile_of(handle);
    if (metafile == nullptr) return nullptr;
    if (file != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto copy = std::make_unique<HENHMETAFILE__>(*metafile);
    cairo_surface_reference(copy->recording);
    return keep(std::move(copy));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, ENHMETAHEADER* header)
{
    const HENHMETAFILE__* metafile = metafile_of(handle);
    if (metafile == nullptr) return 0;
    if (header == nullptr) return sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *header = {};
    header->iType = EMR_HEADER;
    header->nSize = sizeof(ENHMETAHEADER);
    header->rclBounds = metafile->bounds;
    header->rclFrame = metafile->frame;
    header->dSignature = ENHMETA_SIGNATURE;
    header->nVersion = 0x10000;
    header->szlDevice = {standin::screen_width, standin::screen_height};
    header->szlMillimeters = {
        static_cast<LONG>(std::lround(standin::screen_width * 25.4 / metafile->dpi)),
        static_cast<LONG>(std::lround(standin::screen_height * 25.4 / metafile->dpi))};
    return sizeof(ENHMETAHEADER);
}
