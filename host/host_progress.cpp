#include "host/host_progress.h"

#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

void CreateHostProgress(IUnknown** progress, const VSK::String& title, const VSK::String& text,
                        const VSK::String& caption)
{
    if (progress == nullptr) return;
    *progress = nullptr;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ULONG key = 0;
    if (registry == nullptr || !MsgIdClass<&HostProgressKeyGUID, 0>::TryGetMsgId(key)) return;
    ComPtr<IHostProgress> display;
    if (FAILED(registry->GetClassObject(key, IID_IHostProgress,
                                        reinterpret_cast<void**>(display.ReleaseAndGetAddressOf()))) ||
        !display)
        return;
    ComPtr<IVSKString> titleValue, textValue, captionValue;
    titleValue.Attach(title.GetInterface());
    textValue.Attach(text.GetInterface());
    captionValue.Attach(caption.GetInterface());
    if (FAILED(display->Initialise(1, titleValue.Get(), textValue.Get(), captionValue.Get(), 1,
                                   progress))) {
        if (*progress != nullptr) (*progress)->Release();
        *progress = nullptr;
    }
}

}  // namespace Tavrin
