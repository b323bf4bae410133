#include "foundation/application_queries.h"

#include "foundation/host_seams.h"
#include "host/framework_interfaces.h"
#include "platform/com/com_ptr.h"

namespace VSK {
namespace {

ComPtr<IMOXApplication> Application()
{
    ComPtr<IMOXApplication> application;
    if (IUnknown* host = HostSeams::GetApplicationObject())
        host->QueryInterface(IID_IMOXApplication,
                             reinterpret_cast<void**>(application.ReleaseAndGetAddressOf()));
    return application;
}

}  // namespace

HWND ApplicationMainWindow()
{
    HWND window = nullptr;
    if (const ComPtr<IMOXApplication> application = Application())
        if (FAILED(application->GetMainWindow(&window))) window = nullptr;
    return window;
}

WORD ApplicationLanguage()
{
    WORD language = 0;
    if (const ComPtr<IMOXApplication> application = Application())
        if (FAILED(application->GetLanguage(&language))) language = 0;
    return language;
}

bool IsChineseOrJapanese(WORD language)
{
    const WORD primary = language & 0x3FF;
    return primary == 0x04 || primary == 0x11;
}

}  // namespace VSK
