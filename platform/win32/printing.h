#pragma once

// The printer: one A4 page format at 600 dpi (4961 × 7016 device pixels), printed into a PDF
// file: the document's output name, else the path a test set.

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

}  // namespace standin
