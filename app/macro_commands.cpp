/*
 * Finds the module's macro commands by name, builds a message from a macro call's text and hands
 * it to the document. send_call walks the whole path: the text is parsed, the name is looked up in
 * a list fetched afresh from the framework, the command makes the message and deliver_to_document
 * passes it on. A refusal that comes with a reason travels as MessageRefused, which send_call
 * rewords so that it quotes the call.
 */
#include "app/macro_commands.h"

#include "app/framework_service.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "kymora/hresult_text.h"
#include "kymora/calc/name_compare.h"
#include "kymora/macro/macro_call.h"
#include "kymora/framework/message_class_list.h"
#include "platform/com/error_info.h"

#include <stdexcept>

namespace app {

std::vector<ComPtr<IMsgIdMessageClassObject>> macro_commands()
{
    const ComPtr<IMessageClassList> list = framework_service<IMessageClassList>(IID_IMessageClassList);
    ULONG count = 0;
    list->GetCount(&count);
    std::vector<ComPtr<IMsgIdMessageClassObject>> commands;
    for (ULONG i = 0; i < count; ++i) {
        ComPtr<IMsgIdMessageClassObject> command;
        // A class that does not answer for the command interface is left out, so an index into the
        // result need not be its index in the host's list.
        if (SUCCEEDED(list->GetClassObject(i, IID_IMsgIdMessageClassObject,
                                           reinterpret_cast<void**>(command.ReleaseAndGetAddressOf()))) &&
            command)
            commands.push_back(std::move(command));
    }
    return commands;
}

std::wstring command_name(IMsgIdMessageClassObject* command)
{
    BSTR name = nullptr;
    command->GetName(&name);
    // SysStringLen gives the length, so a null character inside the name does not cut it short; a
    // null BSTR becomes an empty name, and SysFreeString accepts null.
    std::wstring text = name != nullptr ? std::wstring(name, SysStringLen(name)) : std::wstring();
    SysFreeString(name);
    return text;
}

ComPtr<IMsgIdMessageClassObject> find_macro_command(const std::wstring& name)
{
    for (ComPtr<IMsgIdMessageClassObject>& command : macro_commands())
        if (kymora::calc::names_equal(command_name(command.Get()), name)) return command;
    return nullptr;
}

HRESULT deliver_to_document(ICustomDocument2* document, IMessage* message)
{
    ComPtr<IMessageHandler> handler;
    document->QueryInterface(IID_IMessageHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()));
    // An error object from before would read as this message's refusal.
    SetErrorInfo(0, nullptr);
    const HRESULT delivered =
        framework_service<IMessageDispatcher>(IID_IMessageDispatcher)->Deliver(message, handler.Get());
    if (FAILED(delivered))
        throw std::runtime_error("the message could not be delivered: " + kymora::hresult_text(delivered));
    // A success code other than S_OK, such as S_FALSE, is thrown only when an error object
    // explains it; otherwise the code itself goes back to the caller.
    if (delivered != S_OK)
        if (const std::string why = error_object_text(IID_IMessageHandler); !why.empty()) throw MessageRefused(why);
    return delivered;
}

void send_call(ICustomDocument2* document, const std::wstring& text)
{
    kymora::macro::MacroCall call = kymora::macro::read_macro_call(text);
    const ComPtr<IMsgIdMessageClassObject> command = find_macro_command(call.name);
    if (!command)
        throw std::runtime_error("the module offers no macro command " + utf8(call.name));
    ComPtr<IMessage> message;
    const HRESULT made = command->CreateMessage(call.arguments.block(), message.ReleaseAndGetAddressOf());
    if (FAILED(made) || !message)
        throw std::runtime_error(utf8(text) + ": the module refused the call: " + kymora::hresult_text(made));
    try {
        // This error is not a MessageRefused, so the handler below lets it pass unchanged, as it
        // does the error of a failed delivery.
        if (deliver_to_document(document, message.Get()) != S_OK)
            throw std::runtime_error(utf8(text) + ": the document did not take it");
    } catch (const MessageRefused& refused) {
        throw std::runtime_error(utf8(text) + ": the document refused it: " + refused.what());
    }
}

}  // namespace app
