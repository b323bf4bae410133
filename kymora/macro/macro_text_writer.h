#pragma once

// The host's macro text writer and help sink: what a macro command writes of a message (its
// call) and of itself (its help), in kymora's macro language (docs/macros.md). The writer's
// calls are made on "Document", the module's document of the recording.

#include "host/macro_command_interfaces.h"

#include <string>
#include <vector>

namespace kymora::macro {

// The object a macro's calls are made on.
inline constexpr const wchar_t* MacroTarget = L"Document";

// Lines as the commands write them. Owned by its caller: AddRef and Release answer 1.
class MacroTextWriter final : public MsgTextWriterBase {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT WriteLine(IVSKString* text, ULONG flags) override;
    HRESULT NewCallBuilder(ULONG reserved, IMsgTextBuilder** builder) override;
    HRESULT NewArrayBuilder(ULONG reserved, IMsgArrayBuilder** builder) override;
    HRESULT NewAssignmentBuilder(ULONG reserved, IMsgTextBuilder** builder) override;
    HRESULT GetTargetName(ULONG reserved, IVSKString** name) override;

    // The text written, each line ended by one line feed.
    std::wstring text() const;
    // The lines written, one a WriteLine, each ended by its line feeds: a text value's line feed
    // stays within its line.
    const std::vector<std::wstring>& lines() const { return lines_; }

private:
    std::vector<std::wstring> lines_;
};

// A command's help lines. Owned by its caller: AddRef and Release answer 1.
class MacroHelpLines final : public IMsgHelpSink {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT AddLine(IVSKString* text, ULONG flags) override;

    const std::vector<std::wstring>& lines() const { return lines_; }

private:
    std::vector<std::wstring> lines_;
};

}  // namespace kymora::macro
