#pragma once

// One of the two objects through which the host saves the document's settings with its own
// document: object 0 carries the models' state, object 1 their setup. What they write and read
// comes with the persisted settings; here they know whether there is something to save
// (modified) and whether the host loaded them (loaded).

#include <atomic>

#include "host/tavrin_document.h"
#include "platform/com/persist.h"

namespace Tavrin {

class TavrinDocument::PersistSettings final : public IPersist {
public:
    PersistSettings() = default;
    PersistSettings(const PersistSettings&) = delete;
    PersistSettings& operator=(const PersistSettings&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // The document's class: TavrinDocumentGUID.
    HRESULT GetClassID(CLSID* classId) override;

    bool modified = false;
    bool loaded = false;

private:
    ~PersistSettings() = default;

    std::atomic<ULONG> m_references{0};
};

}  // namespace Tavrin
