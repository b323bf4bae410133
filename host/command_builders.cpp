/*
 * Builds menu commands through the host's cached command factory. The simple builders differ only
 * in which of nine string slots they fill and which type word they pass to one shared call. Menu
 * items take a longer path: a path element is made first, the item is created under it, and then
 * its key, position and, for toolbar items, image are set through further interfaces of the item.
 * Output pointers receive a command only on success.
 */
#include "host/command_builders.h"

#include "host/host_getters.h"

namespace MOX {

void SetCommandText(IMOXCommandEnabler& enabler, const VSK::String& text)
{
    // GetInterface hands over a reference, which is released once the enabler has been given the
    // text.
    IVSKString* value = text.GetInterface();
    enabler.SetText(value);
    value->Release();
}

namespace {

// A string slot of the factory: null for an empty text.
class StringArgument {
public:
    explicit StringArgument(const VSK::String& text)
    {
        // Attach takes over the reference without adding one, and the destructor releases it.
        if (!text.IsEmpty()) m_value.Attach(text.GetInterface());
    }
    IVSKString* Get() const { return m_value.Get(); }

private:
    ComPtr<IVSKString> m_value;
};

HRESULT CreateCommand(ULONG id, const VSK::String (&strings)[9], ULONG key, ULONG type,
                      ComPtr<IMOXCommand>& command)
{
    // Cleared first, so an early failure does not leave the caller an older command.
    command = nullptr;
    IMOXCommandFactory* factory = MOXHostServices::GetCachedService();
    if (factory == nullptr) return E_FAIL;
    // Named locals keep the strings alive until the factory call returns.
    const StringArgument s1(strings[0]), s2(strings[1]), s3(strings[2]), s4(strings[3]),
        s5(strings[4]), s6(strings[5]), s7(strings[6]), s8(strings[7]), s9(strings[8]);
    IMOXCommand* made = nullptr;
    const HRESULT result =
        factory->CreateCommand(id, s1.Get(), s2.Get(), s3.Get(), s4.Get(), s5.Get(), s6.Get(),
                               key, s7.Get(), s8.Get(), s9.Get(), type, 0, 0, 0, &made);
    // Attached before the result is checked, so a pointer returned along with a failure is still
    // released.
    command.Attach(made);
    if (FAILED(result)) command = nullptr;
    return result;
}

// Low 0x11 and high 0x2E give 0x002E0011.
ULONG KeyWord(WORD low, WORD high) { return (ULONG{high} << 16) | low; }

}  // namespace

HRESULT CreateMenuCommand(const VSK::String& path, ComPtr<IMOXCommand>& command)
{
    VSK::String strings[9];
    // A separator's dash goes in the second slot, any other path in the first.
    strings[path == VSK::String(L"-") ? 1 : 0] = path;
    return CreateCommand(0, strings, 0, MenuPathCommandType, command);
}

HRESULT CreateMenuCommandWithKey(ULONG id, const VSK::String& s1, const VSK::String& s2,
                                 const VSK::String& s3, WORD lowKey, WORD highKey,
                                 const VSK::String& s4, const VSK::String& s5,
                                 const VSK::String& s6, ComPtr<IMOXCommand>& command)
{
    // The factory takes the key between the sixth and seventh strings, so s1 to s6 fill the slots
    // before it and the last three are passed as null.
    const VSK::String strings[9] = {s1, s2, s3, s4, s5, s6, {}, {}, {}};
    return CreateCommand(id, strings, KeyWord(lowKey, highKey), KeyedMenuCommandType, command);
}

HRESULT CreateCommand56(const VSK::String& menuName, const VSK::String& moduleKey,
                        ComPtr<IMOXCommand>& command)
{
    VSK::String strings[9];
    // Slots 2 and 6 are the factory's s3 and s7.
    strings[2] = menuName;
    strings[6] = moduleKey;
    return CreateCommand(0, strings, 0, RootMenuCommandType, command);
}

HRESULT AddMenuItemCommand3(ULONG commandId, const VSK::String& path, ULONG position,
                            ComPtr<IMOXCommand>& command, WORD lowKey, WORD highKey)
{
    command = nullptr;
    ComPtr<IMOXCommand> parent;
    // This path element serves only as the parent for CreateItem; the local pointer drops it on
    // return.
    HRESULT result = CreateMenuCommand(path, parent);
    if (FAILED(result)) return result;
    IMOXCommandFactory* factory = MOXHostServices::GetCachedService();
    if (factory == nullptr) return E_FAIL;
    IMOXCommand* made = nullptr;
    result = factory->CreateItem(parent.Get(), MenuItemFlags, commandId, &made);
    ComPtr<IMOXCommand> item;
    item.Attach(made);
    // Success without an item also counts as a failure, since the steps below use the item.
    if (FAILED(result) || !item) return FAILED(result) ? result : E_FAIL;

    ULONG key = KeyWord(lowKey, highKey);
    // Both key words zero means no key was given, so the item's own is read; if that fails too,
    // key 0 is registered.
    if (key == 0 && FAILED(item->GetKey(&key))) key = 0;
    item->SetKey(key);
    ComPtr<IMOXKeyRegistration> keys;
    if (FAILED(item->QueryInterface(IID_IMOXKeyRegistration,
                                    reinterpret_cast<void**>(keys.ReleaseAndGetAddressOf()))) ||
        !keys)
        return E_FAIL;
    // This result decides the outcome. Placement is optional: an item without that interface is
    // still returned.
    result = keys->RegisterKey(0, key);
    ComPtr<IMOXCommandPlacement> placement;
    if (SUCCEEDED(item->QueryInterface(
            IID_IMOXCommandPlacement, reinterpret_cast<void**>(placement.ReleaseAndGetAddressOf()))) &&
        placement)
        placement->SetPosition(position);
    if (SUCCEEDED(result)) command = item;
    return result;
}

HRESULT AddMenuItemCommand(ULONG commandId, const VSK::String& moduleKey, const VSK::String& path,
                           ULONG position, ULONG imageId, const VSK::String& text, ULONG style,
                           ComPtr<IMOXCommand>& command)
{
    ComPtr<IMOXCommand> item;
    // Passes no key, so the item's own key is registered.
    const HRESULT result = AddMenuItemCommand3(commandId, path, position, item);
    if (FAILED(result)) return result;
    ComPtr<IMOXCommandImage> image;
    if (FAILED(item->QueryInterface(IID_IMOXCommandImage, reinterpret_cast<void**>(image.ReleaseAndGetAddressOf()))) ||
        !image)
        return E_FAIL;
    const StringArgument key(moduleKey), caption(text);
    if (const HRESULT set = image->SetImage(key.Get(), imageId, caption.Get(), style); FAILED(set)) return set;
    // Handed out only once the image is accepted.
    command = item;
    return S_OK;
}

HRESULT AddMenuItemCommand2(const VSK::String& path, ULONG position, ComPtr<IMOXCommand>& command)
{
    // Command id 0 marks a submenu.
    return AddMenuItemCommand3(0, path, position, command);
}

}  // namespace MOX
