#pragma once

#include "host/macro_command_interfaces.h"
#include "host/message_interfaces.h"
#include "platform/com/com_ptr.h"

#include <stdexcept>
#include <string>
#include <vector>

struct ICustomDocument2;

namespace app {

// The macro commands the host's message factory holds, in the order it received them.
std::vector<ComPtr<IMsgIdMessageClassObject>> macro_commands();

std::wstring command_name(IMsgIdMessageClassObject* command);

// The command of that name, without regard to the case of ASCII letters; null when none.
ComPtr<IMsgIdMessageClassObject> find_macro_command(const std::wstring& name);

// The document did not take the message and left an error object saying why: what() is its
// text.
class MessageRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Delivers a message to the module's document as the host's message service does; the
// document's answer (S_OK: handled). MessageRefused when the document refuses it saying why;
// std::runtime_error when it cannot be delivered.
HRESULT deliver_to_document(ICustomDocument2* document, IMessage* message);

// A macro call's text delivered to the module's document as the host's macro engine does;
// std::runtime_error when the module has no such command, refuses the call or the document
// does not take it (with the document's reason, when it gives one).
void send_call(ICustomDocument2* document, const std::wstring& text);

}  // namespace app
