#pragma once

// The view class of module window class V: names and ids from ViewClassTraits<V>, a doc view
// MOXOwlDocView<V> for each open view, and V's command builder for the binding the host makes.

#include "foundation/wide_string.h"
#include "host/doc_window_view.h"
#include "host/host_getters.h"
#include "host/iter_enum.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/module_object.h"
#include "host/view_class_base.h"
#include "host/view_class_traits.h"
#include "platform/com/com_ptr.h"

namespace MOX {

// Asks the partner (through the class's QueryInterface) to initialise, then builds the
// commands for the class's command handler when there is one.
void InitialiseViewClass(IDocViewClass* viewClass);
// The command binding of the message class of `viewTypeId` for `handler`; null without one.
ComPtr<IUnknown> CreateViewCommandBinding(ULONG viewTypeId, IMOXCommandHandler* handler);
// The interfaces every module view requires of its host object.
HRESULT GetViewRequiredInterfaces(IEnumInterface** interfaces);

}  // namespace MOX

template <class V>
class MOXOwlDocViewClass final : public OwlDocViewClassBase {
public:
    using Traits = ViewClassTraits<V>;

    explicit MOXOwlDocViewClass(OWL::TModule* module)
        : OwlDocViewClassBase(TypeName(), &ModuleViewGUID, 1, Traits::DisplayName),
          m_module(module)
    {
    }

    HRESULT GetMessageId(ULONG* id) override
    {
        if (id == nullptr) return E_POINTER;
        MsgIdClass<&TavrinDocumentGUID, Traits::ViewTypeIndex>::GetMsgId(id);
        return S_OK;
    }
    HRESULT GetResourceModule(HINSTANCE* module) override
    {
        if (module == nullptr) return E_POINTER;
        *module = m_module != nullptr ? m_module->GetInstance() : nullptr;
        return S_OK;
    }
    HRESULT Initialise() override
    {
        MOX::InitialiseViewClass(this);
        return S_OK;
    }
    HRESULT CreateView(IUnknown*, IUnknown* host, IDocView2** view) override
    {
        if (view == nullptr) return E_POINTER;
        *view = MOXOwlDocView<V>::Create(this, host, m_module);
        return S_OK;
    }
    HRESULT GetRequiredInterfaces(IEnumInterface** interfaces) override
    {
        return MOX::GetViewRequiredInterfaces(interfaces);
    }
    HRESULT BuildCommands(IMOXCommandHandler* handler) override
    {
        ULONG viewTypeId = 0;
        GetMessageId(&viewTypeId);
        m_binding = MOX::CreateViewCommandBinding(viewTypeId, handler);
        if constexpr (Traits::BuildsCommands)
            if (m_binding) V::BuildCommands(m_binding.Get());
        return S_OK;
    }

    IUnknown* Binding() const { return m_binding.Get(); }

private:
    // Loaded once per view class.
    static const VSK::String& TypeName()
    {
        static const VSK::String name =
            VSK::String::ConstructFromResource(Tavrin::ModuleInstanceHandle(), Traits::NameId,
                                               true);
        return name;
    }

    OWL::TModule* m_module;
    ComPtr<IUnknown> m_binding;
};
