#include <string>

#include "analysis/merged_event_iterator.h"
#include "analysis/tavrin_event.h"
#include "document/event_comments.h"
#include "document/kept_settings.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/message_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_sender.h"
#include "host/msg_data.h"
#include "host/show_comment2_msg.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::uint32_t LoopRangeChanged = 24;
constexpr std::uint32_t LoopSelected = 0x04;
constexpr std::uint32_t LoopChosenInTable = 32;
constexpr std::uint32_t HostSelectionChanged = 128;
// The host message that shows a comment on the vazor, and the flags it carries.
constexpr ULONG ShowCommentCode = 0x800C005A;
constexpr ULONG ShowCommentFlags = 0x60000000;

// "there are no rows", "there is row 0 alone", "there are rows 0 to 11".
std::wstring NumberedFromZero(ULONG count, const std::wstring& what)
{
    if (count == 0) return L"there are no " + what + L"s";
    if (count == 1) return L"there is " + what + L" 0 alone";
    return L"there are " + what + L"s 0 to " + std::to_wstring(count - 1);
}

}  // namespace

HRESULT TavrinDocument::SelectLoopByOrdinal(ULONG n)
{
    ULONG rows = 0;
    for (LONG loop = 0; loop < m_loopData->CountedLoops(); ++loop) {
        if (m_loopData->GetLoopState(loop) == LoopTerminal) continue;
        if (rows++ != n) continue;
        m_pendingFlags |= LoopChosenInTable;
        // The host hands it back to the document as the macro that selects a loop.
        SendMessage(Target(), VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, 268>, LONG, 0>(loop), 0);
        return S_OK;
    }
    return MOX::RefuseWithErrorInfo(E_INVALIDARG, IID_IMessageHandler,
                                    L"row " + std::to_wstring(n) + L" names no row of the Hemodynamics Table: " +
                                        NumberedFromZero(rows, L"row"));
}

void TavrinDocument::SetLoopRange(LONG start, LONG end)
{
    m_loopData->SetDisplayRange(start, end);
    m_pendingFlags |= LoopRangeChanged;
    FlushPendingUpdates();
    RefreshHostViews();
}

void TavrinDocument::ClearLoopRange() { SetLoopRange(NoPosition, NoPosition); }

void TavrinDocument::FinishAndRefresh()
{
    m_loopData->RefreshPVAData();
    m_pendingFlags |= LoopRangeChanged;
    FlushPendingUpdates();
    RefreshHostViews();
}

void TavrinDocument::SelectLoopAt(LONG position, LONG record)
{
    const LONG index = m_loopData->FindLoopIndexByPosition(position, record);
    SelectLoop(index < 0 ? -1 : m_loopData->EventToLoopIndex(index));
}

HRESULT TavrinDocument::SelectLoop(LONG loop)
{
    auto* setup = dynamic_cast<ModelBaseNoTpl*>(FindSetupModel().get());
    if (setup == nullptr || setup->IsSettingLocked(SelectedLoopId)) return S_OK;
    const HRESULT kept =
        StoreAndCommit(*setup, [&](ModelBaseNoTpl& model) { model.SetEnumSetting(SelectedLoopId, loop); },
                       {SelectedLoopId});
    FlushPendingUpdates();
    return kept;
}

HRESULT TavrinDocument::SelectLoopIndex(LONG loop)
{
    // Loop indices stop at the loop count: the events past it close their records.
    const LONG loops = m_loopData->CountedLoops();
    if (loop != -1 && (loop < 0 || loop >= loops))
        return MOX::RefuseWithErrorInfo(E_INVALIDARG, IID_IMessageHandler,
                                        L"loop " + std::to_wstring(loop) + L" names no analysed loop: " +
                                            NumberedFromZero(static_cast<ULONG>(loops), L"loop") +
                                            L", and -1 selects none");
    m_pendingFlags |= LoopSelected;
    return SelectLoop(loop);
}

void TavrinDocument::OnHostSelection()
{
    m_pendingFlags |= HostSelectionChanged;
    HostPosition position{NoPosition, NoPosition};
    ComPtr<IUnknown> part;
    if (auto* vazor = static_cast<IVazorDocument*>(VazorDocument()); vazor != nullptr)
        vazor->GetPart65(0, part.ReleaseAndGetAddressOf());
    if (const auto selection = MOX::Query<IHostSelection>(part.Get(), IID_IHostSelection))
        selection->GetPosition(&position);
    m_hostSelectionSeen = false;
    SelectLoopAt(position.tick, position.record);
    m_hostSelectionSeen = true;
}

void TavrinDocument::ShowLoopComment(std::pair<LONG, LONG> position)
{
    const auto [tick, record] = position;
    if (!m_hostSelectionSeen || record == NoPosition || !BoolSetting(FindSetupModel().get(), LoopMarkersId))
        return;
    MergedEventIterator events(HostDocument(), record, tick, tick + 1, MergedEventIterator::Direction::Forward);
    const ComPtr<IVazorEventSource> eventWords = MOX::Query<IVazorEventSource>(HostDocument(), IID_IVazorEventSource);
    EventCommentWalk walk{events, record, eventWords.Get()};
    ComPtr<IVazorCommentEx> comment;
    if (NextEventComment(walk, comment.ReleaseAndGetAddressOf()) != S_OK) return;
    const ComPtr<ShowComment2Msg> message(new ShowComment2Msg(ShowCommentCode, comment.Get(), {ShowCommentFlags, 0, 0}));
    Send(Target(), message.Get());
}

}  // namespace Tavrin
