#pragma once

// A host partner of the module's document classes, documents and view classes: an aggregated
// object whose interfaces delegate to their outer object, made by one factory for all three
// kinds. It records the commands and messages it is offered.

#include <vector>

#include "host/command_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/message_interfaces.h"
#include "host/view_interfaces.h"

namespace fake {

struct PartnerLog {
    std::vector<ULONG> commands;
    int messages = 0;
    int initialised = 0;
    int activated = 0;
    // What the partner answers to a command (S_OK: taken) and to a message (1: handled).
    HRESULT commandAnswer = S_FALSE;
    ULONG messageAnswer = 0;
    // Which interfaces the partner has.
    bool commandHandler = true;
    bool messageHandler = true;
    bool viewClassPartner = true;
    int alive = 0;
};

PartnerLog& Partners();

// Registered in the fake framework under the three partner-factory keys.
class PartnerFactory final : public IDocClassPartnerFactory,
                             public IDocumentPartnerFactory,
                             public IMOXClassObjectFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreatePartner(IUnknown** partner, IUnknown* outer, ULONG creationArgument) override;
    HRESULT CreatePartner(IUnknown* hostDocument, IUnknown* outer, IUnknown* document, ULONG flag,
                          IUnknown** partner) override;
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};

// Installs the factory in the fake framework (its Reset removes it).
void InstallPartnerFactory();

}  // namespace fake
