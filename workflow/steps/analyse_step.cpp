/*
 * Connects a small pane to one enumerated setting and to two commands sent through the document. A
 * choice in the type list is written to the step's settings and announced, and a change reported
 * by the model travels the other way into the list. The command buttons keep no state: on each
 * click they ask the document afresh for its message handler and do nothing when there is none.
 */
#include "workflow/steps/analyse_step.h"

#include <vector>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "host/data_document_interfaces.h"
#include "host/host_getters.h"
#include "host/host_view_interfaces.h"
#include "platform/win32/controls.h"
#include "workflow/unit_choices.h"

namespace Tavrin {
namespace {

constexpr unsigned AnalyzeTavrinNowCommand = 257;
constexpr int AnalyzeBitmap = 135;
constexpr int ManagerBitmap = 136;
constexpr int SettingsBitmap = 138;
constexpr int AnalyseDescriptions[] = {AnalyseStep::Instructions};
// The host item and message of the Analysis Manager.
constexpr ULONG AnalysisManagerTypeId = 0x800D000E;
constexpr ULONG AnalysisManagerFlag = 1;
constexpr ULONG AnalysisManagerSendFlags = 0x100024;

struct AnalysisManagerWords {
    ULONG words[4];
};

}  // namespace

AnalyseStep::AnalyseStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& AnalyseStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = AnalyseDescriptions};
    return lists;
}

// The list is filled before the base runs its own initialisation, so an entry can already be
// selected if the base brings the pane up to date there.
LRESULT AnalyseStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    StretchToAnchor(Separator, Instructions);
    std::vector<VSK::String> kinds;
    MakeSampleKindChoices(kinds);
    FillCombo(m_hWnd, GetDlgItem(TypeCombo), kinds);
    AddBitmapButton(AnalyzeButton, AnalyzeBitmap);
    AddBitmapButton(AdjustDetectorSettingsId, SettingsBitmap);
    AddBitmapButton(ManagerButton, ManagerBitmap);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT AnalyseStep::OnSelChange(WORD, WORD, HWND combo, BOOL&)
{
    // CB_GETCURSEL gives -1 when nothing is selected. Positions 0 and 1 are stored as they are and
    // any other result as -1, so the order of the list's entries is also the meaning of the
    // setting.
    const auto position = static_cast<std::int32_t>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (ModelBaseNoTpl* settings = GetSettings()) settings->SetEnumSetting(AnalysisTypeId, position == 0 || position == 1 ? position : -1);
    NotifyModelChanged();
    return 0;
}

void AnalyseStep::OnModelChanged(const SettingIdSet& changed)
{
    // CB_SETCURSEL raises no CBN_SELCHANGE, so showing the model's value does not write it back. A
    // stored value other than 0 or 1 clears the selection.
    if (!changed.test(AnalysisTypeId) || GetModel() == nullptr) return;
    const std::int32_t type = EnumSetting(GetModel(), AnalysisTypeId, -1);
    ::SendMessageW(GetDlgItem(TypeCombo), CB_SETCURSEL, static_cast<WPARAM>(type == 0 || type == 1 ? type : -1), 0);
}

ComPtr<IMessageHandler> AnalyseStep::DocumentHandler() const
{
    if (GetDocument() == nullptr) return nullptr;
    return MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(GetDocument()), IID_IMessageHandler);
}

LRESULT AnalyseStep::OnAdjustSettings(WORD, WORD, HWND, BOOL&)
{
    OpenSettings();
    return 0;
}

LRESULT AnalyseStep::OnAnalyzeNow(WORD, WORD, HWND, BOOL&)
{
    if (const ComPtr<IMessageHandler> target = DocumentHandler())
        MOXMessageSender::SendMessage(target.Get(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, AnalyzeTavrinNowCommand>, 0>(), 0);
    return 0;
}

LRESULT AnalyseStep::OnAnalysisManager(WORD, WORD, HWND, BOOL&)
{
    ComPtr<IUnknown> item;
    IHostObjectService* service = MOX::GetHostObjectService();
    if (service != nullptr)
        service->FindItem(ViewItemCode, AnalysisManagerTypeId, AnalysisManagerFlag, IID_IHostViewItem,
                          reinterpret_cast<void**>(item.ReleaseAndGetAddressOf()));
    // The host may have no such item: then there is nothing to open it with.
    const ComPtr<IMessageHandler> target = DocumentHandler();
    // The item stays null when there is no object service, so this one test covers both a missing
    // service and an item that was not found.
    if (!item || !target) return 0;
    const MessageRecord<AnalysisManagerWords> record{ViewItemCode, 0, {{0x114, AnalysisManagerTypeId, 1, 1}}};
    MOXMessageSender::SendMessageWithObject(target.Get(), record, item, AnalysisManagerSendFlags);
    return 0;
}

}  // namespace Tavrin
