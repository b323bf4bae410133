/*
 * Runs the settings and workflow mode dialogs and carries their results into the document. Both
 * leave the settings alone unless the dialog ends with DialogOk. The settings dialog edits working
 * copies that are written back afterwards, while the workflow dialog edits one flag and then
 * changes the setup model directly.
 */
#include <array>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/win32/input.h"
#include "settings/analysis_settings.h"
#include "settings/setup_dialogs.h"

namespace Tavrin {
namespace {

constexpr std::int32_t TauKind = 13;
constexpr ULONG ShowViewMessage = 0x80010020;

}  // namespace

void TavrinDocument::OpenSettings()
{
    const std::shared_ptr<Model> setup = AnalysisSettings::MakeWorkingCopy(*this, SetupKind);
    const std::shared_ptr<Model> tau = AnalysisSettings::MakeWorkingCopy(*this, TauKind);
    if (!setup || !tau) return;
    if (RunTavrinSetupDialog(MainWindow(), *this, setup, tau) != DialogOk) return;
    AnalysisSettings::WriteBack(*this, *setup);
    AnalysisSettings::WriteBack(*this, *tau);
    // Registration and analysis follow both write-backs, so that they run on the new settings.
    UpdateOnlineRegistration();
    m_ecgSourceLost = 0;
    AnalyzeTavrinNow();
    MarkSettingsChanged();
}

HRESULT TavrinDocument::OpenTavrinSettings()
{
    OpenSettings();
    return S_OK;
}

void TavrinDocument::OpenWorkflowMode()
{
    ModelBaseNoTpl* setup = SettingsOf(FindSetupModel());
    if (setup == nullptr) return;
    const bool previous = BoolSetting(setup, WorkflowOnId);
    bool chosen = previous;
    if (RunWorkflowModeDlg(GetActiveWindow(), &chosen) != DialogOk) return;
    setup->SetBoolSetting(WorkflowOnId, chosen);
    if (!chosen) {
        // Without the workflow's set-up step, unset channels take the first two channels.
        const std::int32_t pressure = ChannelSetting(setup, PressureChannelId);
        const std::int32_t volume = ChannelSetting(setup, VolumeChannelId);
        // Both choices use the channels as read before either write. With neither set, pressure
        // takes 0 and volume 1; with volume on 0, pressure takes 1; with pressure on 1, volume
        // takes 2.
        if (pressure == NoChannel) setup->SetIntSetting(PressureChannelId, volume == 0 ? 1 : 0);
        if (volume == NoChannel) setup->SetIntSetting(VolumeChannelId, pressure == 1 ? 2 : 1);
        ULONG type = 0;
        MsgIdClass<&TavrinDocumentGUID, MessageIndex::WorkflowView>::GetMsgId(&type);
        SendMessageWithObject(Target(), MessageRecord<std::array<ULONG, 3>>{ShowViewMessage, 0, {20, type, 0}},
                              HostViewItem(type), 0x100020);
    } else if (!previous) {
        // The view opens only when the mode goes from off to on; confirming a mode already on just
        // commits.
        ShowWorkflowView();
    }
    setup->Commit();
}

}  // namespace Tavrin
