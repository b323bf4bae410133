/*
 * Does the view class work that doesn't depend on the window type, so the class template can share
 * it. Initialisation runs the partner first, then has the view class build its commands, which
 * calls back here for the binding.
 */
#include "host/view_class.h"

namespace MOX {

void InitialiseViewClass(IDocViewClass* viewClass)
{
    ComPtr<IViewClassPartner> partner;
    if (SUCCEEDED(viewClass->QueryInterface(
            IID_IViewClassPartner, reinterpret_cast<void**>(partner.ReleaseAndGetAddressOf()))) &&
        partner)
        partner->Initialise();
    ComPtr<IMOXCommandHandler> handler;
    if (SUCCEEDED(viewClass->QueryInterface(
            IID_IMOXCommandHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))) &&
        handler)
        viewClass->BuildCommands(handler.Get());
}

ComPtr<IUnknown> CreateViewCommandBinding(ULONG viewTypeId, IMOXCommandHandler* handler)
{
    ComPtr<IUnknown> binding;
    IMsgIdRegistry* ids = COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get();
    IMOXKeyBindingService* bindings = GetKeyBindingService();
    if (ids == nullptr || bindings == nullptr) return binding;
    GUID messageClass{};
    // The high word of the id picks the message class: 0x00120003 looks up 0x0012.
    if (ids->GetClassGuid(static_cast<WORD>(viewTypeId >> 16), &messageClass) != S_OK)
        return binding;
    IUnknown* made = nullptr;
    const HRESULT result = bindings->CreateBinding(&messageClass, handler, &made);
    // Attached before the result is checked, so an object that came with another code, even
    // S_FALSE, is released by the reset below.
    binding.Attach(made);
    if (result != S_OK) binding = nullptr;
    return binding;
}

HRESULT GetViewRequiredInterfaces(IEnumInterface** interfaces)
{
    static constexpr const IID* required[] = {&IID_IMOXWindowService, &IID_ITavrinDocInterface};
    return VSKCOM::IterEnum::Create(required, 2, interfaces);
}

}  // namespace MOX
