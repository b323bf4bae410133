/*
 * Carries settings changes and pending loop updates out to the host. A settings change registers
 * the two persist objects if that is still to be done, marks them modified and asks for an update.
 * Flushing turns the bits gathered in m_pendingFlags into loop display, a data refresh and one
 * notification, then clears them. Persist objects are made on first use, while the const queries
 * only look at those that already exist.
 */
#include "document/loopdata/tavrin_data.h"
#include "document/models/model.h"
#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {
namespace {

constexpr std::uint32_t ShowLoop = 0x04;
constexpr std::uint32_t SelectLoopFromHost = 0x20;
constexpr std::uint32_t LoopsChanged = 0x10;
constexpr LONG PersistStreamKind = 2;

}  // namespace

void TavrinDocument::MarkSettingsChanged()
{
    if (m_restoring) return;
    // Comes before the marking: a registration attempt creates both persist objects, so even the
    // first change finds them to mark.
    RegisterPersistence();
    for (const ComPtr<PersistSettings>& persist : m_persist)
        if (persist) persist->modified = true;
    if (!m_busy) RequestUpdate();
}

void TavrinDocument::RegisterPersistence()
{
    if (m_persistRegistered) return;
    const auto registry = MOX::Query<IMOXPersistRegistry>(HostDocument(), IID_IMOXPersistRegistry);
    IUnknown* application = GetHostAppObject();
    HRESULT registered = E_FAIL;
    for (LONG index = 0; index < 2; ++index) {
        // Fetched before the registry check, so both objects exist after the loop even when the
        // host offers no registry.
        PersistSettings& persist = PersistObject(index);
        if (!registry) continue;
        IVSKString* name = nullptr;
        registered = registry->RegisterObject(application, 0, static_cast<IPersist*>(&persist), 0, 0, &name);
        if (name != nullptr) name->Release();
    }
    // Only the second registration counts; a failure is tried again at the next change.
    m_persistRegistered = registered == S_OK;
}

void TavrinDocument::FlushPendingUpdates()
{
    const std::int32_t loop = EnumSetting(FindSetupModel().get(), SelectedLoopId, -1);
    // Either bit is enough: the mask is 0x04 | 0x20 = 0x24, so a word of 0x10 alone shows nothing.
    // A negative index selects no loop.
    if (loop >= 0 && (m_pendingFlags & (ShowLoop | SelectLoopFromHost)) != 0)
        ShowLoopComment(m_loopData->GetLoopRange(loop));
    if (!IsHostBusy() && (m_pendingFlags & LoopsChanged) != 0) {
        m_loopData->RefreshPVAData();
        m_loopData->ClearSummaries();
    }
    // The word goes out whole, with bits not tested above, and also when it is 0; it must be sent
    // before the reset.
    NotifyDocumentChanged(m_pendingFlags);
    m_pendingFlags = 0;
}

bool TavrinDocument::IsPersistenceInUse(LONG index) const
{
    if (index != 0 && index != 1) return false;
    // An object not yet created is a null pointer and counts as not in use; asking does not create
    // it.
    return m_persistRegistered || (m_persist[index] && m_persist[index]->loaded);
}

bool TavrinDocument::HasPersistedState() const { return IsPersistenceInUse(0) || IsPersistenceInUse(1); }

HRESULT TavrinDocument::GetPersistObject(LONG index, LONG kind, ULONG* word, IUnknown** object)
{
    if (word != nullptr) *word = 0;
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // PersistObject does not check its index, so anything but 0 and 1 has to be turned away here.
    if (kind != PersistStreamKind || (index != 0 && index != 1)) return S_FALSE;
    return PersistObject(index).QueryInterface(IID_IPersist, reinterpret_cast<void**>(object)) == S_OK ? S_OK
                                                                                                    : E_FAIL;
}

TavrinDocument::PersistSettings& TavrinDocument::PersistObject(LONG index)
{
    ComPtr<PersistSettings>& persist = m_persist[index];
    if (!persist) persist = ComPtr<PersistSettings>(new PersistSettings(*this, index));
    return *persist.Get();
}

bool TavrinDocument::AreSettingsModified() const { return m_persist[0] && m_persist[0]->modified; }

void TavrinDocument::NotifyDocumentChanged(std::uint32_t word)
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, MessageIndex::DocumentChanged>::GetMsgId(&id);
    // The host gets the address of this local, which is valid only until the call returns.
    const ULONG data = word;
    NotifyHostDocument(id, &data);
}

}  // namespace Tavrin
