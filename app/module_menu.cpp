#include "app/module_menu.h"

#include "app/module_document.h"
#include "host/message_class_guids.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/services.h"

#include <stdexcept>

namespace app {

namespace hostobjects = kymora::hostobjects;

namespace {

hostobjects::HostCommand& host_command(IMOXCommand* command)
{
    return *static_cast<hostobjects::HostCommand*>(command);
}

MenuRow row_of(hostobjects::HostCommand& command)
{
    MenuRow row;
    if (!command.is_item()) {
        const auto& texts = command.texts();
        row.kind = command.type() == RootMenuCommandType ? "root" : "separator";
        row.path = command.type() == RootMenuCommandType ? texts[2] : texts[0];
        return row;
    }
    row.path = host_command(command.parent()).texts()[0];
    row.given_id = command.id();
    row.message_id = command.id() > 0xFFFF ? command.id() : document_message_id(command.id());
    row.item_number = command.position();
    row.image = command.image_id();
    row.style = command.style();
    row.kind = command.id() == 0 ? "submenu" : command.image_id() != 0 ? "image" : "command";
    if (command.id() == 0) row.message_id = 0;
    return row;
}

}  // namespace

std::vector<MenuRow> module_menu()
{
    auto* bindings = static_cast<hostobjects::KeyBindingService*>(hostobjects::host_service(KeyBindingServiceKey));
    if (!bindings->table_for(TavrinDocumentGUID)) module_document_class()->BuildCommandsFor(nullptr);
    const ComPtr<hostobjects::CommandTable> table = bindings->table_for(TavrinDocumentGUID);
    if (!table) throw std::runtime_error("the module's document class built no commands");
    std::vector<MenuRow> rows;
    for (const ComPtr<IMOXCommand>& command : table->commands()) rows.push_back(row_of(host_command(command.Get())));
    return rows;
}

}  // namespace app
