#include <new>

#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::uint32_t LoopsRead = 24;

}  // namespace

bool TavrinDocument::IsOnlineMode() const { return BoolSetting(FindSetupModel().get(), OnlineId); }

HRESULT TavrinDocument::GetSinkInfo(ULONG* word, WORD* flag)
{
    if (word == nullptr || flag == nullptr) return E_POINTER;
    *word = 0;
    *flag = 65535;
    return S_OK;
}

// Sampling starts: an analysis is installed when none was, and what it holds published.
HRESULT TavrinDocument::SamplingStarted(ULONG)
{
    if (m_loopData->MainChannels().Channel(VChan::Analysis) == CalcChannelRef{}) Analyze(true);
    m_loopData->RefreshPVAData();
    m_pendingFlags |= LoopsRead;
    FlushPendingUpdates();
    RefreshHostViews();
    return S_OK;
}

HRESULT TavrinDocument::BlockStarted(LONG, LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG, WORD newRecord)
{
    LONG record = 0;
    const auto data = MOX::Query<IDataDocument>(HostDocument(), IID_IDataDocument);
    if (!data || FAILED(data->GetCount(SampledRecordKind, &record))) return E_FAIL;
    if (newRecord != 0 && IsOnlineMode())
        m_loopData->OpenRecord(record, 0, m_loopData->MainChannels().Channel(VChan::Analysis), 0);
    return S_OK;
}

HRESULT TavrinDocument::NewData(ULONG)
{
    if (!IsOnlineMode() || !IsSampling()) return S_OK;
    try {
        if (m_loopData->ReadLoops(0x7FFFFFFF) > 0) {
            m_pendingFlags |= LoopsRead;
            FlushPendingUpdates();
            RefreshHostViews();
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    return S_OK;
}

// The record's sources have seen its end: the last loop and the record's closing event are
// read before the record is let go.
HRESULT TavrinDocument::BlockEnded(LONG, LONG)
{
    NewData(0);
    if (IsSampling() && IsOnlineMode()) m_loopData->CloseRecord();
    return S_OK;
}

HRESULT TavrinDocument::GetValue(ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = 200;
    return S_OK;
}

HRESULT TavrinDocument::GetPosition(LONG, LONG, LONG, LONG, LONG* position)
{
    if (position == nullptr) return E_POINTER;
    *position = static_cast<LONG>(0x80000000);
    return S_OK;
}

void TavrinDocument::UpdateOnlineRegistration()
{
    const auto online = MOX::Query<IOnlineDataService>(HostDocument(), IID_IOnlineDataService);
    if (!online) return;
    online->RemoveSink(this);
    if (IsOnlineMode()) online->AddSink(this);
}

}  // namespace Tavrin
