#pragma once

#include "host/command_interfaces.h"
#include "host/framework_interfaces.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/com_ptr.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace kymora::hostobjects {

// A host command as the command factory makes it: a menu-path element, a keyed command, a
// root menu, or a menu item under a path element. It keeps copies of its texts (the nine
// string slots, empty for null). An item also takes its key registration, its position and a
// toolbar image.
class KYMORA_HOSTOBJECTS_API HostCommand final
    : public CountedObject<IMOXCommand>,
      public IMOXKeyRegistration,
      public IMOXCommandPlacement,
      public IMOXCommandImage {
public:
    using Texts = std::array<std::wstring, 9>;

    HostCommand(ULONG id, ULONG type, Texts texts, ULONG key);
    HostCommand(IMOXCommand* parent, ULONG flags, ULONG commandId);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CountedObject<IMOXCommand>::AddRef(); }
    ULONG Release() override { return CountedObject<IMOXCommand>::Release(); }

    HRESULT SetKey(ULONG key) override;
    HRESULT GetKey(ULONG* key) override;
    HRESULT RegisterKey(ULONG reserved, ULONG key) override;
    HRESULT SetPosition(ULONG position) override;
    HRESULT SetImage(IVSKString* moduleKey, ULONG imageId, IVSKString* text, ULONG style) override;

    bool is_item() const { return item_; }
    ULONG id() const { return id_; }
    ULONG type() const { return type_; }
    ULONG flags() const { return flags_; }
    const Texts& texts() const { return texts_; }
    IMOXCommand* parent() const { return parent_.Get(); }
    ULONG registered_key() const { return registered_key_; }
    ULONG position() const { return position_; }
    // The toolbar image: the module's key, the image id (0 for none), the text and the style.
    const std::wstring& image_module() const { return image_module_; }
    ULONG image_id() const { return image_id_; }
    const std::wstring& image_text() const { return image_text_; }
    ULONG style() const { return style_; }

private:
    const bool item_;
    const ULONG id_;
    const ULONG type_ = 0;
    const ULONG flags_ = 0;
    const Texts texts_;
    const ComPtr<IMOXCommand> parent_;
    ULONG key_ = 0;
    ULONG registered_key_ = 0;
    ULONG position_ = 0;
    std::wstring image_module_;
    ULONG image_id_ = 0;
    std::wstring image_text_;
    ULONG style_ = 0;
};

// The command factory (key 0x80000013, IID_IMOXHostServices).
class KYMORA_HOSTOBJECTS_API CommandFactory final
    : public ProcessObject<IMOXCommandFactory, IID_IMOXHostServices> {
public:
    // E_INVALIDARG for a type other than the menu-path, keyed-command and root-menu types.
    HRESULT CreateCommand(ULONG id, IVSKString* s1, IVSKString* s2, IVSKString* s3,
                          IVSKString* s4, IVSKString* s5, IVSKString* s6, ULONG key,
                          IVSKString* s7, IVSKString* s8, IVSKString* s9, ULONG type,
                          ULONG reserved1, ULONG reserved2, ULONG reserved3,
                          IMOXCommand** command) override;
    // E_INVALIDARG without a parent.
    HRESULT CreateItem(IMOXCommand* parent, ULONG flags, ULONG commandId,
                       IMOXCommand** item) override;
};

// The command table a binding of the key-binding service is: it keeps the commands added to
// it, in order. It holds no reference to the handler it was made for.
class KYMORA_HOSTOBJECTS_API CommandTable final : public CountedObject<IMOXCommandTable> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    // E_POINTER for null.
    HRESULT AddCommand(IMOXCommand* command) override;

    std::vector<ComPtr<IMOXCommand>> commands() const;

private:
    mutable std::mutex mutex_;
    std::vector<ComPtr<IMOXCommand>> commands_;
};

}  // namespace kymora::hostobjects
