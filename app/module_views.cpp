#include "app/module_views.h"

#include "app/framework_service.h"
#include "app/module_document.h"
#include "app/settings_calls.h"
#include "app/usage_error.h"
#include "host/framework_interfaces.h"
#include "kymora/utf8.h"
#include "platform/com/bstr.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace app {

namespace {

// The view-type id registered under the name; 0 for none.
ULONG view_type_id(const std::string& name)
{
    for (const ViewShortName& known : view_short_names)
        if (known.name == name)
            return document_message_id(known.index);
    const auto wide = kymora::decode_utf8(name);
    if (!wide)
        return 0;
    BSTR asked = SysAllocString(wide->c_str());
    ULONG id = 0;
    const HRESULT found = framework_service<IMsgIdRegistry>(IID_IMsgIdRegistry)->GetIdByName(0, asked, &id);
    SysFreeString(asked);
    return found == S_OK ? id : 0;
}

}  // namespace

std::string view_short_name_list()
{
    std::string names;
    for (const ViewShortName& known : view_short_names)
        names += (names.empty() ? "" : ", ") + std::string(known.name);
    return names;
}

ComPtr<IDocViewClass> find_view_class(const std::string& name)
{
    ComPtr<IDocViewClass> found;
    if (const ULONG id = view_type_id(name))
        framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry)
            ->GetClassObject(id, IID_IDocViewClass, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    if (!found)
        throw UsageError("--view: no view is called '" + name + "': give a view type 'kymora modules' lists or " +
                         view_short_name_list());
    return found;
}

bool names_view(const std::string& name, unsigned index)
{
    return view_type_id(name) == document_message_id(index);
}

bool is_short_name_of(const std::string& name, unsigned index)
{
    return std::any_of(std::begin(view_short_names), std::end(view_short_names),
                       [&](const ViewShortName& known) { return known.index == index && known.name == name; });
}

}  // namespace app
