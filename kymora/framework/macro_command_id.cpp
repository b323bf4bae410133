/*
 * Asks a command for IMOXClassObject and returns the message id it gives, or 0 if either call
 * fails; the command itself must not be null.
 */
#include "kymora/framework/macro_command_id.h"

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

namespace kymora::framework {

ULONG macro_command_id(IUnknown* command)
{
    ComPtr<IMOXClassObject> named;
    void** out = reinterpret_cast<void**>(named.ReleaseAndGetAddressOf());
    if (FAILED(command->QueryInterface(IID_IMOXClassObject, out)) || !named) return 0;
    ULONG id = 0;
    return SUCCEEDED(named->GetMessageId(&id)) ? id : 0;
}

}  // namespace kymora::framework
