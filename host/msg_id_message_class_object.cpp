#include "host/msg_id_message_class_object.h"

#include "host/com_helpers.h"
#include "host/host_getters.h"
#include "host/macro_text_writing.h"
#include "platform/com/com_ptr.h"
#include "platform/com/query_interface.h"

namespace VSK {

namespace {

std::wstring_view View(const String& text) { return {text.CStr(), text.Length()}; }

// A text handed to the host for the length of one call.
class HostBSTR {
public:
    explicit HostBSTR(const String& text) : m_value(SysAllocString(text.CStr())) {}
    HostBSTR(const HostBSTR&) = delete;
    HostBSTR& operator=(const HostBSTR&) = delete;
    ~HostBSTR() { SysFreeString(m_value); }
    operator BSTR() const { return m_value; }

private:
    BSTR m_value;
};

IMsgIdRegistry* MessageIdRegistry()
{
    return COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get();
}

}  // namespace

MsgIdMessageClassObjectRootImpl::MsgIdMessageClassObjectRootImpl(
    const String& name, const String& category, const String& description, ULONG messageFlags,
    ULONG reserved, const String& defaultText)
    : m_name(name),
      m_category(category),
      m_description(description),
      m_messageFlags(messageFlags),
      m_reserved(reserved),
      m_defaultText(defaultText)
{
}

HRESULT MsgIdMessageClassObjectRoot::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<MsgIdMessageClassObjectRoot, IMsgIdMessageClassObject>(
            IID_IMsgIdMessageClassObject),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

ULONG MsgIdMessageClassObjectRoot::AddRef() { return InternalAddRef(); }

ULONG MsgIdMessageClassObjectRoot::Release() { return InternalRelease(); }

HRESULT MsgIdMessageClassObjectRoot::GetName(BSTR* name)
{
    MOX::ReplaceBSTR(name, m_name);
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::GetCategory(BSTR* category)
{
    MOX::ReplaceBSTR(category, m_category);
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::GetDescription(IVSKString** description)
{
    if (description == nullptr) return E_POINTER;
    *description = m_description.GetInterface();
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::GetAttributeA(VARIANT_BOOL* value)
{
    if (value == nullptr) return E_POINTER;
    *value = VARIANT_TRUE;
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::CheckArguments(const DISPPARAMS* arguments,
                                                    UINT parameters, IMessage** message)
{
    if (message == nullptr) return E_POINTER;
    *message = nullptr;
    if (arguments == nullptr || arguments->cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
    const bool taken = parameters == 0 ? arguments->cArgs <= 1 : arguments->cArgs == parameters;
    if (!taken) return DISP_E_BADPARAMCOUNT;
    if (arguments->cArgs != 0 && arguments->rgvarg == nullptr) return E_POINTER;
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::LookUpTarget(const VARIANT& argument, ULONG& viewTypeId)
{
    const String name = ConvertArgument<String>(argument);
    IMsgIdRegistry* registry = MessageIdRegistry();
    if (registry == nullptr) return E_FAIL;
    viewTypeId = 0;
    const HRESULT found = registry->GetIdByName(0, HostBSTR(name), &viewTypeId);
    // A target is never id 0, whatever a registry answers.
    if (SUCCEEDED(found) && viewTypeId == 0) return E_INVALIDARG;
    return found;
}

HRESULT MsgIdMessageClassObjectRoot::MakeMessage(ULONG id, ULONG recordFlags, ULONG viewTypeId,
                                                 bool hasTarget, const void* payload,
                                                 IMessage** message) const
{
    IMessageCreator* maker = MOX::GetMessageCreator();
    if (maker == nullptr) return E_FAIL;
    ComPtr<IMessage> made;
    const HRESULT result = maker->Create(id, m_messageFlags | recordFlags, viewTypeId,
                                         hasTarget ? 1 : 0, nullptr, payload,
                                         made.ReleaseAndGetAddressOf());
    if (FAILED(result)) return result;
    if (!made) return E_FAIL;
    *message = made.Detach();
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::ReadMessage(IMessage* message, ULONG id, ULONG descriptor,
                                                 const unsigned char*& payload)
{
    if (message == nullptr) return E_FAIL;
    ULONG messageId = 0;
    const void* data = nullptr;
    if (FAILED(message->GetId(&messageId)) || messageId != id ||
        FAILED(message->GetData(&data)) || data == nullptr)
        return E_INVALIDARG;
    ULONG messageDescriptor = 0;
    std::memcpy(&messageDescriptor, data, sizeof messageDescriptor);
    if (messageDescriptor != descriptor) return E_INVALIDARG;
    payload = static_cast<const unsigned char*>(data);
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::AppendTargetTriple(IMessage* message, std::wstring& text)
{
    ULONG flags = 0;
    if (FAILED(message->GetFlags(&flags)) || (flags & MessageFlagViewType) == 0) return S_OK;
    ComPtr<IMessageViewType> target;
    MessageViewTypeRecord record{};
    void** out = reinterpret_cast<void**>(target.ReleaseAndGetAddressOf());
    if (FAILED(message->QueryInterface(IID_IMessageViewType, out)) || !target ||
        FAILED(target->GetViewType(&record)))
        return E_INVALIDARG;
    IMsgIdRegistry* registry = MessageIdRegistry();
    if (registry == nullptr) return E_FAIL;
    String name;
    const HRESULT named = registry->GetIdName(0, record.viewTypeId, name.OutParam());
    if (FAILED(named)) return named;
    AppendParameterTriple(text, L"MOXId", L"ViewType", L"\"" + std::wstring(View(name)) + L"\"");
    return S_OK;
}

HRESULT MsgIdMessageClassObjectRoot::WriteDefaultText(IMsgTextWriter* writer, ULONG flags) const
{
    ComPtr<IVSKString> text;
    text.Attach(m_defaultText.GetInterface());
    return writer->WriteLine(text.Get(), flags);
}

HRESULT MsgIdMessageClassObjectRoot::WriteCall(const std::wstring& parameterText,
                                               IMsgTextWriter* writer, ULONG flags) const
{
    return WriteCallText(View(m_name), parameterText, writer, flags);
}

HRESULT MsgIdMessageClassObjectRoot::WriteHelp(const std::wstring& parameterHelpText,
                                               IMsgHelpSink* sink, ULONG flags) const
{
    return WriteHelpText(View(m_name), View(m_description), parameterHelpText, sink, flags);
}

}  // namespace VSK
