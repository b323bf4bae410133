/*
 * Runs a printout through a printer DC page by page and records the finished job. Print takes the
 * output settings under the mutex, then works without it while it calls the printout, and locks
 * again to store the title and the job. The number of stored jobs decides the next job's file
 * names, so a job that fails to start leaves its number to the next one.
 */
#include "kymora/hostobjects/print_service.h"

#include <cmath>

#include "host/printout_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/win32/last_error.h"
#include "platform/win32/printing.h"

namespace kymora::hostobjects {

namespace {

// The output of job `number` (from 1) of those set: the first as set, each later one with
// "-jobN" after its stem.
std::wstring NumberedPdf(const std::wstring& pdf, std::size_t number)
{
    if (number <= 1 || pdf.empty()) return pdf;
    const std::size_t slash = pdf.find_last_of(L'/');
    const std::size_t dot = pdf.rfind(L'.');
    // A dot before the last slash belongs to a directory, not to an extension. Job 2 turns
    // /tmp/out.pdf into /tmp/out-job2.pdf, but /a.b/out into /a.b/out-job2.
    const std::size_t stemEnd = dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? pdf.size() : dot;
    return pdf.substr(0, stemEnd) + L"-job" + std::to_wstring(number) + pdf.substr(stemEnd);
}

std::string NumberedPrefix(const std::string& prefix, std::size_t number)
{
    return number <= 1 || prefix.empty() ? prefix : prefix + "-job" + std::to_string(number);
}

HRESULT LastPrinterError()
{
    const DWORD error = GetLastError();
    // HRESULT_FROM_WIN32(0) is S_OK, so a failure that left no error code needs E_FAIL to remain a
    // failure.
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

void PrintService::set_output(const std::wstring& pdf, const std::string& pngPrefix, int dpi)
{
    const std::lock_guard lock(mutex_);
    pdf_ = pdf;
    pngPrefix_ = pngPrefix;
    dpi_ = dpi;
    // Emptying the list also restarts the numbering, so the next job gets the names exactly as
    // set.
    jobs_.clear();
}

std::vector<PrintedJob> PrintService::jobs() const
{
    const std::lock_guard lock(mutex_);
    return jobs_;
}

std::wstring PrintService::last_title() const
{
    const std::lock_guard lock(mutex_);
    return lastTitle_;
}

HRESULT PrintService::Print(IMOXPrintout* printout, LONG)
{
    if (printout == nullptr) return E_INVALIDARG;
    PrintedJob job;
    {
        const std::lock_guard lock(mutex_);
        job.pdf = NumberedPdf(pdf_, jobs_.size() + 1);
        job.pngPrefix = NumberedPrefix(pngPrefix_, jobs_.size() + 1);
        standin::set_printer_dpi(dpi_);
        standin::set_print_page_images(job.pngPrefix);
    }
    const std::wstring& pdf = job.pdf;
    BSTR title = nullptr;
    printout->GetTitle(&title);
    const std::wstring titleText = title != nullptr ? title : L"";
    SysFreeString(title);
    {
        const std::lock_guard lock(mutex_);
        lastTitle_ = titleText;
    }

    const HDC printer = CreateDCW(L"WINSPOOL", L"Kymora printer", nullptr, nullptr);
    if (printer == nullptr) return LastPrinterError();
    // At 600 dpi this is 600 * 10 / 25.4 = 236.2, rounded to 236 dots. The horizontal resolution
    // serves for all four sides.
    const int margin =
        static_cast<int>(std::lround(GetDeviceCaps(printer, LOGPIXELSX) * MarginMillimetres / 25.4));
    const RECT page{margin, margin, GetDeviceCaps(printer, HORZRES) - margin,
                    GetDeviceCaps(printer, VERTRES) - margin};
    printout->BeginPrinting(&page, printer, nullptr);
    LONG count = 0;
    printout->GetPageCount(&count);

    const DOCINFOW document{sizeof(DOCINFOW), titleText.c_str(),
                            pdf.empty() ? nullptr : pdf.c_str(), nullptr, 0};
    if (StartDocW(printer, &document) <= 0) {
        // Read before DeleteDC, which could replace the last error.
        const HRESULT failed = LastPrinterError();
        DeleteDC(printer);
        return failed;
    }
    // Page selection is optional: without this interface pages stays null and every page is
    // printed.
    IMOXPrintoutEx* pages = nullptr;
    printout->QueryInterface(IID_IMOXPrintoutEx, reinterpret_cast<void**>(&pages));
    for (LONG number = 0; printout->HasPage(number) == S_OK; ++number) {
        if (pages != nullptr && pages->IsPageSelected(number) != S_OK) continue;
        StartPage(printer);
        printout->PrintPage(number, &page);
        EndPage(printer);
    }
    if (pages != nullptr) pages->Release();
    EndDoc(printer);
    DeleteDC(printer);
    job.title = titleText;
    job.pages = standin::printed_pages();
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    return S_OK;
}

PrintService& print_service()
{
    // Never deleted, so the service remains usable by code that runs during static destruction.
    static PrintService* const service = new PrintService;
    return *service;
}

}  // namespace kymora::hostobjects
