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

bool IsApplicationVisible()
{
    // Kept without a reference, as the host keeps its services for the process.
    static IMOXOptions* options = nullptr;
    if (options == nullptr) {
        if (const ComPtr<IMOXApplication> application = Application()) {
            IMOXOptions* fetched = nullptr;
            if (SUCCEEDED(application->GetOptions(&fetched)) && fetched != nullptr) {
                options = fetched;
                fetched->Release();
            }
        }
    }
    if (options == nullptr) return true;
    VARIANT_BOOL visible = VARIANT_TRUE;
    if (FAILED(options->GetBoolOption(L"vsk\\application\\visible", &visible))) return true;
    return visible != VARIANT_FALSE;
}

bool IsChineseOrJapanese(WORD language)
{
    const WORD primary = language & 0x3FF;
    return primary == 0x04 || primary == 0x11;
}

}  // namespace VSK
