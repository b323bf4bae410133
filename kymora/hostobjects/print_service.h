#pragma once

// The host's print service: a printout's pages printed on an A4 printer DC into a PDF, and
// each page also into a PNG when asked. The page leaves a margin of 10 mm on every side.

#include <mutex>
#include <string>
#include <vector>

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"

namespace kymora::hostobjects {

// A job printed: its title, where its PDF and page pictures went and how many pages it has.
struct PrintedJob {
    std::wstring title;
    std::wstring pdf;
    std::string pngPrefix;
    int pages = 0;
};

class KYMORA_HOSTOBJECTS_API PrintService final
    : public ProcessObject<IMOXPrintService, IID_IMOXPrintService> {
public:
    static constexpr double MarginMillimetres = 10.0;

    // E_INVALIDARG for no printout; the printer's last error when the document cannot be
    // started (no output set); else S_OK after the printout's selected pages.
    HRESULT Print(IMOXPrintout* printout, LONG flags) override;
    HRESULT Reserved4() override { return E_NOTIMPL; }
    // There is no screen to preview on.
    HRESULT Preview(IMOXPrintout*) override { return E_NOTIMPL; }

    // Where the next jobs go: a PDF file, PNGs named PREFIX-N.png (none for an empty prefix),
    // at the printer's resolution in dpi. A second job and later ones go beside them, the
    // job's number after "-job": FILE-job2.pdf, PREFIX-job2-N.png.
    void set_output(const std::wstring& pdf, const std::string& pngPrefix, int dpi);
    // The title of the last job printed.
    std::wstring last_title() const;
    // The jobs printed since the output was set.
    std::vector<PrintedJob> jobs() const;

private:
    mutable std::mutex mutex_;
    std::wstring pdf_;
    std::string pngPrefix_;
    int dpi_ = 600;
    std::wstring lastTitle_;
    std::vector<PrintedJob> jobs_;
};

KYMORA_HOSTOBJECTS_API PrintService& print_service();

}  // namespace kymora::hostobjects
