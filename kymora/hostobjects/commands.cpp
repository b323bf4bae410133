/*
 * Keeps what the host's command calls describe: commands, menu items and the tables they are added
 * to. CommandFactory makes HostCommand objects through one of two constructors, and the one used
 * fixes whether the object is an item. The setters store values for the accessors to read, and
 * CommandTable holds references to the commands added to it, guarded by a mutex.
 */
#include "kymora/hostobjects/commands.h"

#include "host/framework_interfaces.h"
#include "kymora/calc/calc_registry.h"

#include <new>
#include <utility>

namespace kymora::hostobjects {

HostCommand::HostCommand(ULONG id, ULONG type, Texts texts, ULONG key)
    : item_(false), id_(id), type_(type), texts_(std::move(texts)), key_(key)
{
}

HostCommand::HostCommand(IMOXCommand* parent, ULONG flags, ULONG commandId)
    : item_(true), id_(commandId), flags_(flags), parent_(parent)
{
}

HRESULT HostCommand::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // IUnknown goes through IMOXCommand, as several bases have one. The three item interfaces are
    // refused for a command that is not an item, so its placement and image cannot be set through
    // them.
    if (iid == IID_IUnknown || iid == IID_IMOXCommand)
        *object = static_cast<IMOXCommand*>(this);
    else if (item_ && iid == IID_IMOXKeyRegistration)
        *object = static_cast<IMOXKeyRegistration*>(this);
    else if (item_ && iid == IID_IMOXCommandPlacement)
        *object = static_cast<IMOXCommandPlacement*>(this);
    else if (item_ && iid == IID_IMOXCommandImage)
        *object = static_cast<IMOXCommandImage*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT HostCommand::SetKey(ULONG key)
{
    key_ = key;
    return S_OK;
}

HRESULT HostCommand::GetKey(ULONG* key)
{
    if (key == nullptr) return E_POINTER;
    *key = key_;
    return S_OK;
}

HRESULT HostCommand::RegisterKey(ULONG, ULONG key)
{
    // Kept apart from key_, so registering a key does not change what GetKey returns.
    registered_key_ = key;
    return S_OK;
}

HRESULT HostCommand::SetPosition(ULONG position)
{
    position_ = position;
    return S_OK;
}

HRESULT HostCommand::SetImage(IVSKString* moduleKey, ULONG imageId, IVSKString* text, ULONG style)
{
    image_module_ = calc::string_text(moduleKey);
    image_id_ = imageId;
    image_text_ = calc::string_text(text);
    style_ = style;
    return S_OK;
}

HRESULT CommandFactory::CreateCommand(ULONG id, IVSKString* s1, IVSKString* s2, IVSKString* s3,
                                      IVSKString* s4, IVSKString* s5, IVSKString* s6, ULONG key,
                                      IVSKString* s7, IVSKString* s8, IVSKString* s9, ULONG type,
                                      ULONG, ULONG, ULONG, IMOXCommand** command)
{
    if (command == nullptr) return E_POINTER;
    *command = nullptr;
    // Checked after the out pointer is cleared, so a refused type leaves null there.
    if (type != MenuPathCommandType && type != KeyedMenuCommandType &&
        type != RootMenuCommandType)
        return E_INVALIDARG;
    HostCommand::Texts texts;
    IVSKString* const given[] = {s1, s2, s3, s4, s5, s6, s7, s8, s9};
    // The nine texts go in slot order; key stands between the sixth and seventh text arguments but
    // takes no slot.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = calc::string_text(given[i]);
    auto* made = new (std::nothrow) HostCommand(id, type, std::move(texts), key);
    if (made == nullptr) return E_OUTOFMEMORY;
    *command = made;
    // The command starts with no reference; this one is the caller's.
    made->AddRef();
    return S_OK;
}

HRESULT CommandFactory::CreateItem(IMOXCommand* parent, ULONG flags, ULONG commandId,
                                   IMOXCommand** item)
{
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    if (parent == nullptr) return E_INVALIDARG;
    auto* made = new (std::nothrow) HostCommand(parent, flags, commandId);
    if (made == nullptr) return E_OUTOFMEMORY;
    *item = made;
    made->AddRef();
    return S_OK;
}

HRESULT CommandTable::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IMOXCommandTable ? this : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CommandTable::AddCommand(IMOXCommand* command)
{
    if (command == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    // The same command added twice is kept twice.
    commands_.emplace_back(command);
    return S_OK;
}

std::vector<ComPtr<IMOXCommand>> CommandTable::commands() const
{
    // The copy is made under the lock and holds its own references, so the caller can walk it
    // while others add commands.
    std::lock_guard lock(mutex_);
    return commands_;
}

}  // namespace kymora::hostobjects
