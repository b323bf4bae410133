/*
 * Implements the menu command: it loads the module, gathers the rows of its menu and prints them
 * as a table with fixed columns. menu_main refuses file names before anything is loaded, and the
 * module object lives until the last row is printed.
 */
#include "app/command.h"

#include "app/module_calculations.h"
#include "app/module_menu.h"
#include "app/text_output.h"
#include "app/usage_error.h"

#include <cstdio>

namespace app {

namespace {

std::string menu_help()
{
    return "usage: kymora menu\n"
           "\n"
           "Loads the module, has its document class build its commands as the host does once\n"
           "and lists the host's command table in the order received: row, kind (root,\n"
           "submenu, separator, command, image), the menu path, the command id as the module\n"
           "gave it (a bare index is one of the document's messages) and as the host resolves\n"
           "it, the item number, and for image items the image and the style word. A path is\n"
           "what 'kymora run-command' takes.\n";
}

int menu_main(const Arguments& arguments)
{
    if (!arguments.positional().empty()) throw UsageError("menu takes no file names");
    const ModuleCalculations module;
    const std::vector<MenuRow> rows = module_menu();
    std::printf("%3s  %-9s  %-46s  %-10s  %-10s  %5s  %5s  %5s\n", "row", "kind", "path", "given", "message", "item",
                "image", "style");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        // Ids are shown for commands and image items; a root, submenu or separator gets a dash in
        // both id columns.
        const bool command = row.kind == "command" || row.kind == "image";
        // Rows count from 1. A zero item number or image prints as a dash, and the style follows
        // the image, so an image with style 0 still shows 0. The strings behind c_str() are
        // temporaries that last until printf returns.
        std::printf("%3zu  %-9s  %-46s  %-10s  %-10s  %5s  %5s  %5s\n", i + 1, row.kind.c_str(),
                    utf8(row.path).c_str(), command ? hex_word(row.given_id).c_str() : "-",
                    command ? hex_word(row.message_id).c_str() : "-",
                    row.item_number != 0 ? std::to_string(row.item_number).c_str() : "-",
                    row.image != 0 ? std::to_string(row.image).c_str() : "-",
                    row.image != 0 ? std::to_string(row.style).c_str() : "-");
    }
    return 0;
}

}  // namespace

const Command menu_command{"menu", "menu", "list the module's menu tree as the host receives it", {}, menu_help, menu_main};

}  // namespace app
