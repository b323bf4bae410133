#pragma once

// The host's macro text writer and help sink as the binding's tests see them: lines recorded
// with their flags, builders rendering what they were given.
//   call:        Target.Command(name=value#code, ...)
//   assignment:  name := value#code
//   array:       name[] = {element, ...}

#include <string>
#include <vector>

#include "host/macro_command_interfaces.h"

namespace fake {

struct WrittenLine {
    std::wstring text;
    ULONG flags;
};

class FakeWriter final : public MsgTextWriterBase {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT WriteLine(IVSKString* text, ULONG flags) override;
    HRESULT NewCallBuilder(ULONG, IMsgTextBuilder** builder) override;
    HRESULT NewArrayBuilder(ULONG, IMsgArrayBuilder** builder) override;
    HRESULT NewAssignmentBuilder(ULONG, IMsgTextBuilder** builder) override;
    HRESULT GetTargetName(ULONG, IVSKString** name) override;

    // The texts of the lines written, in order.
    std::vector<std::wstring> Texts() const;

    std::wstring targetName = L"Doc";
    HRESULT writeResult = S_OK;
    std::vector<WrittenLine> lines;
    // Builders made and not yet released.
    int liveBuilders = 0;
};

class FakeHelpSink final : public IMsgHelpSink {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT AddLine(IVSKString* text, ULONG flags) override;

    std::vector<std::wstring> lines;
    std::vector<ULONG> flags;
};

}  // namespace fake
