#include "platform/win32/printing.h"

#include <cairo-pdf.h>

#include <atomic>
#include <mutex>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf8_codec.h"

namespace win32_detail {
namespace {

constexpr int printer_dpi = 600;
constexpr SIZE a4_pixels{4961, 7016};
constexpr int SP_ERROR = -1;

struct PrintJob {
    int pages = 0;
    bool page_open = false;
};

std::mutex output_mutex;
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
    dc->device_size = a4_pixels;
    dc->dpi = printer_dpi;
    cairo_matrix_init_scale(&dc->device_matrix, 72.0 / printer_dpi, 72.0 / printer_dpi);
    DeviceContext& made = *dc;
    const HDC handle = add_dc(std::move(dc));
    select_defaults(made);
    return handle;
}

void end_printer(DeviceContext& dc)
{
    auto* job = static_cast<PrintJob*>(dc.extra);
    if (job != nullptr) {
        last_pages = job->pages;
        delete job;
        dc.extra = nullptr;
    }
    if (dc.surface != nullptr) {
        cairo_surface_finish(dc.surface);
        cairo_surface_destroy(dc.surface);
        dc.surface = nullptr;
    }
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
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), a4_pixels.cx * 72.0 / printer_dpi,
                                                    a4_pixels.cy * 72.0 / printer_dpi);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return SP_ERROR;
    }
    dc->surface = pdf;
    dc->extra = new PrintJob;
    return 1;
}

int StartPage(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    auto* job = dc != nullptr ? static_cast<PrintJob*>(dc->extra) : nullptr;
    if (job == nullptr || job->page_open) return SP_ERROR;
    job->page_open = true;
    return 1;
}

int EndPage(HDC handle)
{
    DeviceContext* dc = dc_of(handle);
    auto* job = dc != nullptr ? static_cast<PrintJob*>(dc->extra) : nullptr;
    if (job == nullptr || !job->page_open) return SP_ERROR;
    cairo_surface_show_page(dc->surface);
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

}  // namespace standin
