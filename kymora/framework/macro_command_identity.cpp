/*
 * Copies a command's id and name into a value that stays valid after the command is released; the
 * command must not be null.
 */
#include "kymora/framework/macro_command_identity.h"

#include "host/macro_command_interfaces.h"
#include "platform/com/com_ptr.h"

namespace kymora::framework {

MacroCommandIdentity macro_command_identity(IUnknown* command)
{
    ComPtr<IMsgIdMessageClassObject> named;
    void** out = reinterpret_cast<void**>(named.ReleaseAndGetAddressOf());
    if (FAILED(command->QueryInterface(IID_IMsgIdMessageClassObject, out)) || !named) return {};
    MacroCommandIdentity identity;
    // A failed call may have written something, so the id is reset.
    if (FAILED(named->GetMsgId(&identity.id))) identity.id = 0;
    BSTR name = nullptr;
    named->GetName(&name);
    // Taking the length from the BSTR keeps embedded null characters.
    if (name != nullptr) identity.name.assign(name, SysStringLen(name));
    SysFreeString(name);
    return identity;
}

}  // namespace kymora::framework
