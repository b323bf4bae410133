/*
 * Records what a command handler reports about an item, for the caller to read afterwards.
 * QueryInterface adds no reference, as the object's lifetime is its scope.
 */
#include "app/command_enabler.h"

#include "kymora/calc/calc_registry.h"

namespace app {

HRESULT CommandEnabler::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IMOXCommandEnabler ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CommandEnabler::SetText(IVSKString* text)
{
    text_ = kymora::calc::string_text(text);
    return S_OK;
}

HRESULT CommandEnabler::Enable(WORD enable)
{
    enabled_ = enable != 0;
    return S_OK;
}

HRESULT CommandEnabler::SetFlags(ULONG bits, ULONG mask)
{
    // Clears the masked bits, then sets the given ones: flags 6 with mask 3 and bits 1 become 4 |
    // 1 = 5.
    flags_ = (flags_ & ~mask) | bits;
    return S_OK;
}

HRESULT CommandEnabler::GetCommandId(ULONG* id)
{
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
}

}  // namespace app
