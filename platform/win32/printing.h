#pragma once

// The printer: one A4 page format, at 600 dpi (4961 × 7016 device pixels) unless a test or
// the program sets another resolution, printed into a PDF file: the document's output name,
// else the path a test set; each page may also be written as a PNG.

#include <string>

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

// A positive job number; SP_ERROR (-1) when the PDF cannot be made.
PLATFORM_API int StartDocW(HDC dc, const DOCINFOW* info);
PLATFORM_API int StartPage(HDC dc);
PLATFORM_API int EndPage(HDC dc);
PLATFORM_API int EndDoc(HDC dc);
PLATFORM_API int AbortDoc(HDC dc);

namespace standin {

// Where documents without an output name are printed (UTF-8 path).
STANDIN_API void set_print_output(const std::string& path);
// The pages of the last document ended.
STANDIN_API int printed_pages();
// The resolution of printer DCs made from now on (600 when not positive).
STANDIN_API void set_printer_dpi(int dpi);
// Each page printed from now on is also written to PREFIX-N.png (N from 1 in each document);
// an empty prefix writes none.
STANDIN_API void set_print_page_images(const std::string& prefix);

}  // namespace standin
