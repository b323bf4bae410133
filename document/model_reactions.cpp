#include <exception>

#include "document/loopdata/tavrin_data.h"
#include "document/measured_steps.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t SamplingStep = 4;

bool Changed(const ModelChangedData& change, std::size_t id) { return change.changed.test(id); }

}  // namespace

std::unordered_set<std::int32_t> TavrinDocument::ExcludedLoops() { return m_loopData->GetExcludedLoops(); }

void TavrinDocument::ApplyExclusions(const std::unordered_set<std::int32_t>& excluded)
{
    m_loopData->ApplyExclusionSet(excluded);
}

void TavrinDocument::OnModelChanged(const ModelChangedData& change)
{
    if (m_restoring) return;
    // Only a committed selection is a bolus chosen: a model announcing all its settings anew (the
    // saline model as the workflow switches) leaves the analysed region where the user put it.
    if (Changed(change, 41) && change.model->IsPublishing()) {
        const IdSet selected = IdSetSetting(GetModel(SalineKind).get(), 41);
        if (selected.size() == 1) ApplySalineRecord(*selected.begin(), true);
    }
    if ((Changed(change, 25) || Changed(change, 20))) {
        if (BoolSetting(GetModel(WorkflowViewKind).get(), 26))
            SendMessage(Target(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 280>, 0>(), 0);
        RefreshChannelMarks();
    }
    if (Changed(change, 20) && EnumSetting(GetModel(AnalysisStepKind).get(), 20, -1) == 0) {
        if (auto* loopView = dynamic_cast<ModelBaseNoTpl*>(GetModel(LoopViewKind).get())) {
            loopView->SetEnumSetting(74, 0);
            loopView->SetEnumSetting(23, 0);
            loopView->Commit();
        }
        m_pendingFlags |= 0x18;
        FlushPendingUpdates();
        RefreshHostViews();
    }
    // The sampling step (4) is where the workflow samples online.
    if (Changed(change, 25) && (EnumSetting(change.model, 25, -1) == SamplingStep) != IsOnlineMode())
        SetOnlineMode(true);
    // The document hears of the set-up's change before the models that it clears: the new
    // channel is bound once they have taken it (OnModelChangesSettled), or before an analysis
    // that comes first.
    if (Changed(change, VolumeChannelId)) m_volumeChannelChanged = true;
    if (Changed(change, PressureChannelId)) m_pressureChannelChanged = true;
    if (Changed(change, 61)) {
        m_loopData->ApplyExclusionSet(IdSetSetting(GetModel(LoopViewKind).get(), 61));
        m_pendingFlags |= 0x10;
        FlushPendingUpdates();
        RefreshHostViews();
    }
    if (Changed(change, 23) || Changed(change, 24) || Changed(change, 74)) {
        m_pendingFlags |= 0x10;
        FlushPendingUpdates();
        RefreshHostViews();
    }
    if (Changed(change, 58)) {
        m_pendingFlags |= 0x04;
        FlushPendingUpdates();
    }
    if (Changed(change, 34)) {
        RefreshChannelMarks();
        if (!BoolSetting(FindSetupModel().get(), 34))
            CloseWorkflowViews(MOX::Query<IHostViewNode>(HostDocument(), IID_IHostViewNode).Get());
    }
}

TavrinDocument::ModelChangeScope::ModelChangeScope(TavrinDocument* document)
    : m_document(document), m_exceptions(std::uncaught_exceptions())
{
    if (m_document != nullptr) ++m_document->m_modelChangeDepth;
}

TavrinDocument::ModelChangeScope::~ModelChangeScope()
{
    if (m_document != nullptr && --m_document->m_modelChangeDepth == 0 &&
        std::uncaught_exceptions() == m_exceptions)
        m_document->OnModelChangesSettled();
}

// Bound here, once the reactions are done: a change (of the workflow, its type, a step) reaches
// the document before the models that observe it take it, and the volumes carry what the
// calibrations make only as they end.
void TavrinDocument::OnModelChangesSettled()
{
    if (m_restoring) return;
    // A taking back publishes and settles anew, the steps behind it gone with it.
    if (TakeBackStepsThatCannotStand()) return;
    if (m_volumeChannelChanged || m_pressureChannelChanged)
        ApplyModelSetter(&TavrinDocument::AnalyseOnNewChannels, this);
    else
        ApplyModelSetter(&TavrinDocument::BindVolumeChannelToState, this);
    m_measuredSteps->Settle(*this);
}

void TavrinDocument::OnModelKindChanged(std::int32_t kind)
{
    switch (kind) {
    case 2:
        ApplyModelSetter(&TavrinDocument::ApplyPressureCalibration, this);
        break;
    case 15:
        ApplyModelSetter(&TavrinDocument::ApplyPhaseCalibration, this);
        break;
    case 16:
        ApplyModelSetter(&TavrinDocument::ApplyMagnitudeCalibration, this);
        break;
    case 8:
        m_loopData->RefreshPVAData();
        break;
    default:
        break;
    }
}

}  // namespace Tavrin
