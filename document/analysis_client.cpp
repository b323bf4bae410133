/*
 * Ties the document to the host's analysis manager. Registration obtains the manager and a cookie,
 * and the later calls to the manager name this client by that cookie. The manager's query and data
 * change are acted on only while it reports the client as pending. Apart from this, the host's
 * channel items are marked to show which channels the document uses.
 */
#include <algorithm>
#include <iterator>

#include "document/analysis_manager_client.h"
#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/workflow_names.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr ULONG ChannelMark = 8;
constexpr ULONG ChannelMarksChanged = 0x80090000;

}  // namespace

bool TavrinDocument::Register()
{
    if (FAILED(GetAnalysisManagerClient(HostDocument(), m_analysisManager.ReleaseAndGetAddressOf()))) return false;
    ComPtr<IVSKString> name;
    name.Attach(VSK::String(L"Tavrin").GetInterface());
    ComPtr<IVSKString> title;
    title.Attach(VSK::String::ConstructFromResource(VSK::ModuleInstance(), 2010, true).GetInterface());
    if (FAILED(m_analysisManager->RegisterClient(name.Get(), title.Get(), &m_clientCookie))) return false;
    ULONG word = 0;
    ComPtr<IUnknown> persist;
    if (FAILED(GetPersistObject(0, 2, &word, persist.ReleaseAndGetAddressOf())) || !persist) return false;
    // The flag is a WORD, 0xFFFF for true and 0 for false; a missing first persist object counts
    // as not loaded.
    const WORD loaded = m_persist[0] && m_persist[0]->loaded ? 0xFFFF : 0;
    // Only S_OK passes here; another success code such as S_FALSE makes the registration fail,
    // unlike in the FAILED tests above.
    return m_analysisManager->SetPersistObject(m_clientCookie, 0, persist.Get(), loaded) == S_OK;
}

// A missing manager or a failed call counts as not pending. RequestUpdate relies on this and uses
// the manager without a test of its own.
bool TavrinDocument::IsManagerPending()
{
    WORD pending = 0;
    return m_analysisManager && SUCCEEDED(m_analysisManager->IsClientPending(m_clientCookie, &pending)) && pending != 0;
}

void TavrinDocument::ReportRegion(ULONG argument)
{
    if (!m_analysisManager || !HasPersistedState()) return;
    WordPair start;
    WordPair end;
    GetAnalysisRegion(&start, &end, nullptr);
    m_analysisManager->ReportRegion(m_clientCookie, argument, start.first, start.second, end.first, end.second);
}

void TavrinDocument::OnManagerQuery(ULONG)
{
    if (m_analysisManager && HasPersistedState() && IsManagerPending()) ClearTavrinAnalysis();
}

void TavrinDocument::OnManagerDataChanged(ULONG)
{
    if (m_analysisManager && HasPersistedState() && IsManagerPending()) RecalibrateAndAnalyze();
}

void TavrinDocument::RequestUpdate()
{
    if (IsManagerPending()) m_analysisManager->RequestPass(m_clientCookie);
}

void TavrinDocument::RefreshChannelMarks()
{
    const auto data = MOX::Query<IDataDocument>(HostDocument(), IID_IDataDocument);
    if (!data) return;
    const bool workflowOn = !m_workflowNames->IsWorkflowOff();
    const LONG marked[] = {GetPressureChannel(), GetVolumeChannel(), GetPhaseChannel(), GetMagnitudeChannel()};
    const LONG count = GetChannelCount();
    for (LONG channel = 0; channel < count; ++channel) {
        ComPtr<IUnknown> item;
        if (FAILED(data->GetItem(channel, ChannelItemKind, item.ReleaseAndGetAddressOf()))) continue;
        const auto flags = MOX::Query<IChannelItem>(item.Get(), IID_IChannelItem);
        if (!flags) continue;
        const bool mark = workflowOn && std::find(std::begin(marked), std::end(marked), channel) != std::end(marked);
        // The mark goes into the first argument for a used channel and into the second for the
        // others. With pressure on 0 and volume on 2, channel 2 gets (8, 0), and a channel in none
        // of the four roles gets (0, 8). With the workflow off each channel gets (0, 8), which
        // removes old marks.
        flags->SetFlags(mark ? ChannelMark : 0, mark ? 0 : ChannelMark);
    }
    const ULONG changed = 1;
    // Sent once after the loop, not for each channel.
    NotifyHostDocument(ChannelMarksChanged, &changed);
}

}  // namespace Tavrin
