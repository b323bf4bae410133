/*
 * Builds the module's menu from one constant table. BuildCommandMenu walks the rows from top to
 * bottom, MakeItem picks the host builder that fits the row's kind, and CommandId settles which
 * form of message id the item carries. The order of the rows is the order in which items are
 * added, so separators divide groups purely by where they stand.
 */
#include "host/command_builders.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

enum class ItemKind { Root, Submenu, Separator, Command, Image };

// One row of the module's menu. `fullId` items are bound to the document message's full id,
// the others to its bare index, which the host maps to the id of the document's class.
struct MenuRow {
    ItemKind kind;
    const wchar_t* path;
    // Rows are filled by position, so a new field belongs at the end; one put in between would
    // shift the numbers of the rows below. Root and separator rows give only kind and path and
    // take these defaults.
    unsigned message = 0;
    bool fullId = false;
    ULONG itemNumber = 0;
    ULONG image = 0;
    ULONG style = 0;
};

constexpr const wchar_t* Separator = L"Tavrin|-";

// clang-format off
constexpr MenuRow MenuRows[] = {
    {ItemKind::Root, L"Tavrin"},
    {ItemKind::Submenu, L"Tavrin^EXTENSION|", 0, false, 2010},
    {ItemKind::Command, L"Tavrin|Workflow", 31, false, 2160},
    {ItemKind::Separator, Separator},
    {ItemKind::Image, L"Tavrin|Settings...", 13, false, 2020, 114, 10},
    {ItemKind::Separator, Separator},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinA^VIEWS", 15, false, 2030, 117, 10},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinPlots^VIEWS", 22, false, 2150, 120, 520},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinH^VIEWS", 14, false, 2050, 115, 10},
    {ItemKind::Separator, Separator},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinSaline^CALIBRATIONS", 27, false, 2110, 116, 2},
    {ItemKind::Image, L"Tavrin^EXTENSION|TarvinCuvette^CALIBRATIONS", 28, false, 140, 116, 2},
    {ItemKind::Separator, Separator},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinPRSW^PLOTS", 23, false, 2040, 116, 2},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrindPdT^PLOTS", 24, false, 2120, 116, 2},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinPvaEdv^PLOTS", 25, false, 2130, 116, 2},
    {ItemKind::Image, L"Tavrin^EXTENSION|TavrinPvaEsp^PLOTS", 26, false, 2140, 116, 2},
    {ItemKind::Separator, Separator},
    {ItemKind::Command, L"Tavrin|Show Loop Markers^ONLINE", 17, true, 2070},
    {ItemKind::Command, L"Tavrin|Online Mode^ONLINE", 19, true, 2080},
    {ItemKind::Separator, Separator},
    {ItemKind::Command, L"Tavrin|Reselect^ANALYZE", 18, true, 2090},
    {ItemKind::Command, L"Tavrin|Clear Analysis^ANALYZE", 20, true, 2100},
    {ItemKind::Image, L"Tavrin|Analyze^ANALYZE", 21, true, 2060, 112, 10},
    {ItemKind::Separator, Separator},
    {ItemKind::Command, L"Tavrin|Workflow Mode...", 32, true, 2170},
};
// clang-format on

ULONG CommandId(const MenuRow& row)
{
    if (!row.fullId) return row.message;
    WORD classId = 0;
    MsgIdClass<&TavrinDocumentGUID>::TryGetClassId(classId);
    // The class id fills the high word and the index the low one: class 5 with message 17 gives
    // 0x00050011. Widening to ULONG before the shift keeps the arithmetic unsigned.
    return ULONG{classId} << 16 | row.message;
}

HRESULT MakeItem(const MenuRow& row, ComPtr<IMOXCommand>& item)
{
    const VSK::String moduleKey(L"Tavrin");
    switch (row.kind) {
    case ItemKind::Root: return MOX::CreateCommand56(VSK::String(row.path), moduleKey, item);
    case ItemKind::Submenu: return MOX::AddMenuItemCommand2(VSK::String(row.path), row.itemNumber, item);
    case ItemKind::Separator: return MOX::CreateMenuCommand(VSK::String(row.path), item);
    case ItemKind::Command: return MOX::AddMenuItemCommand3(CommandId(row), VSK::String(row.path), row.itemNumber, item);
    case ItemKind::Image:
        return MOX::AddMenuItemCommand(CommandId(row), moduleKey, VSK::String(row.path), row.itemNumber, row.image,
                                       VSK::String(), row.style, item);
    }
    // Reached only with a value outside the enumeration, since each kind returns above.
    return E_INVALIDARG;
}

}  // namespace

// An item the host refuses is left out; the rows after it are still built.
void TavrinDocument::BuildCommandMenu(MOX::CommandBuildContext& context)
{
    for (const MenuRow& row : MenuRows) {
        ComPtr<IMOXCommand> item;
        // The result code is not needed: a null item is the sign of failure.
        MakeItem(row, item);
        if (!item) continue;
        // Items are made even without a table, because their keys still decide the flag.
        if (context.table != nullptr) context.table->AddCommand(item.Get());
        ULONG word = 0;
        // One item with a nonzero key is enough to set the flag, and later rows do not clear it.
        if (SUCCEEDED(item->GetKey(&word)) && word != 0) context.flag = 1;
    }
}

}  // namespace Tavrin
