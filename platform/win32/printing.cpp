#include "platform/win32/printing.h"

#include <cairo-pdf.h>

#include <atomic>
#include <cmath>
#include <string>
#include <mutex>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf8_codec.h"

namespace win32_detail {
namespace {

std::mutex output_mutex;

constexpr int SP_ERROR = -1;

// A page is drawn on a recording of its own, then played into the PDF and, when asked, into
// a PNG of the page's pixels.
struct PrintJob {
    int pages = 0;
    bool page_open = false;
    cairo_surface_t* pdf = nullptr;
    cairo_surface_t* page = nullptr;
    int dpi = 600;
    SIZE size{};
};

std::atomic<int> printer_dpi{600};

// A4 in device pixels at the printer's resolution.
SIZE a4_pixels(int dpi)
{
    return {static_cast<LONG>(std::lround(210.0 / 25.4 * dpi)),
            static_cast<LONG>(std::lround(297.0 / 25.4 * dpi))};
}

std::string& page_images_prefix()
{
    static std::string* const prefix = new std::string;
    return *prefix;
}

void write_page_image(cairo_surface_t* page, SIZE size, int dpi, int number)
{
    std::string prefix;
    {
        const std::lock_guard lock(output_mutex);
        prefix = page_images_prefix();
    }
    if (prefix.empty()) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, dpi / 72.0, dpi / 72.0);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(image, (prefix + "-" + std::to_string(number) + ".png").c_str());
    cairo_surface_destroy(image);
}

std::string& output_path()
{
    static std::string* const path = new std::string;
    return *path;
}
std::atomic<int> last_pages{0};

}  // namespace

HDC create_printer_dc(LPCWSTR)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::printer;
    const int dpi = printer_dpi.load();
    dc->device_size = a4_pixels(dpi);
    dc->dpi = dpi;
    cairo_matrix_init_scale(&dc->device_matrix, 72.0 / dpi, 72.0 / dpi);
    DeviceContext& made = *dc;
    const HDC handle = add_dc(std::move(dc));
    select_defaults(made);
    return handle;
}

void end_printer(DeviceContext& dc)
{
    auto* job = static_cast<PrintJob*>(dc.extra);
    if (job == nullptr) return;
    last_pages = job->pages;
    if (job->page != nullptr) cairo_surface_destroy(job->page);
    cairo_surface_finish(job->pdf);
    cairo_surface_destroy(job->pdf);
    delete job;
    dc.extra = nullptr;
    dc.surface = nullptr;
}

}  // namespace win32_detail

using namespace win32_detail;

int StartDocW(HDC handle, const DOCINFOW* info)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || dc->kind != DcKind::printer || info == nullptr ||
        info->cbSize != sizeof(DOCINFOW) || dc->extra != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    std::string path;
    if (info->lpszOutput != nullptr) {
        path = encode_utf8(info->lpszOutput);
    } else {
        const std::lock_guard lock(output_mutex);
        path = output_path();
    }
    if (path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    const double points_x = dc->device_size.cx * 72.0 / dc->dpi;
    const double points_y = dc->device_size.cy * 72.0 / dc->dpi;
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), points_x, points_y);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return SP_ERROR;
    }
    auto* job = new PrintJob;
    job->pdf = pdf;
    job->dpi = dc->dpi;
    job->size = dc->device_size;
    dc->surface = pdf;
    dc->extra = job;
    return 1;
}

int StartPage(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    auto* job = dc != nullptr ? static_cast<PrintJob*>(dc->extra) : nullptr;
    if (job == nullptr || job->page_open) return SP_ERROR;
    const cairo_rectangle_t extents{0, 0, job->size.cx * 72.0 / job->dpi,
                                    job->size.cy * 72.0 / job->dpi};
    job->page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    dc->surface = job->page;
    job->page_open = true;
    return 1;
}

int EndPage(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    auto* job = dc != nullptr ? static_cast<PrintJob*>(dc->extra) : nullptr;
    if (job == nullptr || !job->page_open) return SP_ERROR;
    cairo_t* cr = cairo_create(job->pdf);
    cairo_set_source_surface(cr, job->page, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_show_page(job->pdf);
    write_page_image(job->page, job->size, job->dpi, job->pages + 1);
    cairo_surface_destroy(job->page);
    job->page = nullptr;
    dc->surface = job->pdf;
    job->page_open = false;
    ++job->pages;
    return 1;
}

int EndDoc(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || dc->extra == nullptr) return SP_ERROR;
    if (static_cast<PrintJob*>(dc->extra)->page_open) EndPage(handle);
    end_printer(*dc);
    return 1;
}

int AbortDoc(HDC handle) { return EndDoc(handle); }

namespace standin {

void set_print_output(const std::string& path)
{
    const std::lock_guard lock(output_mutex);
    output_path() = path;
}

int printed_pages() { return last_pages.load(); }

void set_printer_dpi(int dpi) { printer_dpi = dpi > 0 ? dpi : 600; }

void set_print_page_images(const std::string& prefix)
{
    const std::lock_guard lock(output_mutex);
    page_images_prefix() = prefix;
}

}  // namespace standin
