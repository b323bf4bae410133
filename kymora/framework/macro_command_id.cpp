#include "kymora/framework/macro_command_id.h"

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

namespace kymora::framework {

ULONG macro_command_id(IUnknown* command)
{
    ComPtr<IMOXClassObject> named;
    ULONG id = 0;
    if (SUCCEEDED(command->QueryInterface(IID_IMOXClassObject,
                                          reinterpret_cast<void**>(named.ReleaseAndGetAddressOf()))) &&
        named && FAILED(named->GetMessageId(&id)))
        id = 0;
    return id;
}

}  // namespace kymora::framework
