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

class FakeWriter final : public IMsgTextWriter {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT WriteLine(IVSKString* text, ULONG flags) override;
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Reserved18() override { return E_NOTIMPL; }
    HRESULT Reserved19() override { return E_NOTIMPL; }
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
