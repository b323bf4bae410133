#pragma once

#include "host/macro_command_interfaces.h"
#include "host/message_interfaces.h"
#include "platform/com/com_ptr.h"

#include <string>
#include <vector>

struct ICustomDocument2;

namespace app {

// The macro commands the host's message factory holds, in the order it received them.
std::vector<ComPtr<IMsgIdMessageClassObject>> macro_commands();

std::wstring command_name(IMsgIdMessageClassObject* command);

// The command of that name, without regard to the case of ASCII letters; null when none.
ComPtr<IMsgIdMessageClassObject> find_macro_command(const std::wstring& name);

// Delivers a message to the module's document as the host's message service does; the
// document's answer (S_OK: handled). std::runtime_error when it cannot be delivered.
HRESULT deliver_to_document(ICustomDocument2* document, IMessage* message);

// A macro call's text delivered to the module's document as the host's macro engine does;
// std::runtime_error when the module has no such command, refuses the call or the document
// does not take it.
void send_call(ICustomDocument2* document, const std::wstring& text);

}  // namespace app
